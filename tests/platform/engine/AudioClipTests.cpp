// WAV files read from memory through the sound reader: the forms the client
// ships and the files it must refuse with the file's name and the reason.
#include "platform/engine/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::engine {
namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first as well: 22050, or 0x5622, becomes 22 56 00 00.
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The size field gives the body without its padding. An odd body gets one extra zero byte so that
// the next chunk starts at an even offset; a reader that ignores it would look for the next id one
// byte early.
std::string Chunk(const std::string& id, const std::string& body, bool pad = true) {
  std::string out = id;
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (pad && body.size() % 2) out += '\0';
  return out;
}

// The defaults describe a valid file of 441 frames, or 0.02 seconds, and a test changes just the
// fields it is about. Some cases fill it by position, so the order of the fields matters.
struct Wav {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::uint32_t frames = 441;
  std::string before;  // chunks ahead of "fmt "
  std::string after;   // chunks after "data"

  std::string Bytes() const {
    std::string fmt;
    Put16(fmt, tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    // Bytes per second, then bytes per frame: 44100 and 2 for the defaults.
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(fmt, bits);
    std::string samples(static_cast<std::size_t>(frames) * channels * bits / 8, '\x10');
    std::string body = "WAVE" + before + Chunk("fmt ", fmt) + Chunk("data", samples) + after;
    std::string out = "RIFF";
    // The RIFF size counts from "WAVE" on, without the 8 bytes before it. By default that is 4 +
    // 24 + 890 = 918, in a file of 926 bytes.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
  }
};

TEST(AudioClipRead, ReadsEachPcmFormTheClientShips) {
  struct Case {
    const char* what;
    Wav wav;
  };
  Wav odd;
  odd.bits = 8;
  // 221 frames of one byte each. The "LIST" chunk after them has 7 bytes, so it is padded too.
  odd.frames = 221;  // an odd data chunk, padded to even
  odd.after = Chunk("LIST", std::string("INFOabc", 7));
  Wav extras;
  extras.channels = 2;
  // The 5-byte body is padded to 6, so the reader has to skip the padding to find "fmt " at all.
  extras.before = Chunk("junk", std::string(5, 'j'));
  extras.after = Chunk("cue ", std::string(4, '\0'));
  const Case cases[] = {
      {"8-bit mono", Wav{1, 1, 22050, 8, 2205, "", ""}},
      {"16-bit mono", Wav{1, 1, 22050, 16, 2205, "", ""}},
      {"8-bit stereo", Wav{1, 2, 44100, 8, 4410, "", ""}},
      {"16-bit stereo", Wav{1, 2, 44100, 16, 44100, "", ""}},
      {"a padded odd chunk and a trailing one", odd},
      {"unknown chunks before and after", extras},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::Read("Assets/Sound/Hit_01.wav", c.wav.Bytes());
    ASSERT_TRUE(clip);
    // The clip is named after the file, without folder and extension.
    EXPECT_EQ(clip->name(), "Hit_01");
    EXPECT_EQ(clip->channels, c.wav.channels);
    EXPECT_EQ(clip->frequency, static_cast<int>(c.wav.rate));
    EXPECT_EQ(clip->samples, static_cast<int>(c.wav.frames));
    EXPECT_FLOAT_EQ(clip->length, static_cast<float>(c.wav.frames) / static_cast<float>(c.wav.rate));
  }
}

TEST(AudioClipRead, RefusesWhatIsNotPlainPcmNamingTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  const std::string good = Wav{}.Bytes();
  std::string pastEnd = good;
  // The data chunk still claims 882 bytes, but only 782 remain.
  pastEnd.resize(pastEnd.size() - 100);  // the data chunk claims more than is left
  Wav compressed;
  compressed.tag = 2;
  compressed.bits = 4;
  Wav rateZero;
  rateZero.rate = 0;
  Wav threeChannels;
  threeChannels.channels = 3;
  Wav twentyFour;
  twentyFour.bits = 24;
  std::string notRiff = good;
  notRiff.replace(0, 4, "RIFX");
  // The first cut ends before "WAVE"; the second keeps the 12-byte header and a chunk id but no
  // size. The "OggS" row is given its length of 14, because the literal's NULs would end it early,
  // and is thereby long enough to be judged by its id.
  const Case cases[] = {
      {"truncated inside the header", good.substr(0, 8), "truncated"},
      {"truncated inside a chunk header", good.substr(0, 16), "truncated"},
      {"not RIFF", notRiff, "not a RIFF WAVE file"},
      {"not RIFF: other bytes", std::string("OggS\0\0\0\0\0\0\0\0\0\0", 14), "not a RIFF WAVE file"},
      {"compressed", compressed.Bytes(), "compressed"},
      {"rate 0", rateZero.Bytes(), "sample rate 0"},
      {"data past the end", pastEnd, "data runs past the end"},
      {"three channels", threeChannels.Bytes(), ""},
      {"24-bit samples", twentyFour.Bytes(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AudioClip::Read("Assets/Sound/Bad.wav", c.bytes);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // The path must appear in quotes and in full, so that a refusal can be traced to its file.
      EXPECT_NE(message.find("\"Assets/Sound/Bad.wav\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace platform::engine
