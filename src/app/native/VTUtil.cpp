#include "app/native/VTUtil.h"

#include <cstring>
#include <limits>

#include "app/native/NativeEntry.h"
#include "app/native/NativeWrap.h"
#include "platform/native/GameLibrary.h"
#include "resources/SeekFileBytes.h"
#include "resources/VT_qorCrypt.h"
#include "resources/qorUtil.h"

namespace app {
namespace {

using platform::native::AstcBytes;

constexpr std::int64_t kBlock = 5;
constexpr std::int64_t kBlockBytes = 16;

detail::NativeEntry<AstcBytes* (*)(void*, int, int)> g_compress(NativeWrap::PLUGIN_NAME, "CompressToAstc");
detail::NativeEntry<int (*)(AstcBytes*)> g_freeAstc(NativeWrap::PLUGIN_NAME, "FreeAstcBytes");
detail::NativeEntry<int (*)(int (*)(void*, int), int (*)(int), int (*)(int, void*, int))> g_setCallbacks(
    NativeWrap::PLUGIN_NAME, "Util_SetCallbacks");

}  // namespace

std::optional<std::span<const std::uint8_t>> VTUtil::SeekFileBytes(std::span<const std::uint8_t> buffer, int size,
                                                                   int offset) {
  return res::SeekFileBytes(buffer, size, offset);
}

std::optional<VTUtil::Bytes> VTUtil::CompressToAstc(std::span<const std::uint8_t> imageData, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
  if (imageData.size() != static_cast<std::uint64_t>(pixels) * 4) return std::nullopt;
  AstcBytes* record = g_compress.Get()(const_cast<std::uint8_t*>(imageData.data()), width, height);
  if (record == nullptr) return std::nullopt;
  const std::int64_t expected = ((width + kBlock - 1) / kBlock) * ((height + kBlock - 1) / kBlock) * kBlockBytes;
  std::optional<Bytes> out;
  if (record->Length == expected && record->Data != nullptr) {
    const auto* data = static_cast<const std::uint8_t*>(record->Data);
    out.emplace(data, data + record->Length);
  }
  g_freeAstc.Get()(record);
  return out;
}

int VTUtil::Engine_Util_FileDecodeFunc(void* pFileBuffer, int dwFileSize) {
  if (dwFileSize < 0 || (pFileBuffer == nullptr && dwFileSize > 0)) return -1;
  const auto* begin = static_cast<const std::uint8_t*>(pFileBuffer);
  Bytes raw(begin, begin + dwFileSize);
  Bytes decoded = qor::qorUtil::UnZip(qor::VT_qorCrypt::decrypt(std::move(raw)));
  if (decoded.empty() || decoded.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return -1;
  std::lock_guard lock(s_mutex);
  if (m_next_file_id == std::numeric_limits<int>::max()) return -1;
  const int id = ++m_next_file_id;
  m_saved_file_data[id] = std::move(decoded);
  return id;
}

int VTUtil::Engine_Util_FileDecodeSizeFunc(int id) {
  std::lock_guard lock(s_mutex);
  auto it = m_saved_file_data.find(id);
  return it == m_saved_file_data.end() ? -1 : static_cast<int>(it->second.size());
}

int VTUtil::Engine_Util_FileDecodeFillFunc(int id, void* pBuff, int dwBuffSize) {
  std::lock_guard lock(s_mutex);
  auto it = m_saved_file_data.find(id);
  if (it == m_saved_file_data.end() || pBuff == nullptr) return -1;
  const int length = static_cast<int>(it->second.size());
  if (dwBuffSize < length) return -2;
  std::memcpy(pBuff, it->second.data(), it->second.size());
  m_saved_file_data.erase(it);
  return length;
}

int VTUtil::Util_SetCallbacks(int (*Decode)(void*, int), int (*GetDecodeSize)(int), int (*FillDecode)(int, void*, int)) {
  return g_setCallbacks.Get()(Decode, GetDecodeSize, FillDecode);
}

}  // namespace app
