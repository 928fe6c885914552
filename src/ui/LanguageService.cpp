/*
 * Keeps the text tables of the languages and answers key lookups from the current one. When the
 * contents ask for a language's table, its file is requested and decoded on arrival from protobuf
 * wire data or JSON, then cached under that language. While the engine runs, a font step follows:
 * it loads the font named in the current table if none is held yet, then releases whoever waits
 * for it. The load callbacks set up in Hook link these stages, so they must be in place before a
 * language is set.
 */
#include "ui/LanguageService.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "resources/PathManager.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using google::protobuf::internal::WireFormatLite;

namespace {

// A protobuf tag is the field number shifted left by 3, plus the wire type. Field 1 with
// length-delimited type 2 gives 0x0A, and field 2 gives 0x12.
constexpr std::uint32_t kKeyTag = 0x0A;
constexpr std::uint32_t kTextTag = 0x12;

std::nullopt_t Refuse(std::string* error, const std::string& what, int offset) {
  if (error) *error = what + " at byte " + std::to_string(offset);
  return std::nullopt;
}

}  // namespace

int LanguageChangeEvent::Add(Handler handler) {
  // Tokens count up and are not reused after a removal, so an old token cannot remove a newer
  // handler.
  const int token = next_++;
  handlers_.emplace(token, std::move(handler));
  return token;
}

void LanguageChangeEvent::Remove(int token) { handlers_.erase(token); }

void LanguageChangeEvent::Invoke(const std::string& languageId) const {
  // A handler may unsubscribe itself or others while the event runs.
  const std::map<int, Handler> handlers = handlers_;
  for (const auto& [token, handler] : handlers) {
    // The loop runs over the copy but asks the live map, so a handler removed during the event is
    // no longer called. One added during it waits for the next event.
    if (handler && handlers_.contains(token)) handler(languageId);
  }
}

LanguageService& LanguageService::Instance() {
  static LanguageService instance;
  return instance;
}

LanguageService::LanguageService() { Hook(); }

void LanguageService::ResetForTests() {
  LanguageService& service = Instance();
  service.mContents = Contents();
  service.mCurFont = nullptr;
  service.cbFontLoaded = nullptr;
  service.mFontLoadedDone = false;
  // The fresh Contents above has lost its load callback, so the hooks are set again.
  service.Hook();
  OnLanguageChangeDelegate = LanguageChangeEvent();
  GetLoadPathDelegate = nullptr;
  DefaultFontLoader = nullptr;
}

void LanguageService::Hook() {
  mContentLoader.OnLoadCallback = [this](const std::string& content, res::ContentLoader::ContentType type,
                                         const std::string& path, const std::any& userData) {
    if (const auto* languageId = std::any_cast<std::string>(&userData)) OnContentLoaded(content, type, path, *languageId);
  };
  // The table arrives later, from the file's content.
  mContents.OnLoadNewModeCallback = [this](const std::string& languageId) -> std::shared_ptr<Table> {
    // The language id travels along as user data, so the table is filed under the language that
    // was asked for, even if another is current by then.
    mContentLoader.Load(LanguageFilePath(languageId), languageId);
    return nullptr;
  };
}

std::string LanguageService::LanguageFilePath(const std::string& languageId) {
  const std::string file = "Localization/text_" + languageId + ".bytes";
  if (GetLoadPathDelegate) return (std::filesystem::path(GetLoadPathDelegate()) / file).generic_string();
  return res::PathManager::GetConfigPath(file);
}

std::optional<std::string> LanguageService::GetStringByKey(std::string_view key, std::optional<std::string> fallback) {
  // The text is copied out, so the caller's result does not depend on the table staying loaded.
  // The fallback covers both a missing key and no language set.
  const std::string* text = Instance().GetVlaue(key);
  return text ? std::optional<std::string>(*text) : std::move(fallback);
}

bool LanguageService::IsExistStringByKey(std::string_view key) { return Instance().GetVlaue(key) != nullptr; }

const std::string* LanguageService::GetVlaue(std::string_view key) const {
  if (!mContents.CurrentMode()) {
    platform::engine::Debug::LogWarning(kNoLanguageWarning);
    return nullptr;
  }
  return mContents.Find(key);
}

void LanguageService::SetCurrentLanguage(std::optional<std::string> languageId) {
  if (languageId == mContents.CurrentMode()) return;
  // The old table must go before the switch; afterwards CurrentMode would name the new language.
  mContents.Clear(mContents.CurrentMode());
  mContents.SetCurrentMode(std::move(languageId));
}

void LanguageService::Clear() {
  mContents.Clear(mContents.CurrentMode());
  // A waiting callback is dropped without being called. The font already held stays.
  cbFontLoaded = nullptr;
  mFontLoadedDone = false;
}

void LanguageService::WaitFontLoaded(std::function<void()> cb) {
  if (mFontLoadedDone) {
    if (cb) cb();
    return;
  }
  // There is one slot: a second waiter replaces the first.
  cbFontLoaded = std::move(cb);
}

