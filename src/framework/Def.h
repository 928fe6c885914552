// Global game constants and the small shared records beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixedmath/VT_Real.h"

struct Def {
  static constexpr std::uint32_t GAME_STARTFRAME_ID = 1;
  static constexpr int GAME_FPS = 15;
  // A second does not divide evenly into 15 frames: 1000 / 15 is 66.67, cut to 66, so 15 frames of
  // this length cover 990 ms, not 1000.
  static constexpr int GAME_MSPF = 66;
  static constexpr int REPRESENT_FPS = 30;
  // Equals REPRESENT_FPS / GAME_FPS, 30 / 15, but is written out by hand; changing either rate
  // means changing this too.
  static constexpr int REPRESENT_TO_LOGIC_RATE = 2;
  // INT_MAX itself is the C library's macro.
  static constexpr int IntMax = 2147483647;
  static constexpr std::int64_t ID_USEMASK = (std::int64_t{1} << 40) - 1;
  // Bits 40 to 43 carry the kind of object and the 40 bits below carry its number. For
  // ENTITY_ID_FLAG | 7, ID_MASK gives back ENTITY_ID_FLAG and ID_USEMASK gives 7.
  static constexpr std::int64_t ID_MASK = std::int64_t{15} << 40;
  static constexpr std::int64_t ENTITY_ID_FLAG = std::int64_t{1} << 40;
  static constexpr std::int64_t TRIGGER_ID_FLAG = std::int64_t{2} << 40;
  // The kinds are numbers, not separate bits: 3 shares bits with both 1 and 2. Mask an id with
  // ID_MASK and compare the whole result; testing for a single flag's bit would also match other
  // kinds.
  static constexpr std::int64_t BULLET_ID_FLAG = std::int64_t{3} << 40;
  static constexpr std::uint64_t SCENE_ID_FLAG = std::uint64_t{4} << 40;
  static constexpr std::int64_t PLAYER_ID_FLAG = std::int64_t{5} << 40;
  static constexpr int BULLET_USE_BIT_PERCASTER = 8;
  static constexpr std::uint32_t BAD_ID = 0;
  static constexpr int UNLIMITED_TIME = -1;
  static constexpr std::uint64_t ALL_MAX_ID_MASK = ~std::uint64_t{0};
  static constexpr int MAX_NAME_LEN = 32;
  static constexpr int MAX_USER_PASSWORD_LEN = 32;
  static constexpr int METRE_IN_TAB = 100;
  static constexpr int TAB_SPEED_BY_FRAME = 1500;
  static constexpr int PING_INTERVAL = 5000;
  static constexpr int MAX_PROTOCOL_NUM = 256;
  static constexpr std::uint8_t BASE_PROTOCOL_FAMILY = 0;
  static constexpr std::uint8_t MAX_BASE_PROTOCOL_HEADER = 64;
  static constexpr bool FORBIT_INTERPOLATION = false;
  static constexpr std::string_view OBSTACLE_GRID_BOX_NAME = "obs";
  static constexpr std::uint8_t OBSTACLE_GRID_BOX_TAG = 127;
  static constexpr std::uint8_t MULTI_COLLISION_BOX_MASK = 128;
  static constexpr int LOAD_PROC_SYSTEM_ID = 101;
  static constexpr int LOAD_PROC_UNZIP_ID = 102;
  static constexpr int LOAD_PROC_CLIENT_INIT_ID = 103;
  static constexpr int DISABLE_BEHAVIOUR_MASK = 255;
  static constexpr float COLLIDER_FAULT_BIT = 0.2f;

  // GAME_MSPF again as a VT_Real. The 66 is repeated rather than taken from that constant, so the
  // two must change together.
  static inline const VT_MathI::VT_Real GAME_MSPF_R = VT_MathI::VT_Real::MakeDecimal(66, 0);
  static inline const VT_MathI::VT_Real DIRECTION_TOLERANCE = VT_MathI::VT_Real::MakeDecimal(3, 4);
};

enum class EntityMainType : std::int32_t {
  NONE = 0,
  MONSTER = 1,
  INTEROBJ = 2,
  FUNCTIONOBJ = 3,
  PLAYER = 4,
  BUIlDING = 5,
  DROPITEM = 6,
  VEHICLE = 7,
  DECORATION = 8,
  MECHANISM = 9,
  PET = 10,
};

struct Fragment {
  int Begin = 0;
  int Length = 0;
  Fragment() = default;
  Fragment(int begin, int length) : Begin(begin), Length(length) {}
};

struct ViewRule {
  std::vector<std::string> MainTargetTypes;
  std::vector<std::uint32_t> MainTargetIds;
  std::vector<int> WatchPosition;
};

struct AttackerData {
  EntityMainType EntityType = EntityMainType::NONE;
  int WeaponID = 0;
  int SubStatus = 0;
};
