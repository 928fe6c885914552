// Whole-file replacement that never leaves a torn file: the data goes to a
// temporary file of a fresh name beside the target, is flushed to the disk, and is then renamed
// over the target, so a reader sees the old content or the new, never a part.
// Tests can make one write stop at a chosen point, as if the process died there.
// Main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace app {

// The file could not be written; the target is unchanged.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised where an interrupted write stops; nothing is cleaned up, as after a crash.
class SimulatedCrash : public std::exception {
 public:
  const char* what() const noexcept override { return "simulated crash"; }
};

struct WriteInterruption {
  enum class Stage { WritingTemp, BeforeRename, AfterRename };
  Stage stage = Stage::WritingTemp;
  // With WritingTemp: how many bytes reach the temporary file.
  size_t bytes = 0;
};

class AtomicFile {
 public:
  // The temporary file's name: the target's followed by this, a dot and a
  // number not in use.
  static constexpr std::string_view kTempSuffix = ".tmp";

  // Replaces `path` with `data`; creates the folder when missing. Raises FileWriteError.
  static void Write(const std::filesystem::path& path, std::string_view data);

  // The next Write stops at the point given (once).
  static void InterruptNextWrite(std::optional<WriteInterruption> interruption);
};

}  // namespace app
