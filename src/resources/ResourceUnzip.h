// The first-run copy of the built-in plain files. After an install or a change
// of the application's version it copies the files the built-in list
// "filelist.txt" names from the built-in content folder (below "Android/") to
// the persistent data folder, keeps what is already there and current, and
// records what it holds in its own copy of the list (the stored list) and the
// version it unpacked in "appver.txt". Bundles (".ab") stay where they lie.
//
// A copy run reads the built-in list through a web request, then the stored
// list, rewrites the stored list with the entries it keeps, and copies the
// rest in batches of 64 files, each batch a routine of pool 1 (at most 64 in
// flight), appending a line for every file received and written. Each handled
// file raises boot progress (event 6) with weight 0 and a fraction up to 0.3.
// "appver.txt" is written only when every copy of the run succeeded, so a run
// that failed is repeated, for what is missing, at the next start. When done
// the copier destroys its own scene object. Destroying it earlier ends its
// routines (pool 1's too) at their next step. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/data/TypeKey.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/tasks/Routine.h"
#include "resources/FileWriter.h"

namespace res {

struct ResourceCell {
  std::string path;
  std::string md5;
  std::int64_t size = 0;
  std::string version;
  std::uint32_t crc = 0;
};

// Entries by path in the order they were first added; a later add of the same
// path takes its values and keeps its place.
class ResourceCellMap {
 public:
  // The replaced cell, when the path was there.
  const ResourceCell* Find(const std::string& path) const;
  // Keyed by the cell's path; returns the earlier size of the path (0 when new).
  std::int64_t Set(ResourceCell cell);
  std::size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  void clear();
  const std::vector<ResourceCell>& cells() const { return cells_; }

 private:
  std::vector<ResourceCell> cells_;
  std::unordered_map<std::string, std::size_t> index_;
};

class ResourceUnzip : public fw::CoroutineBehaviour {
 public:
  static constexpr char DEF_SEPARATOR[] = " ";
  // The routine pool of the batches and its room.
  static constexpr std::int32_t kCopyPoolId = 1;
  static constexpr std::int32_t kBatchSize = 64;

  struct SINGLE_RES_INFO {
    std::string CurPath;
    ResourceCell CurCell;
  };

  ResourceUnzip();
  ~ResourceUnzip() override;

  void Init(std::function<void()> unzipComplete);
  bool IsFirstInstall() const;
  // The first-install flag as it stands now and later, readable after the
  // copier is gone.
  std::shared_ptr<const bool> FirstInstallFlag() const;

  // "appver.txt" trimmed; "" (and the first-install flag) when missing.
  std::string VERSION_LOCAL();
  // Replaces "appver.txt" with `version` (no byte-order mark, no line end).
  void VERSION_LOCAL(const std::string& version);
  static std::string VERSION_APK();
  bool NeedReadFileList();
  static void DeleteOldFiles();
  static void DeleteDownloadFiles();

  // A list line: path, checksum text, size and an optional CRC, split at runs
  // of spaces. Fewer than three pieces give a cell without a path. Raises
  // std::invalid_argument for a size or CRC that is not a number, and for a
  // path that is absolute or climbs with "..".
  static ResourceCell __createCell(std::string_view line);
  static std::string __createStringInfo(const std::string& path, const ResourceCell& cell);

  // The copy run's state, shared with its routines, which outlive nothing of
  // the component: they stop once the component is gone.
  struct Run;
  // Tests: what the run took in.
  const ResourceCellMap& streamingPathCells() const;
  const ResourceCellMap& persistentPathCells() const;
  float totalSize() const;
  float currSize() const;

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<Run> run_;
};

}  // namespace res

FW_TYPE_KEY(res::ResourceUnzip, "ResourceUnzip");
