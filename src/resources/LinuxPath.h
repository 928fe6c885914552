// Path operations of the platform whose results use "/" as the only separator
// (the utility layer lists files with them), and a few passed through as the
// platform has them. Stateless; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace res {

class LinuxPath {
 public:
  static constexpr char AltDirectorySeparatorChar = '/';
  static constexpr char DirectorySeparatorChar = '/';
  static constexpr char VolumeSeparatorChar = '/';
  // Not the platform's list separator.
  static constexpr const char* PathSeparator = "/";

  static std::string ToLinuxPath(std::string path);

  // path2 when it is rooted or path1 is empty; else the two joined by one "/".
  static std::string Combine(const std::string& path1, const std::string& path2);
  // The part before the last separator ("" when there is none; "/" for a
  // name directly below the root).
  static std::string GetDirectoryName(const std::string& path);
  // Absolute, with "." and ".." segments resolved.
  static std::string GetFullPath(const std::string& path);
  // "/" for a rooted path, else "".
  static std::string GetPathRoot(const std::string& path);
  // The system's temporary folder, ending with "/".
  static std::string GetTempPath();

  // None removes the extension with its dot; an extension without a leading
  // dot gets one.
  static std::string ChangeExtension(const std::string& path, const std::optional<std::string>& extension);
  // From the last dot of the file name on; "" for none or a trailing dot.
  static std::string GetExtension(const std::string& path);
  static std::string GetFileName(const std::string& path);
  static std::string GetFileNameWithoutExtension(const std::string& path);
  static std::vector<char> GetInvalidFileNameChars();
  static std::vector<char> GetInvalidPathChars();
  // Eight letters or digits, a dot and three more; nothing is created.
  static std::string GetRandomFileName();
  // Creates an empty file of a new name in the temporary folder and answers its
  // path; raises std::filesystem::filesystem_error when it cannot.
  static std::string GetTempFileName();
  static bool HasExtension(const std::string& path);
  static bool IsPathRooted(const std::string& path);

  // strPath + "/" unless it already ends with "/" or a backslash; none stays
  // none and "" stays "".
  static std::optional<std::string> ToPath(const std::optional<std::string>& strPath);
};

}  // namespace res
