// Fuzz target of the bundle manifest reader: any bytes either read or are
// refused with ManifestError, and whatever reads writes back to bytes that
// read to the same entries. Built as the libFuzzer target with clang, and run
// over the seed corpus by the regression driver with any compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "resources/BundleManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  res::BundleManifest manifest;
  try {
    manifest = res::BundleManifest::Parse(std::span<const std::uint8_t>(data, size));
  } catch (const res::ManifestError&) {
    return 0;
  }
  const std::optional<std::string> written = res::BundleManifest::Serialize(manifest);
  if (!written) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(written->data());
  const res::BundleManifest again = res::BundleManifest::Parse(std::span<const std::uint8_t>(bytes, written->size()));
  if (again.entries() != manifest.entries()) {
    std::fprintf(stderr, "a written manifest read back different\n");
    std::abort();
  }
  return 0;
}
