/*
 * Builds the constant tables that describe how a hero's body is put together and turns a resource
 * id into attachment and picture names. A body part leads to a list of elements, each element
 * leads through the table's index to its row, and the row's patterns are filled in with resource
 * id and profession. The weapon sets narrow the elements of the weapon part to those of one
 * profession. Each table is a function-local static, filled by the first call and handed out by
 * const reference or pointer, so no set-up call is needed.
 */
#include "body/BodyElement.h"

#include "framework/text/Format.h"

namespace body {
namespace {

using E = BodyElementDefine;
using T = BodyElementType;
// In a row, this stands for "inherits from no element" or "hides no element".
constexpr E kNone = E::element_none;

// The columns follow the constructor: element, type, slot name, attachment pattern, element
// inherited from, element hidden, required, lowest and highest random id, sub-folder pattern. The
// highest id is written inclusive here.
std::vector<BodyElement> Rows() {
  // One folder per resource id: hat id 5 is looked for under taozhuang/5/.
  const std::string taozhuang = "taozhuang/{0}/";
  const std::string ditu = "ditu/";
  // This folder depends on the profession instead of the id, so weapon ids 1 and 5 of profession 2
  // both lie under wuqi/2/.
  const std::string wuqi = "wuqi/{1}/";
  return {
      {E::tou_mianbu, T::resType_ditu, "Slot_tou/mianbu", "tou=mianbu={0}", kNone, kNone, true, 1, 1, "mianbu/"},
      {E::tou_huawen, T::resType_ditu, "Slot_tou/huawen", "tou=huawen={0}", kNone, kNone, true, 1, 36, "huawen/"},
      {E::tou_zui, T::resType_ditu, "Slot_tou/zui", "tou=zui={0}", kNone, kNone, true, 1, 28, "zui/"},
      {E::tou_bizi, T::resType_ditu, "Slot_tou/bizi", "tou=bizi={0}", kNone, kNone, true, 1, 28, "bizi/"},
      {E::tou_yan, T::resType_ditu, "Slot_tou/yan", "tou=yan={0}", kNone, kNone, true, 1, 30, "yan/"},
      {E::tou_mao_q, T::resType_ditu, "Slot_tou/mao_q", "tou=mao_q={0}", kNone, kNone, false, 1, 8, taozhuang},
      {E::tou_mao_h, T::resType_ditu, "Slot_tou/mao_h", "tou=mao_h={0}", kNone, kNone, false, 1, 8, taozhuang},
      {E::shen_ditu, T::resType_ditu, "Slot_shen/ditu", "shen=ditu={0}", kNone, kNone, false, 1, 1, ditu},
      {E::shen_yifu, T::resType_yifu, "Slot_shen/yifu", "shen=yifu={0}", kNone, kNone, false, 1, 8, taozhuang},
      {E::shen_yifuzs, T::resType_yifu, "Slot_shen/yifuzs", "shen=yifuzs={0}", E::shen_yifu, kNone, false, 1, 1, ditu},
      {E::qshou_shou_ditu, T::resType_ditu, "Slot_q_shou/shou/ditu", "q_shou=shou=ditu={0}", E::shen_ditu, kNone, false,
       1, 1, ditu},
      {E::qshou_shou_yifu, T::resType_yifu, "Slot_q_shou/shou/yifu", "q_shou=shou=yifu={0}", E::qshou_shangbi_yifu,
       kNone, false, 1, 8, taozhuang},
      {E::hshou_shou_ditu, T::resType_ditu, "Slot_h_shou/shou/ditu", "h_shou=shou=ditu={0}", E::shen_ditu, kNone, false,
       1, 1, ditu},
      {E::hshou_shou_yifu, T::resType_yifu, "Slot_h_shou/shou/yifu", "h_shou=shou=yifu={0}", E::qshou_shangbi_yifu,
       kNone, false, 1, 8, taozhuang},
      {E::body_touying, T::resType_ditu, "touying", "touying", E::shen_ditu, E::kuabu_ditu, false, 1, 5, std::nullopt},
      {E::qjiao_jiao_ditu, T::resType_ditu, "Slot_q_jiao/jiao/ditu", "q_jiao=jiao=ditu={0}", E::shen_ditu, kNone, false,
       1, 1, ditu},
      // The front-leg slot with the back-leg pattern, and two literal slot
      // names, are the art's own.
      {E::qjiao_jiao_kuzi, T::resType_yifu, "Slot_q_jiao/jiao/kuzi", "h_jiao=jiao=kuzi={0}", E::kuabu_yifu, kNone,
       false, 1, 8, taozhuang},
      {E::qjiao_jiao_kuzi_q, T::resType_yifu, "q_jiao=jiao=kuzi=-1", "q_jiao=jiao=kuzi={0}", E::kuabu_yifu, kNone,
       false, 1, 8, taozhuang},
      {E::hjiao_jiao_kuzi_q, T::resType_yifu, "q_jiao=jiao=kuzi=-2", "q_jiao=jiao=kuzi={0}", E::kuabu_yifu, kNone,
       false, 1, 8, taozhuang},
      {E::hjiao_jiao_ditu, T::resType_ditu, "Slot_h_jiao/jiao/ditu", "h_jiao=jiao=ditu={0}", E::shen_ditu, kNone, false,
       1, 1, ditu},
      {E::hjiao_jiao_kuzi, T::resType_yifu, "Slot_h_jiao/jiao/kuzi", "h_jiao=jiao=kuzi={0}", E::kuabu_yifu, kNone,
       false, 1, 8, taozhuang},
      {E::qshou_wuqi, T::resType_wuqi, "Slot_q_shou/wuqi", "wuqi={1}={0}", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_wuqi, T::resType_wuqi, "Slot_h_shou/wuqi", "wuqi={1}={0}_h", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_wuqi2, T::resType_wuqi, "Slot_h_shou/wuqi2", "wuqi={1}={0}_h", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_wuqi_q, T::resType_wuqi, "Slot_h_shou/wuqi", "wuqi={1}={0}", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_wuqi2_q, T::resType_wuqi, "Slot_h_shou/wuqi2", "wuqi={1}={0}", kNone, kNone, false, 1, 5, wuqi},
      {E::qshou_dunpai, T::resType_dunpai, "Slot_q_shou/dunpai", "wuqi={1}={0}", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_dunpai, T::resType_dunpai, "Slot_h_shou/dunpai", "wuqi={1}={0}_h", kNone, kNone, false, 1, 5, wuqi},
      {E::qshou_dunpai_3, T::resType_dunpai, "Slot_q_shou/dunpai", "wuqi=3={0}", kNone, kNone, false, 1, 5, "wuqi/3/"},
      {E::qshou_wuqi_j, T::resType_wuqi, "Slot_q_gongjian", "wuqi={1}={0}_j", kNone, kNone, false, 1, 5, wuqi},
      {E::qshou_wuqi_x, T::resType_wuqi, "Slot_q_shou/gong", "wuqi={1}={0}_x", kNone, kNone, false, 1, 5, wuqi},
      {E::hshou_wuqi_g, T::resType_wuqi, "Slot_h_shou/gong", "wuqi={1}={0}_g", kNone, kNone, false, 1, 5, wuqi},
  };
}

}  // namespace

// The exclusive bound is made here so that rows can keep the inclusive number: the tou_huawen row
// says 36, ranMax becomes 37, and a draw from [1, 37) can still give 36. Code that reads ranMax
// must not add one again.
BodyElement::BodyElement(BodyElementDefine element, BodyElementType type, std::string slotName, std::string resName,
                         BodyElementDefine baseOn, BodyElementDefine hideOther, bool require_, int ranMin_, int ranMax_,
                         std::optional<std::string> extraPath)
    : bodyElementDefine(element),
      baseOnElem(baseOn),
      hideOtherElem(hideOther),
      require(require_),
      bodyElementType(type),
      slotNameFormat(std::move(slotName)),
      resNameFormat(std::move(resName)),
      ranMin(ranMin_),
      ranMax(ranMax_ + 1),
      bodyElemExtraPath(std::move(extraPath)) {}

// The id may be negative: tou_zui with -1 gives "tou=zui=-1", the name under which the skeleton's
// own attachment is sought. A pattern without placeholders, like that of body_touying, gives the
// same name for every id.
std::string BodyElement::ResName(int resId, int prof) const { return fw::Format(resNameFormat, resId, prof); }

// Example: hshou_wuqi with id 5 and profession 1 gives the name "wuqi=1=5_h" and the address
// "Assets/Art/Characters/Equip/wuqi/1/wuqi=1=5_h.png", for either gender. tou_zui with id 3 and
// gender 1 gives "Assets/Art/Characters/EquipF/zui/tou=zui=3.png".
BodyElementStrings BodyElement::FormatStrings(int gender, int resId, int prof) const {
  BodyElementStrings out;
  out.attachName = ResName(resId, prof);
  out.attachFileName = IsFemaleRes(gender) ? kFemaleRoot : kMaleRoot;
  // The sub-folder patterns end in a slash, which this concatenation relies on; a new row must
  // keep it.
  if (bodyElemExtraPath) out.attachFileName += fw::Format(*bodyElemExtraPath, resId, prof);
  out.attachFileName += out.attachName + ".png";
  // The identifier follows the gender alone, so equipment of a gender 1 hero gets the prefix "1/"
  // although its picture comes from the male root.
  out.liteFileId = LiteFileId(gender, out.attachName);
  return out;
}

// Any gender other than 1 falls under "0/".
std::string LiteFileId(int gender, const std::string& attachName) {
  return (gender == 1 ? "1/" : "0/") + attachName;
}

BodyElementTable::BodyElementTable(std::vector<BodyElement> rows) : rows_(std::move(rows)) {
  // The index stores positions, not pointers, so it stays right when the table is copied or moved.
  // If an element had two rows, emplace would keep the first and Find would never return the
  // second.
  for (std::size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i].bodyElementDefine, i);
}

