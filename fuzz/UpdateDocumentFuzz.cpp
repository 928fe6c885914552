// Fuzz target of what the content update reads from its server: the remote
// catalog (read whole or refused with CatalogError, never more) and the two
// update documents (an object's members taken or none). A catalog that reads
// reads again to the same number of entries. Built as the libFuzzer target
// with clang, and run over the seed corpus by the regression driver with any
// compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/content/Catalog.h"
#include "resources/LoadUIUpdatePrefab.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::size_t entries = platform::content::Catalog::CheckRemoteCatalog(text);
    if (platform::content::Catalog::CheckRemoteCatalog(text) != entries) Fail("a catalog read twice differs");
  } catch (const platform::content::CatalogError&) {
  }
  if (const auto doc = res::LoadUIUpdatePrefab::ReadCatalogDocument(text); doc && doc->OnlineData) {
    // What is handed to the scripts is itself one JSON object.
    if (!res::LoadUIUpdatePrefab::ReadCatalogDocument(*doc->OnlineData)) Fail("online data is no object");
  }
  res::LoadUIUpdatePrefab::ReadInstallDocument(text);
  return 0;
}
