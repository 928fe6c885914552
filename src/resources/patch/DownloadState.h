// Where one download stands; shared by the patch downloads and the URL cache.
#pragma once

#include <cstdint>

namespace res::patch {

enum class DownloadState : std::int32_t { Unknown = 0, UnDownload = 1, Donwloading = 2, Downloaded = 3, DownloadErr = 4 };

}  // namespace res::patch
