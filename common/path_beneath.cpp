#include "path_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>


namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int OpenRoot(const std::string& root) {
  int fd;
  do {
    fd = ::open(root.c_str(), kFolderFlags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// openat2 below `rootFd`; -1 with errno, ENOSYS also where the kernel or a filter
// refuses the call or its flags (then the walk serves).
int OpenAt2(int rootFd, const std::string& relative) {
  open_how how = {};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  if (fd < 0 && (errno == EPERM || errno == EINVAL || errno == E2BIG)) errno = ENOSYS;
  // Leaving the root is no case of ours (no ".." and no links), but is a refusal.
  if (fd < 0 && errno == EXDEV) errno = ELOOP;
  return static_cast<int>(fd);
}

}  // namespace

// O_PATH with O_NOFOLLOW fails on a link with ENOTDIR, as it does on a file: a
// look at the entry tells the two apart.
int OpenFolderStep(int folder, const std::string& name) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOTDIR) {
    struct stat info;
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
      errno = ELOOP;
    else
      errno = ENOTDIR;
  }
  return fd;
}

LastComponent SplitLastComponent(std::string_view relative) {
  std::size_t slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), relative};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

int OpenFolderByWalk(const std::string& root, std::string_view relative) {
  OwnedFd folder(OpenRoot(root));
  if (folder.fd < 0) return -1;
  while (!relative.empty()) {
    std::size_t slash = relative.find('/');
    std::string name(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    OwnedFd next(OpenFolderStep(folder.fd, name));
    if (next.fd < 0) return -1;
    std::swap(folder.fd, next.fd);
  }
  return folder.Release();
}

int OpenFolderBeneath(const std::string& root, std::string_view relative) {
  // Once refused, openat2 is not tried again in this process.
  static bool haveOpenAt2 = true;
  if (haveOpenAt2) {
    OwnedFd rootFd(OpenRoot(root));
    if (rootFd.fd < 0) return -1;
    if (relative.empty()) return rootFd.Release();
    int fd = OpenAt2(rootFd.fd, std::string(relative));
    if (fd >= 0 || errno != ENOSYS) return fd;
    haveOpenAt2 = false;
  }
  return OpenFolderByWalk(root, relative);
}
