// Texts of the current language by key, loaded from one content file per
// language ("Localization/text_{id}.bytes"), the font that goes with the
// language and the language-change event, which the scripts raise after they
// switch languages (the service never does).
//
// A language file is a flat run of Protocol Buffers fields: field 1 (a key)
// and field 2 (the text of the latest key); fields of other numbers are
// skipped by their wire type. A text before any key has nowhere to go and is
// skipped. A file that is truncated, holds a stray end-group or a wire type 6
// or 7 is refused whole and logged with its name and the field's offset: a
// half-read table would show wrong texts silently. Content marked as JSON is
// one object of key -> text members; members that are not texts are ignored.
//
// The reserved key "FontPath" names the language's font. The first font that
// loads is held for the rest of the process. A font that does not load is
// logged, and the language's font step finishes without a font, so a waiter
// is answered; a later language naming a font tries again. The state
// survives the soft restart. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "resources/ContentLoader.h"
#include "resources/IndexableCache.h"
#include "ui/UIAssets.h"

namespace google::protobuf::io {
class CodedInputStream;
}  // namespace google::protobuf::io

namespace ui {

// The language-change event: handlers by token, called in the order added.
class LanguageChangeEvent {
 public:
  using Handler = std::function<void(const std::string& languageId)>;
  int Add(Handler handler);
  void Remove(int token);
  void Invoke(const std::string& languageId) const;

 private:
  std::map<int, Handler> handlers_;
  int next_ = 1;
};

class LanguageService {
 public:
  using Contents = res::IndexableCache<std::string, std::string, std::string>;
  using Table = Contents::Table;
  using FontCallback = std::function<void(std::shared_ptr<Font>)>;

  static constexpr const char* kFontPathKey = "FontPath";
  static constexpr const char* kNoLanguageWarning =
      "LanguageService.GetStringByKey:Please set current language before using";

  static inline LanguageChangeEvent OnLanguageChangeDelegate;
  // A folder the language files are found under, instead of the configuration
  // folder.
  static inline std::function<std::string()> GetLoadPathDelegate;
  // Loads the font at a content path; the callback gets none on a failure.
  // Without one, fonts load through the UI asset loading.
  static inline std::function<void(const std::string& fontPath, FontCallback callback)> DefaultFontLoader;

  static LanguageService& Instance();

  // The text of `key` in the current language, else `fallback`.
  static std::optional<std::string> GetStringByKey(std::string_view key,
                                                   std::optional<std::string> fallback = std::nullopt);
  static bool IsExistStringByKey(std::string_view key);

  // None while no language is set (with a warning), while its table loads,
  // and for a missing key.
  const std::string* GetVlaue(std::string_view key) const;

  const std::optional<std::string>& CurrentLanguage() const { return mContents.CurrentMode(); }
  // Another language drops the current one's table and makes the new one's
  // current, loading its file when no table is held; the same one again
  // changes nothing.
  void SetCurrentLanguage(std::optional<std::string> languageId);
  const std::shared_ptr<Font>& CurrentFont() const { return mCurFont; }

  // Drops the current language's table (not requested again by this call),
  // forgets the waiter and marks the font step unfinished; the font stays.
  void Clear();
  // At once when the font step has finished, else the one waiter (replacing
  // any earlier one).
  void WaitFontLoaded(std::function<void()> cb);
  bool fontLoadedDone() const { return mFontLoadedDone; }

  // The readers of the two forms; none, with the reason in `error`, for a
  // refused file.
  static std::optional<Table> Decode(google::protobuf::io::CodedInputStream& inStream, std::string* error = nullptr,
                                     std::size_t expectedEntries = 0);
  static std::optional<Table> Decode(std::string_view bytes, std::string* error = nullptr);
  static std::optional<Table> DecodeJson(std::string_view text, std::string* error = nullptr);

  // The content path of a language's file.
  static std::string LanguageFilePath(const std::string& languageId);

  // Arrival of a language file (the content loader's receiver).
  void OnContentLoaded(const std::string& content, res::ContentLoader::ContentType contentType,
                       const std::string& path, const std::string& languageId);

  // Tests: the state of a new process, the installable functions included.
  static void ResetForTests();
  // Tests: the font held, as a language's font step leaves it.
  static void HoldFontForTests(std::shared_ptr<Font> font) { Instance().mCurFont = std::move(font); }

 private:
  LanguageService();
  void Hook();
  void RunFontStep(const std::string& languageId);
  void FinishFontStep(const std::string& languageId);

  Contents mContents;
  res::ContentLoader mContentLoader;
  std::shared_ptr<Font> mCurFont;
  std::function<void()> cbFontLoaded;
  bool mFontLoadedDone = false;
};

}  // namespace ui
