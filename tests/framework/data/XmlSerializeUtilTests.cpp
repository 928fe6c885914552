/*
 * Checks that objects survive being written as XML and read back through strings, streams, files
 * and raw bytes. Each record type supplies its element name and a field visitor, and the defaulted
 * comparisons let a whole object be checked at once. The later tests separate input that is merely
 * incomplete, which keeps defaults or gives no object, from input that must throw.
 */
#include "framework/data/XmlSerializeUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using fw::XmlSerializeUtil;

// XmlFields is a template over Self, so one field list serves a const object being written and a
// mutable one being filled.
struct Weapon {
  static constexpr std::string_view XmlName = "Weapon";
  std::string Name;
  double Damage = 0.0;
  template <class Self, class V>
  static void XmlFields(Self& self, V& v) {
    v("Name", self.Name);
    v("Damage", self.Damage);
  }
  bool operator==(const Weapon&) const = default;
};

struct Hero {
  static constexpr std::string_view XmlName = "Hero";
  std::string Name;
  std::int32_t Level = 0;
  std::uint8_t Stars = 0;
  bool Locked = false;
  float Speed = 0.0f;
  std::vector<std::string> Tags;
  std::vector<float> Weights;
  Weapon Main;
  std::vector<Weapon> Spare;
  template <class Self, class V>
  static void XmlFields(Self& self, V& v) {
    v("Name", self.Name);
    v("Level", self.Level);
    v("Stars", self.Stars);
    v("Locked", self.Locked);
    v("Speed", self.Speed);
    v("Tags", self.Tags);
    v("Weights", self.Weights);
    v("Main", self.Main);
    v("Spare", self.Spare);
  }
  bool operator==(const Hero&) const = default;
};

// The values are picked to be hard to carry: markup characters and quotes, a negative number,
// 0.1f, which has no exact binary form and needs enough digits to compare equal, blank and empty
// list entries, infinity and a very small float.
Hero SampleHero() {
  Hero h;
  h.Name = "Ayla <&> \"the swift\"";
  h.Level = -12;
  h.Stars = 5;
  h.Locked = true;
  h.Speed = 0.1f;
  h.Tags = {"fire", "  ", ""};
  h.Weights = {1.5f, std::numeric_limits<float>::infinity(), 1e-7f};
  h.Main = {"bow", 12.25};
  h.Spare = {{"knife", 3.0}, {"rope", 0.0}};
  return h;
}

TEST(XmlSerializeUtil, RoundTripKeepsEveryField) {
  const Hero hero = SampleHero();
  const std::string xml = XmlSerializeUtil::Serializer(hero);
  EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos);
  EXPECT_NE(xml.find("<Level>-12</Level>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<string>fire</string>"), std::string::npos) << xml;
  EXPECT_EQ(XmlSerializeUtil::Deserialize<Hero>(xml), hero);

  std::istringstream stream(xml);
  EXPECT_EQ(XmlSerializeUtil::Deserialize<Hero>(stream), hero);
}

TEST(XmlSerializeUtil, FilesAndBytes) {
  const auto path = (std::filesystem::temp_directory_path() / ("xml_round_trip_hero_" + std::to_string(::getpid()) + ".xml")).string();
  // Clears any leftover, so that the next check really meets a missing file.
  std::filesystem::remove(path);
  EXPECT_FALSE(XmlSerializeUtil::DeserializeFromFile<Hero>(path)) << "no file, no object";
  XmlSerializeUtil::SerializeToFile(path, SampleHero());
  // Writing over an existing file must again leave one readable document.
  XmlSerializeUtil::SerializeToFile(path, SampleHero());
  EXPECT_EQ(XmlSerializeUtil::DeserializeFromFile<Hero>(path), SampleHero());
  std::filesystem::remove(path);
  // An empty path has to return without throwing.
  XmlSerializeUtil::SerializeToFile("", SampleHero());

  // A byte-order mark selects the encoding: here UTF-16 little-endian.
  const std::u16string text = u"<Weapon><Name>\u00e9p\u00e9e</Name><Damage>2</Damage></Weapon>";
  // The mark FF FE is followed by each unit's low byte first, so U+00E9 becomes E9 00 and is
  // expected back as the UTF-8 bytes C3 A9.
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  for (char16_t ch : text) {
    bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
  }
  const auto weapon = XmlSerializeUtil::DeserializeXml<Weapon>(bytes);
  ASSERT_TRUE(weapon);
  // The literal is split because a hex escape would otherwise take the following 'e' as another
  // digit.
  EXPECT_EQ(weapon->Name, "\xC3\xA9p\xC3\xA9" "e");
  EXPECT_EQ(weapon->Damage, 2.0);
}

TEST(XmlSerializeUtil, MissingFieldsKeepDefaultsAndNilGivesNone) {
  // An element that matches no field is skipped without an error.
  const auto partial = XmlSerializeUtil::Deserialize<Hero>("<Hero><Level>3</Level><Unknown>1</Unknown></Hero>");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->Level, 3);
  EXPECT_EQ(partial->Name, "");
  EXPECT_FALSE(XmlSerializeUtil::Deserialize<Hero>(
      R"(<Hero xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true" />)"));
}

TEST(XmlSerializeUtil, BadDocumentsRaise) {
  // In turn: empty input, mismatched tags, another type's root element, text where a number
  // belongs, and 300, which exceeds the 255 an 8-bit field can hold.
  EXPECT_THROW(XmlSerializeUtil::Deserialize<Hero>(""), std::runtime_error);
  EXPECT_THROW(XmlSerializeUtil::Deserialize<Hero>("<Hero><Level>3</Hero>"), std::runtime_error);
  EXPECT_THROW(XmlSerializeUtil::Deserialize<Hero>("<Weapon />"), std::runtime_error);
  EXPECT_THROW(XmlSerializeUtil::Deserialize<Hero>("<Hero><Level>three</Level></Hero>"), std::runtime_error);
  EXPECT_THROW(XmlSerializeUtil::Deserialize<Hero>("<Hero><Stars>300</Stars></Hero>"), std::runtime_error);
}

}  // namespace
