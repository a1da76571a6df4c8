// Opening, renaming and deleting files by host path, with the platform's error
// codes: CreateFileW by host path (platform/host_files.cpp) and the device's files
// (device/shell.cpp) both come here. The share mode is not enforced (the host has
// no such locks).
#include "host_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "errno_codes.h"

namespace {


constexpr mode_t kNewFileMode = 0644;

// How each disposition opens: its open flags, and whether a file that is there
// already is found by a second open without O_CREAT (to learn that it existed).
struct DispositionRow {
  DWORD disposition;
  int createFlags;    // first attempt
  int existingFlags;  // after EEXIST; -1: none, EEXIST is the answer
};

constexpr DispositionRow kDispositions[] = {
    {CREATE_NEW, O_CREAT | O_EXCL, -1},
    {CREATE_ALWAYS, O_CREAT | O_EXCL, O_TRUNC},
    {OPEN_EXISTING, 0, -1},
    {OPEN_ALWAYS, O_CREAT | O_EXCL, 0},
    {TRUNCATE_EXISTING, O_TRUNC, -1},
};

const DispositionRow* FindDisposition(DWORD disposition) {
  for (const DispositionRow& row : kDispositions) {
    if (row.disposition == disposition) return &row;
  }
  return nullptr;
}

int AccessFlags(DWORD desired) {
  bool read = (desired & GENERIC_READ) != 0;
  bool write = (desired & GENERIC_WRITE) != 0;
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

// Whether the folder a path lies in exists, to tell a missing file from a missing
// folder as the platform does.
bool FolderExists(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DWORD PathError(const std::string& path, int err) {
  return err == ENOENT && !FolderExists(path) ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err);
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens by the disposition's row; *existed tells whether the file was there. A
// file removed between the two attempts is tried again a few times.
int OpenByRow(const std::string& path, int accessFlags, const DispositionRow& row,
              bool* existed) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    *existed = (row.createFlags & O_CREAT) == 0;
    int fd = OpenRetrying(path, accessFlags | row.createFlags);
    if (fd >= 0 || errno != EEXIST) return fd;
    *existed = true;
    if (row.existingFlags < 0) return -1;
    fd = OpenRetrying(path, accessFlags | row.existingFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}

// Whether an open file is one a program may use: never a folder, and on the
// device only a regular file, as a pipe or a device node there would wait or
// read without end.
bool Usable(int fd, FileScope scope) {
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return scope == FileScope::Host || S_ISREG(info.st_mode);
}

}  // namespace

int OpenHostFile(const std::string& path, DWORD access, DWORD disposition, DWORD* error, FileScope scope) {
  const DispositionRow* row = FindDisposition(disposition);
  if (row == nullptr || (disposition == TRUNCATE_EXISTING && (access & GENERIC_WRITE) == 0)) {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  bool existed = false;
  bool onDevice = scope == FileScope::Device;
  // Not blocking, so that opening a pipe never waits for its other end.
  int flags = AccessFlags(access) | O_NONBLOCK | (onDevice ? O_NOFOLLOW : 0);
  int fd = OpenByRow(path, flags, *row, &existed);
  if (fd < 0) {
    bool refused = onDevice && (errno == ELOOP || errno == ENXIO);  // a link, or a pipe no one reads
    *error = refused ? ERROR_ACCESS_DENIED : PathError(path, errno);
    return -1;
  }
  if (!Usable(fd, scope)) {
    close(fd);
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // As on the platform: the dispositions that may create tell whether the file
  // was there already.
  bool mayCreate = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  *error = mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return fd;
}

// Without MOVEFILE_REPLACE_EXISTING an existing destination stops the move, checked
// and renamed in one step where the file system can do that.
bool MoveHostFile(const std::string& from, const std::string& to, DWORD flags, DWORD* error) {
  if ((flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) != 0) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  int result;
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    result = rename(from.c_str(), to.c_str());
  } else {
    result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      struct stat info;
      if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
      } else {
        result = rename(from.c_str(), to.c_str());
      }
    }
  }
  if (result == 0) return true;
  int err = errno;
  if (err == EEXIST) {
    *error = ERROR_ALREADY_EXISTS;
  } else {
    // A missing source is reported on the source's path, anything else on the
    // destination's.
    bool sourceMissing = err == ENOENT && access(from.c_str(), F_OK) != 0;
    *error = PathError(sourceMissing ? from : to, err);
  }
  return false;
}

bool DeleteHostFile(const std::string& path, DWORD* error) {
  if (unlink(path.c_str()) == 0) return true;
  *error = PathError(path, errno);
  return false;
}
