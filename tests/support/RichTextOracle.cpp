#include "support/RichTextOracle.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

namespace support {
namespace {

struct Pass {
  const char16_t* pattern;
  std::int32_t code;
};

constexpr Pass kPasses[] = {
    {u"<emote=\"(.+?)\">", 10000},
    {u"<demote=\"(.+?)\">", 10400},
    {u"<icon=\"(.+?)\">", 10300},
    {u"<res=\"(.+?)\">", 10200},
    {u"<color=([0-9a-fA-F]{8}|[0-9a-fA-F]{16})>", 20000},
    {u"<url=(.+?)>", 20100},
    {u"<u>", 20200},
    {u"</url>", 20300},
    {u"</color>", 20400},
    {u"</u>", 20600},
    {u"<b>", 20700},
    {u"</b>", 20800},
    {u"<i>", 20900},
    {u"</i>", 21000},
    {u"<size=(\\d+)>", 21100},
    {u"</size>", 21200},
    {u"<d>", 21300},
    {u"</d>", 21400},
};

std::u16string Format(std::u16string_view format, std::u16string_view value) {
  std::u16string out(format);
  const auto hole = out.find(u"{0}");
  out.replace(hole, 3, value);
  return out;
}

}  // namespace

struct RichTextOracle::Impl {
  std::vector<pcre2_code*> codes;
  pcre2_match_data* match = nullptr;
};

RichTextOracle::RichTextOracle(bool jit) : impl_(std::make_unique<Impl>()) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  // `.` stops at "\n" alone, whatever newline PCRE2 was built with.
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  for (const Pass& pass : kPasses) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pass.pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                     &offset, context);
    if (!code) throw std::runtime_error("rich text oracle: a pattern does not compile");
    if (jit) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    impl_->codes.push_back(code);
  }
  pcre2_compile_context_free(context);
  impl_->match = pcre2_match_data_create(4, nullptr);
}

RichTextOracle::~RichTextOracle() {
  for (pcre2_code* code : impl_->codes) pcre2_code_free(code);
  pcre2_match_data_free(impl_->match);
}

RichTextOracleResult RichTextOracle::Parse(std::u16string_view input, bool enableRichText) const {
  RichTextOracleResult r;
  std::u16string text(input);
  text += u'\n';
  if (enableRichText) {
    std::u16string replaced;
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, 3, u"<r>") == 0) {
        replaced += u'\n';
        i += 3;
      } else {
        replaced += text[i++];
      }
    }
    text = replaced;
  }
  r.parsedText = text;
  r.mask.assign(text.size(), 0);
  if (!enableRichText) return r;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  for (std::size_t p = 0; p < std::size(kPasses); ++p) {
    PCRE2_SIZE at = 0;
    while (pcre2_match(impl_->codes[p], subject, text.size(), at, 0, impl_->match, nullptr) > 0) {
      const PCRE2_SIZE* v = pcre2_get_ovector_pointer(impl_->match);
      const std::size_t k = v[0];
      const std::size_t length = v[1] - v[0];
      std::uint32_t groups = 0;
      pcre2_pattern_info(impl_->codes[p], PCRE2_INFO_CAPTURECOUNT, &groups);
      const std::u16string value = text.substr(v[2 * groups], v[2 * groups + 1] - v[2 * groups]);
      r.mask[k] = kPasses[p].code + static_cast<std::int32_t>(length);
      std::u16string key;
      std::int32_t kind = 0;
      switch (kPasses[p].code) {
        case 10000: key = Format(u"Assets/ResourcesAb/Textures/Atlas/{0}.png", value), kind = 10000; break;
        case 10400: key = Format(u"Assets/ResourcesAb/Prefabs/Atlas/{0}.prefab", value), kind = 10100; break;
        case 10300: key = Format(u"Assets/Textures/Atlas/Icon/{0}.png", value), kind = 10300; break;
        case 10200: key = value, kind = 10200; break;
        default: break;
      }
      bool known = false;
      for (const auto& entry : r.preloads) known = known || entry.first == key;
      if (kind != 0 && !known) r.preloads.emplace_back(key, kind);
      r.params[k] = value;
      at = v[1];
    }
  }
  return r;
}

std::size_t RichTextOracle::CountMatches(std::u16string_view text) const {
  std::size_t count = 0;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  for (pcre2_code* code : impl_->codes) {
    PCRE2_SIZE at = 0;
    while (pcre2_match(code, subject, text.size(), at, 0, impl_->match, nullptr) > 0) {
      at = pcre2_get_ovector_pointer(impl_->match)[1];
      ++count;
    }
  }
  return count;
}

}  // namespace support
