/*
 * Prepares the place a save will write to. FollowLinks resolves the path to the file behind its
 * links; RemoveDeadSavesTemps then expects that resolved path, since it searches the target's own
 * folder for leftovers named after it. Clearing leftovers is best effort and reports no failure.
 */
#include "save_target.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The link's text, or "" when `path` is no link.
std::string LinkText(const std::string& path) {
  std::string text(PATH_MAX, '\0');
  ssize_t n = readlink(path.c_str(), text.data(), text.size());
  // readlink does not report a cut text, so one that fills the buffer is not used.
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return "";
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// The writer's id in "NAME.ID.new", or 0 when `entry` is no temporary file of NAME.
pid_t TempWriter(std::string_view entry, const std::string& name) {
  constexpr std::string_view kSuffix = ".new";
  if (!entry.starts_with(name + ".") || !entry.ends_with(kSuffix)) return 0;
  // For c.tavro.12.new beside c.tavro this leaves 12. For c.tavro.new the count wraps round to the
  // largest size, substr yields "new", and the digit check rejects it.
  std::string_view digits = entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kSuffix.size());
  // Ten digits are enough for INT_MAX and cannot overflow the long long below.
  if (digits.empty() || digits.size() > 10) return 0;
  long long id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id > 0 && id <= INT_MAX ? static_cast<pid_t>(id) : 0;
}

// A process that may be signalled, or that exists under another user, runs.
bool Runs(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

bool FollowLinks(const std::string& hostPath, std::string* target, std::string* error) {
  std::string path = hostPath;
  // The last pass only checks where the 40th link led, so a chain of exactly 40 links is still
  // accepted.
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::string text = LinkText(path);
    // A path that does not exist also ends the chain, so the target may be a file yet to be made.
    if (text.empty()) {
      *target = path;
      return true;
    }
    path = text.front() == '/' ? text : FolderOf(path) + "/" + text;
  }
  *error = "cannot write " + hostPath + ": it is a link in a chain of more than " +
           std::to_string(kMaxLinks) + " links, a loop; make it name a file";
  return false;
}

void RemoveDeadSavesTemps(const std::string& target) {
  std::string folder = FolderOf(target);
  std::string name = NameOf(target);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    pid_t writer = TempWriter(entry->d_name, name);
    // Zero must be ruled out before Runs, as kill would take it for the caller's process group. If
    // a dead writer's id is in use again, its file stays.
    if (writer == 0 || writer == getpid() || Runs(writer)) continue;
    struct stat info;
    std::string temp = folder + "/" + entry->d_name;
    // lstat looks at the entry itself, so a link to a folder is removed as a link and the folder
    // is left alone.
    if (lstat(temp.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(temp.c_str());
  }
  closedir(dir);
}
