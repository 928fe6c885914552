// What a player would hear, as a record a test reads instead of a speaker:
// per frame (number and unscaled time since the last Clear), in order, clip loads and their
// answers, the sound events a manager receives, every play, one-shot, stop,
// pause and resume of an audio source (with its object's path, clip, mixer
// group, volume, mute and loop), voice ends and music level switches. No
// instance ids or addresses enter it, so two runs of the same frames write
// the same bytes. Process-wide static state; main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::engine {

class GameObject;

class AudioJournal {
 public:
  enum class Kind { Load, Post, Refused, Play, OneShot, Stop, Pause, Resume, End, Music };

  // Recording is on from the start; off, nothing is kept (and nothing is
  // allocated), for runs that measure the sound path itself.
  static void SetRecording(bool on);
  static bool recording();

  // One entry of the current frame; `loop` marks the start of a looping play.
  static void Record(Kind kind, std::string text, bool loop = false);
  // Forgets every entry; frame numbers and times then count from here, so
  // that a record begun at the same point of two runs reads the same.
  static void Clear();

  static std::size_t Count(Kind kind);
  // Plays that started a looping voice.
  static std::size_t LoopCount();
  static std::string Text();
  // Writes Text() to the file; false, with an error entry, when it cannot.
  static bool Write(const std::string& path);

  // The object's path from its root ("Root/Child/Leaf"); "" for none.
  static std::string PathOf(const GameObject* object);
  static std::string_view KindName(Kind kind);
};

}  // namespace platform::engine
