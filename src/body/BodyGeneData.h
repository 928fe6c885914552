// A hero's gene key: 256 bits handed to the body and kept with it undecoded,
// with the names of its fields, and the reading of the scripts' hexadecimal
// text into those bits. Plain values; any thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace body {

using GeneKey = std::bitset<256>;

class BodyGeneData {
 public:
  enum class BodyGeneDefine : std::int32_t {
    Prof = 1, Race = 2, Skin = 3, Face = 4, Hair = 5, Eye = 6, Nose = 7, Mouth = 8, Ear = 9, Tattoo = 10,
    Hat = 11, Cloth = 12, Decoration = 13, Trouser = 14, Hand = 15, Weapon = 16, ElemType = 17,
    D_Skill1 = 18, D_Skill2 = 19, D_Skill3 = 20, R1_Skill1 = 21, R1_Skill2 = 22, R1_Skill3 = 23,
    R2_Skill1 = 24, R2_Skill2 = 25, R2_Skill3 = 26, Gender = 27, NatureType = 28, IQ = 29,
  };

  // Hex digits read.
  static constexpr std::size_t kDigits = 64;

  // Digit i (from 0) fills bits 4i to 4i + 3, its most significant bit first;
  // a shorter text counts as padded with zero digits, digits past the 64th are
  // not read. False, with `error` naming the character and its position
  // (from 1), for a character that is not a hex digit; `bits` is then untouched.
  static bool ParseGeneKey(std::string_view text, GeneKey& bits, std::string* error = nullptr);
};

}  // namespace body
