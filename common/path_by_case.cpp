#include "path_by_case.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "name_case.h"
#include "path_beneath.h"
#include "utf16.h"

namespace {

// How a component is spelled in its folder.
enum class Spelling { Exact, Other, Missing, Several };

// The names of `folder` that are `name` whatever the case; `wanted` is `name`
// folded. A host name that is no UTF-8 is left out: no device path spells it but
// exactly (MapDevicePath gives UTF-8 alone).
std::vector<std::string> NamesLike(int folder, const std::u16string& wanted) {
  std::vector<std::string> names;
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    std::u16string wide = ToUtf16(name);
    if (wide.size() == wanted.size() && FoldName(wide) == wanted && ToUtf8(wide) == name)
      names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

Spelling Spell(int folder, const std::string& name, std::string& spelled, std::vector<std::string>& several) {
  struct stat info;
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return Spelling::Exact;
  // Anything but a missing name (a folder that cannot be read, say) is the call's
  // to report, spelled as given.
  if (errno != ENOENT) return Spelling::Missing;
  std::vector<std::string> names = NamesLike(folder, FoldName(ToUtf16(name)));
  if (names.empty()) return Spelling::Missing;
  if (names.size() > 1) {
    several = std::move(names);
    return Spelling::Several;
  }
  spelled = std::move(names.front());
  return Spelling::Other;
}

std::string Joined(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

}  // namespace

bool FindByCase(const std::string& root, std::string_view relative, std::string& found,
                std::vector<std::string>* clash) {
  found = relative;
  struct stat info;
  if (relative.empty() || ::fstatat(AT_FDCWD, (root + "/" + found).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
    return true;
  OwnedFd folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) return true;
  found.clear();
  while (!relative.empty()) {
    std::size_t slash = relative.find('/');
    std::string name(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    std::string spelled = name;
    std::vector<std::string> several;
    Spelling spelling = Spell(folder.fd, name, spelled, several);
    if (spelling == Spelling::Several) {
      if (clash != nullptr) {
        clash->clear();
        for (const std::string& s : several) clash->push_back(Joined(found, s));
      }
      found.clear();
      return false;
    }
    found = Joined(found, spelled);
    if (relative.empty()) break;
    OwnedFd next(spelling == Spelling::Missing ? -1 : OpenFolderStep(folder.fd, spelled));
    if (next.fd < 0) {
      // Missing, a file, or a link: what follows stays as given.
      found = Joined(found, relative);
      break;
    }
    std::swap(folder.fd, next.fd);
  }
  return true;
}
