// Whole-file reads and writes for the compression utilities, raising
// std::filesystem::filesystem_error (with the OS's reason) on any failure.
// Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::detail {

// A filesystem_error for `path` carrying the current errno.
std::filesystem::filesystem_error FileError(const std::string& what, const std::filesystem::path& path);

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Creates the file's folder when missing, then the file (emptying an old one),
// writes `data`, flushes and closes it.
void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data);

}  // namespace qor::detail
