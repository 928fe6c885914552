// The font's glyphs over FreeType, and the atlas they are packed into.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/gui/Assets.h"
#include "platform/engine/Debug.h"

namespace platform::gui {

namespace {

constexpr int kFirstAtlasSize = 256;
constexpr int kMaxAtlasSize = 2048;
constexpr int kMaxFontSize = 1024;
constexpr int kPadding = 1;

// Runs the initialisation once, at the first call, and keeps its outcome: a failed start stays
// null, and an atlas built afterwards gets no face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

// The next code point of UTF-8 at `at`, moving past it; a malformed
// sequence gives U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  // Bytes are read as unsigned because char may be signed, and a lead such as 0xE2 would then
  // compare as a negative number.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // A sequence cut off by the end of the text is malformed too. Moving one byte on every failure
  // keeps the caller's loop advancing and lets the next byte start a character of its own.
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return 0xFFFD;
  }
  // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // E2 82 AC the lead gives 2, the next byte makes it 0x82 and the last one 0x20AC.
  char32_t cp = lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // The smallest value that needs this length. An overlong form such as E0 80 80 decodes to 0,
  // below 0x800, and is refused, as are the surrogates and values past the end of Unicode.
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return 0xFFFD;
  }
  at += static_cast<size_t>(length);
  return cp;
}

}  // namespace

namespace detail {

// Caches rendered glyphs and packs them into one square, single-channel image. The strike tables
// hold indices into glyphs_, so whatever reorders or drops glyphs must rewrite those tables as
// well. Each glyph keeps its own coverage, which lets the image be repacked without rendering
// again.
class FontAtlas {
 public:
  explicit FontAtlas(const std::vector<std::uint8_t>& bytes) {
    FT_Library library = Library();
    if (!library || bytes.empty()) return;
    // FreeType reads the font from this memory without copying it, so the bytes must stay in place
    // and unchanged for as long as the face lives.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face_) != 0) face_ = nullptr;
    // Render accepts outlines alone, so a face that holds just fixed bitmaps is dropped here and
    // counts as no face.
    if (face_ && !FT_IS_SCALABLE(face_)) {
      FT_Done_Face(face_);
      face_ = nullptr;
    }
    Resize(kFirstAtlasSize);
  }
  ~FontAtlas() {
    if (face_) FT_Done_Face(face_);
  }
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  bool hasFace() const { return face_ != nullptr; }
  int width() const { return size_; }
  int height() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Finds or renders every glyph of the text; `sum` gets their advances.
  bool Request(std::string_view text, int size, FontStyle style, int* sum, Font& font) {
    // This early return leaves `sum` unwritten, so a caller must set it beforehand.
    if (!face_ || size < 1 || size > kMaxFontSize) return false;
    // The new number marks the glyphs this text uses. Grow relies on it to tell which ones must
    // survive when the largest atlas is full.
    ++request_;
    rebuilt_ = false;
    const int strike = StrikeOf(size, style);
    bool all = true;
    int total = 0;
    for (size_t at = 0; at < text.size();) {
      const char32_t cp = NextCodePoint(text, at);
      const int index = Find(strike, cp);
      if (index >= 0) {
        // A cached glyph is stamped as well; otherwise a later character of the same text could
        // evict it.
        glyphs_[static_cast<size_t>(index)].request = request_;
        total += glyphs_[static_cast<size_t>(index)].info.advance;
        continue;
      }
      const int made = Render(strike, cp);
      if (made < 0) {
        // A glyph that cannot be made adds nothing to the total, and the rest of the text is still
        // processed.
        all = false;
        continue;
      }
      total += glyphs_[static_cast<size_t>(made)].info.advance;
    }
    if (sum) *sum = total;
    // Raised after the loop, at most once per request, so listeners find the final coordinates.
    // Those they read earlier may be stale, as a rebuild moves glyphs and changes the size the
    // coordinates are divided by.
    if (rebuilt_) Font::textureRebuilt.Invoke(font);
    return all;
  }

