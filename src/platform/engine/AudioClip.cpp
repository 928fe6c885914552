/*
 * Turns the bytes of a WAV file into a clip record in two passes. The first walks the RIFF chunks
 * by hand and refuses damaged or compressed files; the second lets libsndfile open the same bytes
 * through in-memory callbacks and takes channels, rate and frame count from its header result. No
 * samples are decoded. Every failure leaves through one throwing helper that puts the address in
 * front, so a returned clip has passed all checks.
 */
#include "platform/engine/AudioClip.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace platform::engine {
namespace {

[[noreturn]] void Refuse(const std::string& address, std::string_view why) {
  throw std::runtime_error("\"" + address + "\": " + std::string(why));
}

// Reads through unsigned char because plain char may be signed, and a byte of 0x80 or more would
// then spread its sign over the upper bits. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::uint16_t Le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

// The format chunk's own words, so that a refusal says what the file is.
void CheckFormat(const std::string& address, std::string_view fmt) {
  // The reads at offsets 0 and 4 below rely on this minimum.
  if (fmt.size() < 16) Refuse(address, "'fmt ' chunk too short");
  const std::uint16_t tag = Le16(fmt.data());
  // 0xFFFE, the extensible form, names its coding further on; libsndfile's
  // subtype settles it.
  if (tag != 1 && tag != 0xFFFE) Refuse(address, "compressed (format tag " + std::to_string(tag) + "), not PCM");
  // The rate sits at offset 4, after the two-byte tag and the two-byte channel count.
  if (Le32(fmt.data() + 4) == 0) Refuse(address, "sample rate 0");
}

// The chunk walk libsndfile is lenient about: a data chunk that claims more
// than the file holds is read short there, and would give a clip longer than
// its sound. Every chunk must fit; odd sizes are padded to even.
void CheckChunks(const std::string& address, std::string_view bytes) {
  if (bytes.size() < 12) Refuse(address, "truncated before the RIFF header ends");
  if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") Refuse(address, "not a RIFF WAVE file");
  bool fmt = false;
  bool data = false;
  std::size_t at = 12;
  // A last chunk of odd size without its pad byte leaves `at` one past the end. The `<` ends the
  // loop then, so the unsigned subtraction below cannot wrap.
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) Refuse(address, "truncated inside a chunk header");
    const std::string_view id = bytes.substr(at, 4);
    // Held in 64 bits so that adding the pad byte to 0xFFFFFFFF cannot wrap to 0.
    const std::uint64_t size = Le32(bytes.data() + at + 4);
    at += 8;
    // Compared with what is left rather than as `at + size`, which keeps the sum from overflowing.
    // `at` is at most the file size here, since eight header bytes were just found.
    if (size > bytes.size() - at) {
      Refuse(address, id == "data" ? "data runs past the end of the file"
                                   : "chunk '" + std::string(id) + "' runs past the end of the file");
    }
    if (id == "fmt ") {
      fmt = true;
      CheckFormat(address, bytes.substr(at, size));
    }
    if (id == "data") data = true;
    // A chunk of 5 bytes advances by 6, one of 4 by 4.
    at += size + (size & 1);
  }
  if (!fmt) Refuse(address, "no 'fmt ' chunk");
  if (!data) Refuse(address, "no 'data' chunk");
}

// libsndfile's virtual I/O over the caller's bytes.
struct Memory {
  const char* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t Length(void* user) { return static_cast<Memory*>(user)->size; }
// SEEK_SET is the case where `to` stays the plain offset. With 100 bytes, SEEK_END and -10 lead to
// 90. The end itself is a valid position; anything outside gives -1 and leaves the position alone.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Memory*>(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to = m->pos + offset;
  if (whence == SEEK_END) to = m->size + offset;
  if (to < 0 || to > m->size) return -1;
  m->pos = to;
  return m->pos;
}
// Shortens a request to the bytes left, so a read across the end returns fewer than asked and one
// at the end returns 0.
sf_count_t ReadBytes(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<Memory*>(user);
  const sf_count_t n = count < m->size - m->pos ? count : m->size - m->pos;
  if (n <= 0) return 0;
  std::memcpy(out, m->data + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
// Fills the slot in the callback table; the file is opened for reading only.
sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Memory*>(user)->pos; }

// The folder goes first, so that a dot in a folder name is not taken for the extension:
// "sfx/v1.2/hit" gives "hit". Only the last extension is cut: "a/b.c.wav" gives "b.c".
std::string NameOf(const std::string& address) {
  std::string_view name = address;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, int samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels = channels;
  clip->frequency = frequency;
  clip->samples = samples;
  // Samples are frames, counted once for all channels, so the channel count plays no part: 22050
  // at 44100 Hz last 0.5 s.
  clip->length = frequency > 0 ? static_cast<float>(static_cast<double>(samples) / frequency) : 0.0f;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Read(const std::string& address, const std::string& bytes) {
  CheckChunks(address, bytes);
  // libsndfile keeps the pointer to this local, so the handle must be closed before the function
  // returns.
  Memory memory{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
  SF_VIRTUAL_IO io{&Length, &Seek, &ReadBytes, &WriteBytes, &Tell};
  // libsndfile expects the format field to be zero when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  // With no handle to ask, a null argument fetches the error of the failed open.
  if (file == nullptr) Refuse(address, std::string("refused by the WAV reader: ") + sf_strerror(nullptr));
  // `info` is already filled in. Closing before the checks means that a refusal below cannot leak
  // the handle.
  sf_close(file);
  if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) Refuse(address, "not a RIFF WAVE file");
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  if (subtype != SF_FORMAT_PCM_U8 && subtype != SF_FORMAT_PCM_16) Refuse(address, "not 8- or 16-bit PCM");
  if (info.channels != 1 && info.channels != 2) Refuse(address, "not 1 or 2 channels");
  if (info.samplerate <= 0) Refuse(address, "sample rate 0");
  // libsndfile counts frames in 64 bits and the clip in an int; without this bound the cast below
  // could change the number.
  if (info.frames > INT32_MAX) Refuse(address, "too many sample frames");
  return Create(NameOf(address), info.channels, info.samplerate, static_cast<int>(info.frames));
}

}  // namespace platform::engine
