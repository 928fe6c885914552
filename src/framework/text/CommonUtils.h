// Parsing of bracketed number lists such as "[1.5,2]" and the inclusive
// tolerance tests `Equal2`. Pure; any thread. A part that is not a number
// raises std::invalid_argument naming the part.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::Vector4;

class CommonUtils {
 public:
  static constexpr float EQ_ACCURACY = 0.00001f;

  // Strips every leading and trailing pad character, splits at the separator
  // (empty parts kept) and parses each part. An absent `values` becomes a new
  // list of one element per part; a present one has its first min(size, parts)
  // elements overwritten. Returns true.
  static bool TryParseStringToInteger(std::string_view param, std::optional<std::vector<std::int32_t>>& values,
                                      char padLeftChar = '[', char padRightChar = ']', char separator = ',');
  static bool TryParseStringToFloat(std::string_view param, std::optional<std::vector<float>>& values,
                                    char padLeftChar = '[', char padRightChar = ']', char separator = ',');
  // Components from the first parts in order x, y, z, w; missing ones 0, extra parts ignored.
  static bool TryParseStringToFloat(std::string_view param, Vector2& values, char padLeftChar = '[',
                                    char padRightChar = ']', char separator = ',');
  static bool TryParseStringToFloat(std::string_view param, Vector3& values, char padLeftChar = '[',
                                    char padRightChar = ']', char separator = ',');
  static bool TryParseStringToFloat(std::string_view param, Vector4& values, char padLeftChar = '[',
                                    char padRightChar = ']', char separator = ',');

  // abs(s - x) <= accuracy, inclusive.
  static bool Equal2(float s, float x, float accuracy = EQ_ACCURACY) { return std::fabs(s - x) <= accuracy; }
  static bool Equal2(double s, double x, double accuracy = EQ_ACCURACY) { return std::fabs(s - x) <= accuracy; }
  static bool Equal2(Vector2 s, Vector2 v, float accuracy = EQ_ACCURACY) {
    return Equal2(s.x, v.x, accuracy) && Equal2(s.y, v.y, accuracy);
  }
  static bool Equal2(Vector3 s, Vector3 v, float accuracy = EQ_ACCURACY) {
    return Equal2(s.x, v.x, accuracy) && Equal2(s.y, v.y, accuracy) && Equal2(s.z, v.z, accuracy);
  }
};

}  // namespace fw