  // Looks up without rendering: false, with `out` untouched, unless an earlier request made the
  // glyph. Reading does not stamp the glyph, so it does not protect it from a later eviction.
  bool Info(char32_t cp, int size, FontStyle style, CharacterInfo& out) const {
    // A layout pass reads run after run of one size and style: the strike
    // read last is tried before the others.
    if (lastInfoStrike_ >= 0 && static_cast<size_t>(lastInfoStrike_) < strikes_.size() &&
        strikes_[static_cast<size_t>(lastInfoStrike_)].size == size &&
        strikes_[static_cast<size_t>(lastInfoStrike_)].style == style) {
      const int index = Find(lastInfoStrike_, cp);
      if (index < 0) return false;
      out = glyphs_[static_cast<size_t>(index)].info;
      return true;
    }
    for (size_t s = 0; s < strikes_.size(); ++s) {
      if (strikes_[s].size != size || strikes_[s].style != style) continue;
      lastInfoStrike_ = static_cast<int>(s);
      const int index = Find(static_cast<int>(s), cp);
      if (index < 0) return false;
      out = glyphs_[static_cast<size_t>(index)].info;
      return true;
    }
    return false;
  }

  int LineHeight(int size) {
    if (!face_ || size < 1 || size > kMaxFontSize || !Select(size)) return 0;
    // FreeType gives metrics in 1/64 pixel; adding 32 before the shift rounds to the nearest
    // pixel. A height of 1177 becomes 1209 >> 6 = 18.
    return static_cast<int>((face_->size->metrics.height + 32) >> 6);
  }

 private:
  // One size and style of the font. Strikes are appended and not removed, even when their glyphs
  // are evicted, so a strike's index stays valid for the atlas's lifetime.
  struct Strike {
    int size;
    FontStyle style;
    std::array<int, 128> ascii;  // glyph index per ASCII code, -1 when absent
    std::unordered_map<char32_t, int> others;
  };
  struct Glyph {
    int strike;
    CharacterInfo info;
    int width, height;
    std::vector<std::uint8_t> coverage;  // rows from the top, as rendered
    int x = 0, y = 0;                     // in the atlas
    std::uint64_t request = 0;
  };

  int StrikeOf(int size, FontStyle style) {
    if (lastStrike_ >= 0 && strikes_[static_cast<size_t>(lastStrike_)].size == size &&
        strikes_[static_cast<size_t>(lastStrike_)].style == style)
      return lastStrike_;
    for (size_t s = 0; s < strikes_.size(); ++s) {
      if (strikes_[s].size == size && strikes_[s].style == style) return lastStrike_ = static_cast<int>(s);
    }
    Strike made{size, style, {}, {}};
    // Index 0 is a real glyph, so the table must start at -1 rather than at the zeros it was made
    // with.
    made.ascii.fill(-1);
    strikes_.push_back(std::move(made));
    return lastStrike_ = static_cast<int>(strikes_.size() - 1);
  }

  int Find(int strike, char32_t cp) const {
    const Strike& s = strikes_[static_cast<size_t>(strike)];
    if (cp < 128) return s.ascii[cp];
    const auto found = s.others.find(cp);
    return found == s.others.end() ? -1 : found->second;
  }

  void Record(int strike, char32_t cp, int index) {
    Strike& s = strikes_[static_cast<size_t>(strike)];
    if (cp < 128) {
      s.ascii[cp] = index;
    } else {
      s.others[cp] = index;
    }
  }

  // The face holds one pixel size at a time, shared by rendering and line heights. Remembering it
  // spares a call for every glyph, and a failed change leaves the remembered size as it was.
  bool Select(int size) {
    if (selectedSize_ == size) return true;
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) return false;
    selectedSize_ = size;
    return true;
  }

