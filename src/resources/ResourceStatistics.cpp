/*
 * Keeps two lists of loaded names, one for assets and one for UI, in memory between a read at Init
 * and a write by LocalWriteToDisk. A list is active only if its file already existed when read;
 * otherwise its opened flag stays false and both recording and writing do nothing. Init must
 * therefore come first.
 */
#include "resources/ResourceStatistics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "resources/ResourceEvents.h"

namespace res {
namespace {

constexpr std::size_t kListRoom = 512;

std::string ListPath(const char* fileName) {
  return platform::engine::Application::persistentDataPath() + "/" + "Android" + "/" + fileName;
}

// An existing empty file still switches recording on. An unreadable one throws with opened left
// false.
void ReadList(const char* fileName, bool& opened, std::vector<std::string>& list, std::string& savePath) {
  const std::string path = ListPath(fileName);
  opened = false;
  list.clear();
  list.reserve(kListRoom);
  if (std::filesystem::exists(path)) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the load list " + path);
    opened = true;
    for (std::string line; std::getline(in, line);) {
      // Binary mode keeps the carriage return of a CRLF line; left in, the name would never match
      // in Record.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      list.push_back(std::move(line));
    }
  }
  savePath = path;
}

void Record(bool opened, std::vector<std::string>& list, const std::string& name) {
  // Names stay unique in order of first load: a, b, a is kept as a, b.
  if (!opened || std::find(list.begin(), list.end(), name) != list.end()) return;
  list.push_back(name);
}

void WriteList(bool opened, const std::vector<std::string>& list, const std::string& path) {
  if (!opened || list.empty()) return;
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& name : list) out << name << '\n';
  // Closing flushes what is buffered, so the check below also catches a write that fails only
  // then.
  out.close();
  if (!out) throw std::runtime_error("cannot write the load list " + path);
}

}  // namespace

void ResourceStatistics::Init() {
  // Both reads come before the handlers, so a read that throws leaves none registered.
  InitAb();
  InitUI();
  ResourceEvents<std::string>::AddMessageHandler(EventType::ResourceStatistics_Load, &ResourceStatistics::LoadAsset);
  ResourceEvents<std::string>::AddMessageHandler(EventType::ResourceStatistics_UI, &ResourceStatistics::LoadUI);
}

void ResourceStatistics::InitAb() { ReadList(FILE_NAME, ab_opened, ab_loadedAsset, ab_savePath); }

void ResourceStatistics::InitUI() { ReadList(UI_NAME, ui_opened, ui_loadedAsset, ui_savePath); }

void ResourceStatistics::AbLocalLoadAsset(const std::string& name) { Record(ab_opened, ab_loadedAsset, name); }

void ResourceStatistics::UILocalLoadAsset(const std::string& name) { Record(ui_opened, ui_loadedAsset, name); }

void ResourceStatistics::LocalWriteToDisk() {
  WriteList(ab_opened, ab_loadedAsset, ab_savePath);
  WriteList(ui_opened, ui_loadedAsset, ui_savePath);
}

}  // namespace res
