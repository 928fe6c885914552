/*
 * Pure string helpers for paths, plus a few calls that ask the file system for the working folder,
 * the temporary folder or a new file. The name and extension functions are built on two private
 * finders, NameStart and ExtensionDot, which see only "/" as a separator and do no conversion
 * themselves. Functions that build a path or take its folder pass the result through ToLinuxPath,
 * so backslashes come out as "/".
 */
#include "resources/LinuxPath.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace res {
namespace {

namespace fs = std::filesystem;

// Where the file name starts: after the last separator.
size_t NameStart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The dot of the extension, npos for none.
size_t ExtensionDot(const std::string& path) {
  size_t dot = path.find_last_of('.');
  // A dot in a folder name is no extension: in "a.b/c" the dot is at 1 and the name starts at 4,
  // so the answer is npos.
  if (dot == std::string::npos || dot < NameStart(path)) return std::string::npos;
  return dot;
}

}  // namespace

std::string LinuxPath::ToLinuxPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string LinuxPath::Combine(const std::string& path1, const std::string& path2) {
  // An empty path2 adds nothing, not even a separator, so "a" and "" give "a".
  if (path2.empty()) return ToLinuxPath(path1);
  if (path1.empty() || IsPathRooted(path2)) return ToLinuxPath(path2);
  const char last = path1.back();
  if (last == '/' || last == '\\') return ToLinuxPath(path1 + path2);
  return ToLinuxPath(path1 + "/" + path2);
}

std::string LinuxPath::GetDirectoryName(const std::string& path) {
  std::string slashed = ToLinuxPath(path);
  size_t slash = slashed.find_last_of('/');
  if (slash == std::string::npos) return {};
  // The only separator is the leading one, so "/a" gives "/", while the root itself has no parent
  // and gives "".
  if (slash == 0) return slashed == "/" ? std::string() : "/";
  return ToLinuxPath(slashed.substr(0, slash));
}

std::string LinuxPath::GetFullPath(const std::string& path) {
  std::string full = fs::absolute(path).lexically_normal().string();
  // Normalizing "/x/a/.." leaves "/x/"; the added separator is dropped unless the caller's path
  // ended with one. The size test keeps the root "/" whole.
  if (full.size() > 1 && full.back() == '/' && !path.empty() && path.back() != '/') full.pop_back();
  return ToLinuxPath(full);
}

std::string LinuxPath::GetPathRoot(const std::string& path) { return ToLinuxPath(IsPathRooted(path) ? "/" : ""); }

std::string LinuxPath::GetTempPath() {
  std::string temp = fs::temp_directory_path().string();
  if (temp.empty() || temp.back() != '/') temp += '/';
  return ToLinuxPath(temp);
}

std::string LinuxPath::ChangeExtension(const std::string& path, const std::optional<std::string>& extension) {
  if (path.empty()) return path;
  // With no extension the finder answers npos, the largest size_t, so min picks the whole length
  // and nothing is cut.
  std::string stem = path.substr(0, std::min(path.size(), ExtensionDot(path)));
  if (!extension) return stem;
  if (extension->empty() || extension->front() != '.') stem += '.';
  return stem + *extension;
}

std::string LinuxPath::GetExtension(const std::string& path) {
  size_t dot = ExtensionDot(path);
  // A trailing dot counts as no extension, so "a." gives "" and HasExtension is false for it.
  if (dot == std::string::npos || dot + 1 == path.size()) return {};
  return path.substr(dot);
}

std::string LinuxPath::GetFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string LinuxPath::GetFileNameWithoutExtension(const std::string& path) {
  std::string name = GetFileName(path);
  return name.substr(0, std::min(name.size(), ExtensionDot(name)));
}

std::vector<char> LinuxPath::GetInvalidFileNameChars() { return {'\0', '/'}; }

std::vector<char> LinuxPath::GetInvalidPathChars() { return {'\0'}; }

std::string LinuxPath::GetRandomFileName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // Both bounds are inclusive. The array holds 36 characters and a terminator, so 37 - 2 = 35 is
  // the last usable index.
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  std::string name(12, '.');
  for (size_t i = 0; i < name.size(); ++i) {
    // Index 8 keeps the dot the string was filled with.
    if (i != 8) name[i] = kChars[pick(random)];
  }
  return name;
}

std::string LinuxPath::GetTempFileName() {
  std::string pattern = GetTempPath() + "tmpXXXXXX.tmp";
  // mkstemps creates the file and writes the chosen name over the six X's in place, so pattern is
  // the real path afterwards. The 4 is the length of ".tmp", which must stay behind the X's.
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) {
    throw fs::filesystem_error("GetTempFileName", pattern, std::error_code(errno, std::generic_category()));
  }
  ::close(fd);
  // Just the descriptor is closed; the empty file stays on disk and deleting it is up to the
  // caller.
  return pattern;
}

bool LinuxPath::HasExtension(const std::string& path) { return !GetExtension(path).empty(); }

bool LinuxPath::IsPathRooted(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::optional<std::string> LinuxPath::ToPath(const std::optional<std::string>& strPath) {
  if (!strPath || strPath->empty()) return strPath;
  const char last = strPath->back();
  if (last == '/' || last == '\\') return strPath;
  return *strPath + "/";
}

}  // namespace res
