// The fixed vocabulary of hero body composition: the body enumerations, the
// element table (slot, attachment pattern, inheritance, random range and art
// sub-folder of each element), the grouping of elements into body parts, the
// weapon elements per profession and the art roots. Built once on first use,
// never changed; safe to read from any thread after that.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace body {

enum class BodyElementType : std::int32_t { logicType = 0, resType_ditu = 1, resType_yifu = 2, resType_wuqi = 3, resType_dunpai = 4 };

enum class BodyElementDefine : std::int32_t {
  element_none = -1,
  element_min = 0,
  tou_mianbu = 0, tou_huawen = 1, tou_zui = 2, tou_bizi = 3, tou_yan = 4, tou_mao_q = 5, tou_mao_h = 6,
  shen_ditu = 7, shen_yifu = 8, shen_yifuzs = 9,
  qshou_shangbi_ditu = 10, qshou_shangbi_yifu = 11, qshou_xiabi_ditu = 12, qshou_xiabi_yifu = 13,
  qshou_shou_ditu = 14, qshou_shou_yifu = 15, qshou_shouzhi_ditu = 16, qshou_shouzhi_yifu = 17, qshou_jian_yifu = 18,
  hshou_shangbi_ditu = 19, hshou_shangbi_yifu = 20, hshou_xiabi_ditu = 21, hshou_xiabi_yifu = 22,
  hshou_shou_ditu = 23, hshou_shou_yifu = 24, hshou_shouzhi_ditu = 25, hshou_shouzhi_yifu = 26, hshou_jian_yifu = 27,
  kuabu_ditu = 28, kuabu_yifu = 29,
  qjiao_datui_ditu = 30, qjiao_datui_kuzi = 31, qjiao_xiaotui_ditu = 32, qjiao_xiaotui_kuzi = 33,
  qjiao_jiao_ditu = 34, qjiao_jiao_kuzi = 35, qjiao_jiao_kuzi_q = 36, hjiao_jiao_kuzi_q = 37,
  hjiao_datui_ditu = 38, hjiao_datui_kuzi = 39, hjiao_xiaotui_ditu = 40, hjiao_xiaotui_kuzi = 41,
  hjiao_jiao_ditu = 42, hjiao_jiao_kuzi = 43,
  qshou_wuqi = 44, hshou_wuqi = 45, hshou_wuqi_q = 46, qshou_dunpai = 47, hshou_dunpai = 48, qshou_dunpai_3 = 49,
  qshou_wuqi_j = 50, qshou_wuqi_x = 51, hshou_wuqi_g = 52, hshou_wuqi2 = 53, hshou_wuqi2_q = 54,
  body_touying = 55,
  element_max = 55,
};

enum class BodyPartDefine : std::int32_t {
  none = -1,
  body_part_min = 0,
  tou_base = 0, tou_mao = 1, shen_base = 2, shen_yifu = 3, shou_base = 4, shou_yifu = 5, jiao_base = 6,
  jiao_kuzi = 7, wuqi = 8, tou_base_yan = 9, tou_base_bizi = 10, tou_base_zui = 11, tou_base_huawen = 12,
  shen_yifuzs = 13,
  // Exclusive bound: parts are 0..13.
  body_part_max = 14,
};

// Two name sets share the values 1..6.
enum class HeroProf : std::int32_t {
  Sword = 1, Claymore = 2, Axe = 3, Arrow = 4, Wand = 5, Rifle = 6,
  knight = 1, swordman = 2, warrior = 3, archer = 4, mage = 5, fighter = 6, bastion = 7, assassin = 8,
  prof_min = 1, prof_max = 8,
};

enum class HeroRare : std::int32_t { N = 0, R = 1, SR = 2, SSR = 3 };

// Weapons and shields.
inline bool IsEquipment(BodyElementType type) {
  return type == BodyElementType::resType_wuqi || type == BodyElementType::resType_dunpai;
}

// The names one element takes for a resource id on a hero: the attachment
// name, the picture's address and its identifier on the ignore list.
struct BodyElementStrings {
  std::string attachName;
  std::string attachFileName;
  std::string liteFileId;
};

class BodyElement {
 public:
  // Art roots: female art serves gender 1 for everything but equipment.
  static constexpr const char* kMaleRoot = "Assets/Art/Characters/Equip/";
  static constexpr const char* kFemaleRoot = "Assets/Art/Characters/EquipF/";

  // Stores `ranMax` + 1, so that a draw in [ranMin, ranMax) covers the table's
  // inclusive upper bound.
  BodyElement(BodyElementDefine element, BodyElementType type, std::string slotName, std::string resName,
              BodyElementDefine baseOn, BodyElementDefine hideOther, bool require, int ranMin, int ranMax,
              std::optional<std::string> extraPath = std::nullopt);

  BodyElementDefine bodyElementDefine;
  BodyElementDefine baseOnElem;
  BodyElementDefine hideOtherElem;
  bool require;
  BodyElementType bodyElementType;
  std::string slotNameFormat;
  std::string resNameFormat;
  int ranMin;
  int ranMax;
  // The art sub-folder pattern ({0} resource id, {1} profession); none for
  // elements whose pictures sit at the root.
  std::optional<std::string> bodyElemExtraPath;

  bool isEquipment() const { return IsEquipment(bodyElementType); }
  // The attachment name: the pattern with {0} the resource id, {1} the profession.
  std::string ResName(int resId, int prof) const;
  // Female art exactly for gender 1 and no equipment.
  bool IsFemaleRes(int gender) const { return gender == 1 && !isEquipment(); }
  // Root, formatted sub-folder (when any), attachment name, ".png"; and the
  // identifier "1/" (gender 1) or "0/" followed by the attachment name.
  BodyElementStrings FormatStrings(int gender, int resId, int prof) const;
};

// The picture identifier of the ignore list for an attachment name.
std::string LiteFileId(int gender, const std::string& attachName);

struct BodyPart {
  BodyPartDefine bodyPartDefine;
  // Informational: composition reads only the element list.
  bool require;
  // Creation and visiting order.
  std::vector<BodyElementDefine> elements;
};

struct HeroProfWeaponElem {
  HeroProf heroProf;
  std::set<BodyElementDefine> elemEquipOnSet;
};

// The element table in its authored row order, with look-up by element.
class BodyElementTable {
 public:
  explicit BodyElementTable(std::vector<BodyElement> rows);
  const std::vector<BodyElement>& rows() const { return rows_; }
  // Null for an element without a row (such elements are never created).
  const BodyElement* Find(BodyElementDefine element) const;
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<BodyElement> rows_;
  std::map<BodyElementDefine, std::size_t> index_;
};

const BodyElementTable& bodyElementDesc();
const std::map<BodyPartDefine, BodyPart>& bodyPartDesc();
// Base layers, then clothing and equipment, in their visiting order.
const std::vector<BodyPartDefine>& bodyDituList();
const std::vector<BodyPartDefine>& bodyYifuList();
const std::map<HeroProf, HeroProfWeaponElem>& heroProfWeaponElemDesc();
// Null for a profession without a weapon set (every weapon element is made then).
const HeroProfWeaponElem* FindHeroProfWeaponElem(int prof);

}  // namespace body
