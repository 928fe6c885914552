// What the vendor-SDK stand-ins share: each keeps the calls made to it, in
// order, as JSON records in memory and, once the host names a folder, also as
// JSON lines in "<folder>/<name>.jsonl". Nothing leaves the machine. Records
// never hold a secret in the clear: the stand-ins mark that one was given.
// Safe from any thread.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform::sdk {

// The folder every stand-in writes its lines to; "" (the start) keeps them in
// memory only. The client names "<persistent>/sdk/".
void SetRecordFolder(std::string folder);
std::string RecordFolder();

class CallRecorder {
 public:
  explicit CallRecorder(std::string name) : name_(std::move(name)) {}

  // Appends the record; a line that cannot be written is dropped with the
  // file, the memory keeps it.
  void Record(nlohmann::ordered_json call);
  std::vector<nlohmann::ordered_json> Calls() const;
  // Forgets the memory's records (the file keeps its lines).
  void Clear();

 private:
  std::string name_;
  mutable std::mutex mutex_;
  std::vector<nlohmann::ordered_json> calls_;
};

}  // namespace platform::sdk
