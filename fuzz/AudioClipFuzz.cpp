// Fuzz target of the sound clip reader (our chunk checks over libsndfile):
// any bytes read as a WAV file give a clip whose form is one the client
// plays, or a refusal naming the file; never a crash. Built as the libFuzzer
// target with clang, and run over the seed corpus by the regression driver
// with any compiler.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/engine/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto clip = platform::engine::AudioClip::Read("Assets/Fuzz/clip.wav", bytes);
    if (!clip || (clip->channels != 1 && clip->channels != 2) || clip->frequency <= 0 || clip->samples < 0 ||
        clip->length < 0) {
      std::abort();
    }
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("\"Assets/Fuzz/clip.wav\"") == std::string::npos) std::abort();
  }
  return 0;
}
