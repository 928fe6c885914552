// Fuzz target of the archive readers: the in-memory first entry, extraction
// from memory and extraction from a file, all into a scratch folder. Aborts
// when anything lands beside the target folder, the mark of an entry that
// escaped it. Built as the libFuzzer target with clang, and run over the seed
// corpus by the regression driver with any compiler.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "resources/qorUtil.h"

namespace {

namespace fs = std::filesystem;

// <temp>/unzip_fuzz_<pid>/ holds the archive file and the folder "box", whose
// only child is the target "out" while nothing escapes.
struct Scratch {
  Scratch() : root(fs::temp_directory_path() / ("unzip_fuzz_" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "box");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fs::temp_directory_path() / ("unzip_fuzz_" + std::to_string(::getpid())), ignored);
    });
  }
  fs::path root;
  fs::path Box() const { return root / "box"; }
  fs::path Out() const { return root / "box" / "out"; }
  fs::path Archive() const { return root / "input.zip"; }
};

void RequireNothingEscaped(const Scratch& scratch) {
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Box())) {
    if (entry.path().filename() != "out") {
      std::fprintf(stderr, "an entry escaped the target folder: %s\n", entry.path().c_str());
      std::abort();
    }
  }
  fs::remove_all(scratch.Out());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  const qor::qorUtil::Bytes bytes(data, data + size);

  qor::qorUtil::UnZip(bytes);

  try {
    // The password of the encrypted seed, so that decryption is fuzzed too.
    qor::qorUtil::UnZipBytes(bytes, scratch.Out().string(), "pw", true);
  } catch (const std::exception&) {
    // Refusals and bad data are expected answers to random input.
  }
  RequireNothingEscaped(scratch);

  if (std::FILE* file = std::fopen(scratch.Archive().c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    qor::qorUtil::UnZip(scratch.Archive().string(), scratch.Out().string(), "", true);
    RequireNothingEscaped(scratch);
  }
  return 0;
}
