/*
 * Remembers, for each program, the save files it has opened but not yet renamed or deleted, and
 * gives up the list once when the program ends.
 */
#include "save_leftovers.h"

#include "utf16.h"

namespace {

// Whether `path` is named as a save of program `pid` names its temporary file.
bool IsSaveTemporary(const std::u16string& path, int pid) {
  // For pid 42 the ending is ".42.new", so "a.ini.42.new" matches, while a bare ".42.new" or
  // another pid's file does not.
  std::u16string tail = ToUtf16("." + std::to_string(pid) + ".new");
  return path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void SaveLeftovers::Opened(int pid, const std::u16string& path) {
  if (!IsSaveTemporary(path, pid)) return;
  std::set<std::u16string>& paths = open_[pid];
  if (paths.size() < kMaxPerProgram) paths.insert(path);
}

void SaveLeftovers::Gone(int pid, const std::u16string& path) {
  auto it = open_.find(pid);
  if (it == open_.end()) return;
  it->second.erase(path);
  if (it->second.empty()) open_.erase(it);
}

std::vector<std::u16string> SaveLeftovers::Ended(int pid) {
  auto it = open_.find(pid);
  if (it == open_.end()) return {};
  std::vector<std::u16string> left(it->second.begin(), it->second.end());
  open_.erase(it);
  return left;
}
