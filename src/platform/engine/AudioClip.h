// A sound asset as the stand-in knows it: its name, length, channel count,
// sample rate and sample frames. Nothing is heard, so the sound data itself
// is checked when read but not kept. Shared by whoever holds it (sound maps,
// sources, players); immutable after loading. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace platform::engine {

class AudioClip final : public Object {
 public:
  // Length in seconds: samples / frequency.
  float length = 0;
  int channels = 0;
  int frequency = 0;
  int samples = 0;

  // A clip of that name and form; length follows from the frequency (0 for
  // a frequency of 0 or less).
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, int samples);
  // The clip of a WAV file's bytes, named after the file without folder and
  // extension: PCM, 8 or 16 bits, 1 or 2 channels. Anything else raises
  // std::runtime_error naming the address and what is wrong.
  static std::shared_ptr<AudioClip> Read(const std::string& address, const std::string& bytes);
};

}  // namespace platform::engine