  // Renders one glyph, stores and places it, and returns its index, or -1 on failure. Failures are
  // not recorded, so the next request for the character tries again.
  int Render(int strike, char32_t cp) {
    const Strike& s = strikes_[static_cast<size_t>(strike)];
    if (!Select(s.size)) return -1;
    if (FT_Load_Char(face_, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return -1;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return -1;
    const int bits = static_cast<int>(s.style);
    // Both styles are synthesised by altering the outline in the slot, so they must come before
    // the slot is rendered to a bitmap.
    if (bits & static_cast<int>(FontStyle::Italic)) FT_GlyphSlot_Oblique(slot);
    if (bits & static_cast<int>(FontStyle::Bold)) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return -1;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    if (w + kPadding > kMaxAtlasSize || h + kPadding > kMaxAtlasSize) return -1;

    Glyph glyph;
    glyph.strike = strike;
    glyph.width = w;
    glyph.height = h;
    glyph.request = request_;
    glyph.coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int row = 0; row < h; ++row) {
      // Rows in the bitmap lie `pitch` bytes apart, which may be more than the width, so they are
      // copied one at a time into a tight array. A glyph of no width, such as a space, copies
      // nothing.
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      if (w > 0) std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(w), line,
                             static_cast<size_t>(w));
    }
    CharacterInfo& info = glyph.info;
    info.index = cp;
    info.size = s.size;
    info.style = s.style;
    // Read from the slot after the styles were applied, so any widening by the bold style counts.
    // It is rounded from 1/64 pixel: 610 gives 642 >> 6 = 10.
    info.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    info.minX = slot->bitmap_left;
    info.maxX = slot->bitmap_left + w;
    info.maxY = slot->bitmap_top;
    // Bounds are relative to the baseline with y upwards: a top of 10 and 13 rows give a minY of
    // -3, three pixels below it.
    info.minY = slot->bitmap_top - h;

    glyphs_.push_back(std::move(glyph));
    // The glyph must already be last in glyphs_ here, because Grow repacks the whole list and
    // treats the last entry as the new one. When Grow fails it has removed that entry.
    if (!Place(glyphs_.back()) && !Grow()) return -1;
    // A rebuild at the largest size keeps fewer glyphs: the newest is last.
    const int placed = static_cast<int>(glyphs_.size()) - 1;
    Record(strike, cp, placed);
    return placed;
  }

  // Shelf packing: left to right in rows, a new row above when one is full.
  bool Place(Glyph& glyph) {
    const int w = glyph.width + kPadding, h = glyph.height + kPadding;
    if (w > size_) return false;
    // With 250 of 256 columns used, a glyph 10 wide needs 11 with its padding and opens a new
    // shelf above the tallest glyph of the current one.
    if (shelfX_ + w > size_) {
      shelfY_ += shelfHeight_;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h > size_) return false;
    glyph.x = shelfX_;
    glyph.y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    Blit(glyph);
    return true;
  }

  void Blit(Glyph& glyph) {
    for (int row = 0; glyph.width > 0 && row < glyph.height; ++row) {
      // The atlas runs from the bottom: the glyph's top row goes highest.
      const int atlasRow = glyph.y + glyph.height - 1 - row;
      std::memcpy(pixels_.data() + static_cast<size_t>(atlasRow) * static_cast<size_t>(size_) +
                      static_cast<size_t>(glyph.x),
                  glyph.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.width),
                  static_cast<size_t>(glyph.width));
    }
    const float s = static_cast<float>(size_);
    // Coordinates are fractions of the current size: x = 64 is 0.25 in an atlas of 256 but 0.125
    // in one of 512. Every glyph must therefore be placed again after a resize.
    glyph.info.uvBottomLeft = {static_cast<float>(glyph.x) / s, static_cast<float>(glyph.y) / s};
    glyph.info.uvTopRight = {static_cast<float>(glyph.x + glyph.width) / s,
                             static_cast<float>(glyph.y + glyph.height) / s};
  }

  // Clears the image and the shelves, so every glyph still wanted has to be placed again
  // afterwards.
  void Resize(int size) {
    size_ = size;
    pixels_.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
  }

  bool RepackAll() {
    for (Glyph& glyph : glyphs_)
      if (!Place(glyph)) return false;
    return true;
  }

  // The newest glyph did not fit: a doubled atlas, else only this request's
  // glyphs in the largest one.
  bool Grow() {
    rebuilt_ = true;
    while (size_ < kMaxAtlasSize) {
      Resize(size_ * 2);
      if (RepackAll()) return true;
    }
    std::vector<Glyph> kept;
    for (Glyph& glyph : glyphs_)
      if (glyph.request == request_) kept.push_back(std::move(glyph));
    glyphs_ = std::move(kept);
    // Eviction shifts the indices, so all tables are emptied and refilled from the kept glyphs; an
    // evicted character is then absent and is rendered anew when next requested.
    for (Strike& s : strikes_) {
      s.ascii.fill(-1);
      s.others.clear();
    }
    // The newest is last and not yet recorded: the caller records it.
    for (size_t i = 0; i + 1 < glyphs_.size(); ++i)
      Record(glyphs_[i].strike, glyphs_[i].info.index, static_cast<int>(i));
    Resize(kMaxAtlasSize);
    if (RepackAll()) return true;
    // Not even this request fits: it goes without its newest glyph.
    glyphs_.pop_back();
    Resize(kMaxAtlasSize);
    RepackAll();
    return false;
  }

  FT_Face face_ = nullptr;
  int selectedSize_ = 0;
  std::vector<Strike> strikes_;
  int lastStrike_ = -1;
  mutable int lastInfoStrike_ = -1;
  std::vector<Glyph> glyphs_;
  std::vector<std::uint8_t> pixels_;
  int size_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint64_t request_ = 0;
  bool rebuilt_ = false;
};

}  // namespace detail

