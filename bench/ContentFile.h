// A sample content file's `data`, read as the battle host reads it; a file
// that does not read stops the benchmark. The including target defines
// CLIENT_CONTENT_DIR.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "framework/data/AssetReader.h"
#include "resources/ScriptableContent.h"

namespace bench {

template <class T>
T ReadContent(const std::string& address) {
  const std::string path = std::string(CLIENT_CONTENT_DIR) + "/" + address;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  res::ScriptableContent<T> content;
  if (!in || !fw::AssetReader::ReadRecord(address, text.str(), content)) throw std::runtime_error(path + " does not read");
  return content.data;
}

}  // namespace bench
