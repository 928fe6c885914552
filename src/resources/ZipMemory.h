// Lets the zip library read an archive that lies in memory. The buffer must
// outlive the handle opened over it.
#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <vector>

namespace qor::detail {

// An open archive over `data`, or null when it is not a readable zip archive.
unzFile OpenMemoryZip(const std::vector<std::uint8_t>& data);

}  // namespace qor::detail