std::optional<LanguageService::Table> LanguageService::Decode(google::protobuf::io::CodedInputStream& inStream,
                                                              std::string* error, std::size_t expectedEntries) {
  Table table;
  table.reserve(expectedEntries);
  // A key waits for its first text; later texts of the same key overwrite
  // the stored one in place (node values do not move on a rehash).
  std::optional<std::string> key;
  std::string* latest = nullptr;
  std::string text;
  for (;;) {
    const int at = inStream.CurrentPosition();
    const std::uint32_t tag = inStream.ReadTag();
    // ReadTag returns 0 both at the end of the data and on a bad tag; only ConsumedEntireMessage
    // tells them apart.
    if (tag == 0) {
      if (inStream.ConsumedEntireMessage()) break;
      return Refuse(error, "a truncated tag or field number 0", at);
    }
    if (tag == kKeyTag) {
      // A second key before any text replaces the waiting one.
      if (!key) key.emplace();
      if (!WireFormatLite::ReadString(&inStream, &*key)) return Refuse(error, "a truncated key", at);
      latest = nullptr;
      continue;
    }
    if (tag == kTextTag) {
      if (!WireFormatLite::ReadString(&inStream, &text)) return Refuse(error, "a truncated text", at);
      if (key) {
        // A key that appears again later in the file takes the new text. The moved-from key still
        // counts as present, so it must be reset.
        latest = &table.insert_or_assign(std::move(*key), std::move(text)).first->second;
        key.reset();
      } else if (latest) {
        latest->swap(text);
      }
      continue;
    }
    const auto wireType = WireFormatLite::GetTagWireType(tag);
    if (wireType == WireFormatLite::WIRETYPE_END_GROUP) return Refuse(error, "a stray end-group", at);
    // The wire type is three bits wide, so 6 and 7 can occur in the data, but protobuf defines
    // only 0 to 5.
    if (static_cast<int>(wireType) > 5) return Refuse(error, "wire type " + std::to_string(wireType), at);
    // Unknown fields are stepped over, so a file with extra fields still loads.
    if (!WireFormatLite::SkipField(&inStream, tag)) return Refuse(error, "a truncated or malformed field", at);
  }
  return table;
}

std::optional<LanguageService::Table> LanguageService::Decode(std::string_view bytes, std::string* error) {
  // The stream takes its size as an int, so a larger file must be refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Refuse(error, "a file over 2 GiB", 0);
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  // Sized for the entries the file can hold at a typical length, so that a
  // large file is not rehashed on the way.
  return Decode(in, error, bytes.size() / 48);
}

std::optional<LanguageService::Table> LanguageService::DecodeJson(std::string_view text, std::string* error) {
  // The last argument turns exceptions off; a parse failure comes back as a discarded value.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    if (error) *error = document.is_discarded() ? "not JSON" : "not a JSON object";
    return std::nullopt;
  }
  Table table;
  for (auto& [key, value] : document.items()) {
    // Values that are not strings are skipped without refusing the file.
    if (value.is_string()) table.insert_or_assign(key, value.get<std::string>());
  }
  return table;
}

void LanguageService::OnContentLoaded(const std::string& content, res::ContentLoader::ContentType contentType,
                                      const std::string& path, const std::string& languageId) {
  using ContentType = res::ContentLoader::ContentType;
  if (contentType == ContentType::None) return;
  std::string error;
  std::optional<Table> table = contentType == ContentType::Json ? DecodeJson(content, &error) : Decode(content, &error);
  if (!table) {
    if (auto* log = fw::Log::Error()) log->Put("LanguageService: \"{0}\" refused: {1}", path, error);
    return;
  }
  mContents.SetCache(languageId, std::make_shared<Table>(std::move(*table)));
  // Fonts load only while the engine runs.
  if (platform::engine::Engine::Current() == nullptr) return;
  RunFontStep(languageId);
}

void LanguageService::RunFontStep(const std::string& languageId) {
  const std::string* fontPath = mContents.Find(kFontPathKey);
  // Without a font path, or with a font already held, there is nothing to load and waiters are
  // released at once.
  if (fontPath == nullptr || mCurFont) {
    FinishFontStep(languageId);
    return;
  }
  // Copied because the load may finish after the table holding the text has been cleared.
  const std::string path = *fontPath;
  FontCallback arrived = [this, languageId, path](std::shared_ptr<Font> font) {
    if (font) {
      // Loads can overlap; the first font to arrive is kept.
      if (!mCurFont) mCurFont = std::move(font);
    } else if (auto* log = fw::Log::Error()) {
      log->Put("LanguageService: the font \"{0}\" of \"{1}\" did not load", path, languageId);
    }
    // Reached after a failed load too, so a waiter is not held up by a missing font.
    FinishFontStep(languageId);
  };
  if (DefaultFontLoader) {
    DefaultFontLoader(path, std::move(arrived));
  } else {
    UIResLoaderManager::Instance()->LoadFontAsync(
        path, [arrived = std::move(arrived)](std::uint32_t, std::shared_ptr<Font> font) { arrived(std::move(font)); });
  }
}

void LanguageService::FinishFontStep(const std::string& languageId) {
  // A font step that ends after the language has changed must not release the waiter of the new
  // one.
  if (mContents.CurrentMode() != languageId) return;
  mFontLoadedDone = true;
  // The slot is emptied before the call, so whatever the waiter registers in it is not wiped
  // afterwards.
  std::function<void()> waiter = std::move(cbFontLoaded);
  cbFontLoaded = nullptr;
  if (waiter) waiter();
}

}  // namespace ui