// The pointer refers into rows_, which no method changes after construction, so it holds as long
// as the table does. Body element objects keep such a pointer instead of a copy of the row.
const BodyElement* BodyElementTable::Find(BodyElementDefine element) const {
  auto it = index_.find(element);
  return it == index_.end() ? nullptr : &rows_[it->second];
}

const BodyElementTable& bodyElementDesc() {
  static const BodyElementTable table(Rows());
  return table;
}

// The weapon part names the weapon elements of all professions; the profession's own set is
// applied later, when each element is created.
const std::map<BodyPartDefine, BodyPart>& bodyPartDesc() {
  using P = BodyPartDefine;
  static const std::map<P, BodyPart> parts = [] {
    std::map<P, BodyPart> m;
    // As with the element index, a second add for the same part would be dropped silently.
    auto add = [&m](P p, bool required, std::vector<E> elements) { m.emplace(p, BodyPart{p, required, std::move(elements)}); };
    add(P::tou_base, true, {E::tou_mianbu});
    // The eyes belong to the hat part; the eye part stays empty.
    add(P::tou_base_yan, true, {});
    add(P::tou_base_bizi, true, {E::tou_bizi});
    add(P::tou_base_zui, true, {E::tou_zui});
    add(P::tou_base_huawen, true, {E::tou_huawen});
    add(P::tou_mao, false, {E::tou_mao_q, E::tou_mao_h, E::tou_yan});
    add(P::shen_base, true, {E::shen_ditu});
    add(P::shen_yifu, false, {E::shen_yifu});
    add(P::shen_yifuzs, false, {E::shen_yifuzs});
    add(P::shou_base, true, {E::qshou_shou_ditu, E::hshou_shou_ditu});
    add(P::shou_yifu, false, {E::qshou_shou_yifu, E::hshou_shou_yifu});
    add(P::jiao_base, true, {E::body_touying, E::qjiao_jiao_ditu, E::hjiao_jiao_ditu});
    add(P::jiao_kuzi, false, {E::qjiao_jiao_kuzi, E::qjiao_jiao_kuzi_q, E::hjiao_jiao_kuzi_q, E::hjiao_jiao_kuzi});
    add(P::wuqi, false,
        {E::qshou_wuqi, E::qshou_dunpai, E::qshou_dunpai_3, E::hshou_wuqi, E::hshou_wuqi_q, E::hshou_dunpai,
         E::qshou_wuqi_j, E::qshou_wuqi_x, E::hshou_wuqi_g, E::hshou_wuqi2, E::hshou_wuqi2_q});
    return m;
  }();
  return parts;
}