// Defined here, where FontAtlas is a complete type, as destroying the owned atlas requires.
Font::Font() = default;
Font::~Font() = default;

// The atlas is built from `data` at first use, so the font's bytes must be in place before
// anything is requested or measured.
detail::FontAtlas& Font::Atlas() {
  if (!atlas_) atlas_ = std::make_unique<detail::FontAtlas>(data);
  return *atlas_;
}

bool Font::RequestCharactersInTexture(std::string_view text, int size, FontStyle style) {
  return Atlas().Request(text, size, style, nullptr, *this);
}

// Does not create the atlas: before the first request or measurement the answer is false.
bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) const {
  return atlas_ && atlas_->Info(ch, size, style, info);
}

// Measuring is a full request: it renders missing glyphs into the atlas and may raise
// textureRebuilt. Characters that fail count as zero width.
int Font::MeasureAdvance(std::string_view text, int size, FontStyle style) {
  int sum = 0;
  Atlas().Request(text, size, style, &sum, *this);
  return sum;
}

int Font::GetLineHeight(int size) { return Atlas().LineHeight(size); }

int Font::atlasWidth() const { return atlas_ ? atlas_->width() : 0; }

int Font::atlasHeight() const { return atlas_ ? atlas_->height() : 0; }

const std::vector<std::uint8_t>& Font::atlasPixels() const {
  static const std::vector<std::uint8_t> none;
  return atlas_ ? atlas_->pixels() : none;
}

bool Font::HasFace() { return Atlas().hasFace(); }

// Matches the texture's size to the atlas on each call, with at least 1 by 1 before there is an
// atlas. An existing texture is resized in place, so those who hold it keep the same object.
const std::shared_ptr<Material>& Font::material() {
  if (!material_) {
    material_ = std::make_shared<Material>();
    material_->SetName("Font Material");
    material_->shaderName = "UI/Default";
  }
  const int w = std::max(atlasWidth(), 1), h = std::max(atlasHeight(), 1);
  auto& texture = material_->mainTexture;
  if (!texture) {
    texture = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32);
    texture->SetName("Font Texture");
  } else if (texture->width() != w || texture->height() != h) {
    texture->Reinitialize(w, h, engine::TextureFormat::RGBA32, false);
  }
  return material_;
}

std::shared_ptr<Font> Font::GetBuiltinFont() {
  // Loaded once, and a failure is kept as null too; changing builtinFontPath after the first call
  // has no effect.
  static const std::shared_ptr<Font> builtin = []() -> std::shared_ptr<Font> {
    std::ifstream in(builtinFontPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A file that did not open leaves the stream failed and no bytes. One that opened but is empty
    // passes this test and goes on to Read.
    if (!in.good() && bytes.empty()) {
      engine::Debug::LogError("built-in font missing: " + builtinFontPath);
      return nullptr;
    }
    try {
      return Read("Arial.ttf", bytes);
    } catch (const std::exception& e) {
      engine::Debug::LogError(e.what());
      return nullptr;
    }
  }();
  return builtin;
}

}  // namespace platform::gui
