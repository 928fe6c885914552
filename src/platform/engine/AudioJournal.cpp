/*
 * Keeps one process-wide list of sound entries and renders it as text grouped by frame. Each entry
 * is stamped relative to a baseline that Clear moves to the present, so clearing drops the entries
 * and restarts the clock together. Counting, rendering and writing only read the list, and still
 * work while recording is off.
 */
#include "platform/engine/AudioJournal.h"

#include <fstream>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

struct Entry {
  int frame;
  float time;
  AudioJournal::Kind kind;
  bool loop;
  std::string text;
};

struct State {
  bool recording = true;
  int baseFrame = 0;
  double baseTime = 0;
  std::vector<Entry> entries;
};

// Built on first use, so a call made during static initialisation finds it ready.
State& Journal() {
  static State state;
  return state;
}

}  // namespace

void AudioJournal::SetRecording(bool on) { Journal().recording = on; }
bool AudioJournal::recording() { return Journal().recording; }

void AudioJournal::Record(Kind kind, std::string text, bool loop) {
  State& state = Journal();
  // The caller has already built `text` by now; callers that want to spare that work ask
  // recording() first.
  if (!state.recording) return;
  // With the baseline at frame 100, an entry made in frame 130 is stamped 30. The time is
  // subtracted in double and only the difference is narrowed.
  state.entries.push_back({Time::frameCount() - state.baseFrame,
                           static_cast<float>(static_cast<double>(Time::unscaledTime()) - state.baseTime), kind, loop,
                           std::move(text)});
}

void AudioJournal::Clear() {
  State& state = Journal();
  state.entries.clear();
  state.baseFrame = Time::frameCount();
  state.baseTime = Time::unscaledTime();
}

std::size_t AudioJournal::Count(Kind kind) {
  std::size_t n = 0;
  for (const Entry& e : Journal().entries) n += e.kind == kind;
  return n;
}

std::size_t AudioJournal::LoopCount() {
  std::size_t n = 0;
  for (const Entry& e : Journal().entries) n += e.kind == Kind::Play && e.loop;
  return n;
}

std::string_view AudioJournal::KindName(Kind kind) {
  switch (kind) {
    case Kind::Load: return "load";
    case Kind::Post: return "post";
    case Kind::Refused: return "refused";
    case Kind::Play: return "play";
    case Kind::OneShot: return "oneshot";
    case Kind::Stop: return "stop";
    case Kind::Pause: return "pause";
    case Kind::Resume: return "resume";
    case Kind::End: return "end";
    case Kind::Music: return "music";
  }
  // Reached only by a value outside the enumerators, which a cast from int can produce.
  return "?";
}

std::string AudioJournal::Text() {
  std::string out;
  int frame = -1;
  for (const Entry& e : Journal().entries) {
    // Entries of frames 3, 3 and 5 get two headings. The empty test gives the first entry its
    // heading even if its frame equals the starting -1.
    if (e.frame != frame || out.empty()) {
      frame = e.frame;
      out += "frame " + std::to_string(e.frame) + " t=" + ShortestNumber(e.time) + "\n";
    }
    out += "  ";
    out += KindName(e.kind);
    out += ' ';
    out += e.text;
    out += '\n';
  }
  return out;
}

bool AudioJournal::Write(const std::string& path) {
  // Binary mode keeps line ends as written on every platform; an existing file is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string text = Text();
  file << text;
  // A failed open leaves the stream failed and the insertion does nothing, so this one test covers
  // both.
  if (!file) {
    Debug::LogError("AudioJournal.Write: cannot write " + path);
    return false;
  }
  return true;
}

std::string AudioJournal::PathOf(const GameObject* object) {
  if (object == nullptr) return {};
  // Collected from the object up to its root, then joined backwards to read from the root down.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = object; o; o = o->parent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}

}  // namespace platform::engine