const std::vector<BodyPartDefine>& bodyDituList() {
  using P = BodyPartDefine;
  // shen_base must come before shou_base and jiao_base: hand, foot and body_touying elements take
  // id and colour from shen_ditu, and can do so only if it already exists.
  static const std::vector<P> list = {P::tou_base,     P::shen_base,     P::shou_base,    P::jiao_base,
                                      P::tou_base_yan, P::tou_base_bizi, P::tou_base_zui, P::tou_base_huawen};
  return list;
}

const std::vector<BodyPartDefine>& bodyYifuList() {
  using P = BodyPartDefine;
  // For the same reason shen_yifu precedes shen_yifuzs, which takes its id from it.
  static const std::vector<P> list = {P::tou_mao, P::shen_yifu, P::shou_yifu, P::jiao_kuzi, P::wuqi, P::shen_yifuzs};
  return list;
}

// Elements left out of a profession's set are not created for it. Professions 2, 3, 5 and 6 have
// equal sets, but separate entries, so one can change without the others.
const std::map<HeroProf, HeroProfWeaponElem>& heroProfWeaponElemDesc() {
  static const std::map<HeroProf, HeroProfWeaponElem> table = [] {
    std::map<HeroProf, HeroProfWeaponElem> m;
    auto add = [&m](int prof, std::set<E> elements) {
      m.emplace(static_cast<HeroProf>(prof), HeroProfWeaponElem{static_cast<HeroProf>(prof), std::move(elements)});
    };
    add(1, {E::qshou_dunpai, E::hshou_wuqi});
    add(2, {E::hshou_wuqi_q, E::hshou_wuqi2_q});
    add(3, {E::hshou_wuqi_q, E::hshou_wuqi2_q});
    add(4, {E::qshou_wuqi_j, E::qshou_wuqi_x, E::hshou_wuqi_g});
    add(5, {E::hshou_wuqi_q, E::hshou_wuqi2_q});
    add(6, {E::hshou_wuqi_q, E::hshou_wuqi2_q});
    // qshou_dunpai_3 has the 3 written into its name and folder, so profession 7 with id 5 uses
    // "wuqi/3/wuqi=3=5.png" here, while hshou_dunpai uses "wuqi/7/wuqi=7=5_h.png".
    add(7, {E::qshou_dunpai_3, E::hshou_dunpai});
    add(8, {E::qshou_wuqi, E::hshou_wuqi_q});
    return m;
  }();
  return table;
}

// Takes a plain int, and a number outside the table is allowed: 0 or 9 finds no entry and yields
// null.
const HeroProfWeaponElem* FindHeroProfWeaponElem(int prof) {
  const auto& table = heroProfWeaponElemDesc();
  auto it = table.find(static_cast<HeroProf>(prof));
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace body
