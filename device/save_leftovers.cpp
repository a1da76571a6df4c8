#include "save_leftovers.h"

#include "device_path.h"
#include "name_case.h"
#include "utf16.h"

namespace {

// A path as the file system tells paths apart: whatever its separators and its
// case, so that a file made as "\WINDOWS\TAVRO.TAVRO.7.new" is the one renamed
// away as "\windows\tavro.tavro.7.new".
std::u16string Key(const std::u16string& path) {
  std::string relative;
  return FoldName(MapDevicePath(path, relative) ? ToUtf16(relative) : path);
}

// Whether a path's key is named as a save of program `pid` names its temporary
// file.
bool IsSaveTemporary(const std::u16string& key, int pid) {
  std::u16string tail = FoldName(ToUtf16("." + std::to_string(pid) + ".new"));
  return key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void SaveLeftovers::Opened(int pid, const std::u16string& path) {
  std::u16string key = Key(path);
  if (!IsSaveTemporary(key, pid)) return;
  std::map<std::u16string, std::u16string>& paths = open_[pid];
  if (paths.size() < kMaxPerProgram) paths.emplace(std::move(key), path);
}

void SaveLeftovers::Gone(int pid, const std::u16string& path) {
  auto it = open_.find(pid);
  if (it == open_.end()) return;
  it->second.erase(Key(path));
  if (it->second.empty()) open_.erase(it);
}

std::vector<std::u16string> SaveLeftovers::Ended(int pid) {
  auto it = open_.find(pid);
  if (it == open_.end()) return {};
  std::vector<std::u16string> left;
  for (const auto& [key, path] : it->second) left.push_back(path);
  open_.erase(it);
  return left;
}
