// Folders below a root, reached without following any link on the way. The
// device's files are found this way, so that a link inside its root cannot lead a
// program out of it: whatever a link names, it is refused, not followed.
//
// `relative` is a path below the root, its components joined by '/', none of them
// empty, "." or ".." (as MapDevicePath gives it); "" is the root itself. The root's
// own path is trusted as given: only what lies below it is checked.
#ifndef TAVRO_PATH_BENEATH_H
#define TAVRO_PATH_BENEATH_H

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

// A descriptor closed when it goes out of scope, errno kept.
struct OwnedFd {
  int fd = -1;
  OwnedFd() = default;
  explicit OwnedFd(int f) : fd(f) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    errno = saved;
  }
  int Release() { return std::exchange(fd, -1); }
};

// The folder part and the last component of `relative`: "a/b/c" is "a/b" and "c",
// "c" is "" and "c", "" is "" and "".
struct LastComponent {
  std::string_view folder;
  std::string_view name;
};
LastComponent SplitLastComponent(std::string_view relative);

// An O_PATH descriptor (close-on-exec) of the folder `relative` below `root`, or -1
// with errno: ELOOP when a component is a link, ENOENT when one is missing, ENOTDIR
// when one is no folder. Uses openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS
// where the kernel has it, else OpenFolderByWalk.
int OpenFolderBeneath(const std::string& root, std::string_view relative);

// The same one component at a time, each opened with O_NOFOLLOW from the folder
// before it; what OpenFolderBeneath falls back to on kernels without openat2.
int OpenFolderByWalk(const std::string& root, std::string_view relative);

// One step of that walk: the folder `name` in the folder `folder` (a descriptor),
// with the same answers (ELOOP for a link, never followed).
int OpenFolderStep(int folder, const std::string& name);

#endif
