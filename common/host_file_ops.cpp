// Opening, renaming and deleting files by host path, with the platform's error
// codes: CreateFileW by host path (platform/host_files.cpp) and the device's files
// (device/shell.cpp) both come here. Both work on a file named in a folder: the
// host by whole path from the working folder, the device by its last component in
// a folder found beneath the root. The share mode is not enforced (the host has
// no such locks).
#include "host_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "errno_codes.h"
#include "path_beneath.h"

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

// A file by name in a folder: `folder` is a descriptor, or AT_FDCWD with `name`
// a whole host path.
struct Place {
  int folder;
  const char* name;
};

// The disposition's row, or null when the request is not one the platform takes.
const DispositionRow* FindDisposition(DWORD disposition, DWORD access) {
  if (disposition == TRUNCATE_EXISTING && (access & GENERIC_WRITE) == 0) return nullptr;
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

int OpenRetrying(Place at, int flags) {
  int fd;
  do {
    fd = openat(at.folder, at.name, flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens by the disposition's row; *existed tells whether the file was there. A
// file removed between the two attempts is tried again a few times.
int OpenByRow(Place at, int accessFlags, const DispositionRow& row, bool* existed) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    *existed = (row.createFlags & O_CREAT) == 0;
    int fd = OpenRetrying(at, accessFlags | row.createFlags);
    if (fd >= 0 || errno != EEXIST) return fd;
    *existed = true;
    if (row.existingFlags < 0) return -1;
    fd = OpenRetrying(at, accessFlags | row.existingFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}

// Whether an open file is one a program may use: never a folder, and on the
// device only a regular file, as a pipe or a device node there would wait or
// read without end.
bool Usable(int fd, bool regularOnly) {
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return !regularOnly || S_ISREG(info.st_mode);
}

// What an open came to: a usable descriptor, or why not.
struct Opened {
  int fd = -1;
  int err = 0;            // the open's errno when fd < 0 and the file was no use
  bool unusable = false;  // opened, but a folder or (on the device) no regular file
  bool existed = false;
};

// Whether the request writes to a file that is there: opened for writing, or
// emptied by its disposition.
bool Writes(DWORD access, DWORD disposition) {
  return (access & GENERIC_WRITE) != 0 || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

// A file without any write permission is read-only, as the platform's read-only
// attribute is: no one may open it for writing or empty it, the superuser
// included, so a program sees the same refusal whoever runs it. Checked before
// the open, which may truncate.
bool ReadOnly(Place at, bool onDevice) {
  struct stat info;
  if (fstatat(at.folder, at.name, &info, onDevice ? AT_SYMLINK_NOFOLLOW : 0) != 0) return false;
  return !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode) && (info.st_mode & 0222) == 0;
}

Opened OpenAt(Place at, DWORD access, const DispositionRow& row, bool onDevice) {
  Opened result;
  if (Writes(access, row.disposition) && ReadOnly(at, onDevice)) {
    result.err = EACCES;
    return result;
  }
  // Not blocking, so that opening a pipe never waits for its other end.
  int flags = AccessFlags(access) | O_NONBLOCK | (onDevice ? O_NOFOLLOW : 0);
  int fd = OpenByRow(at, flags, row, &result.existed);
  if (fd < 0) {
    result.err = errno;
    return result;
  }
  if (!Usable(fd, onDevice)) {
    close(fd);
    result.unusable = true;
    return result;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result.fd = fd;
  return result;
}

// As on the platform: the dispositions that may create tell whether the file was
// there already.
DWORD SuccessCode(DWORD disposition, bool existed) {
  bool mayCreate = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  return mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
}

// Renames; 0 or the errno. Without MOVEFILE_REPLACE_EXISTING an existing
// destination stops the move, checked and renamed in one step where the file
// system can do that.
int MoveAt(Place from, Place to, DWORD flags) {
  int result;
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    result = renameat(from.folder, from.name, to.folder, to.name);
  } else {
    result = renameat2(from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      struct stat info;
      if (fstatat(to.folder, to.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
      } else {
        result = renameat(from.folder, from.name, to.folder, to.name);
      }
    }
  }
  return result == 0 ? 0 : errno;
}

bool KnownMoveFlags(DWORD flags) { return (flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) == 0; }

// A device file's entry: the folder it lies in, found beneath the root, and its
// name there.
struct DeviceEntry {
  OwnedFd folder;
  std::string name;
};

// Finds the folder of `relative` beneath the root. False with `error` when a
// folder on the way is a link (refused), missing or no folder, or when `relative`
// is the root itself, which no call may open, move or delete.
bool FindDeviceEntry(const std::string& root, const std::string& relative, DeviceEntry* entry,
                     DWORD* error) {
  LastComponent parts = SplitLastComponent(relative);
  if (parts.name.empty()) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  entry->folder.fd = OpenFolderBeneath(root, parts.folder);
  if (entry->folder.fd < 0) {
    int err = errno;
    *error = err == ELOOP ? ERROR_ACCESS_DENIED
             : err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                               : ErrorFromErrno(err);
    return false;
  }
  entry->name = std::string(parts.name);
  return true;
}

// The platform's code for what went wrong with a device file whose folder was
// found: a link at it or a pipe no one reads is refused, a missing entry is a
// missing file.
DWORD DeviceFileError(int err) {
  if (err == ELOOP || err == ENXIO) return ERROR_ACCESS_DENIED;
  return err == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(err);
}

}  // namespace


int OpenHostFile(const std::string& path, DWORD access, DWORD disposition, DWORD* error) {
  const DispositionRow* row = FindDisposition(disposition, access);
  if (row == nullptr) {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  Opened opened = OpenAt({AT_FDCWD, path.c_str()}, access, *row, false);
  if (opened.fd < 0) {
    *error = opened.unusable ? ERROR_ACCESS_DENIED : PathError(path, opened.err);
    return -1;
  }
  *error = SuccessCode(disposition, opened.existed);
  return opened.fd;
}

int OpenDeviceFile(const std::string& root, const std::string& relative, DWORD access,
                   DWORD disposition, DWORD* error) {
  const DispositionRow* row = FindDisposition(disposition, access);
  if (row == nullptr) {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  DeviceEntry entry;
  if (!FindDeviceEntry(root, relative, &entry, error)) return -1;
  Opened opened = OpenAt({entry.folder.fd, entry.name.c_str()}, access, *row, true);
  if (opened.fd < 0) {
    *error = opened.unusable ? ERROR_ACCESS_DENIED : DeviceFileError(opened.err);
    return -1;
  }
  *error = SuccessCode(disposition, opened.existed);
  return opened.fd;
}

bool MoveHostFile(const std::string& from, const std::string& to, DWORD flags, DWORD* error) {
  if (!KnownMoveFlags(flags)) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  int err = MoveAt({AT_FDCWD, from.c_str()}, {AT_FDCWD, to.c_str()}, flags);
  if (err == 0) return true;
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

bool MoveDeviceFile(const std::string& root, const std::string& from, const std::string& to,
                    DWORD flags, DWORD* error) {
  if (!KnownMoveFlags(flags)) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  DeviceEntry source, destination;
  if (!FindDeviceEntry(root, from, &source, error) || !FindDeviceEntry(root, to, &destination, error))
    return false;
  int err = MoveAt({source.folder.fd, source.name.c_str()},
                   {destination.folder.fd, destination.name.c_str()}, flags);
  if (err == 0) return true;
  // Both folders are there, so a missing entry is the source.
  *error = err == EEXIST ? ERROR_ALREADY_EXISTS : DeviceFileError(err);
  return false;
}

bool DeleteHostFile(const std::string& path, DWORD* error) {
  if (unlink(path.c_str()) == 0) return true;
  *error = PathError(path, errno);
  return false;
}

bool DeleteDeviceFile(const std::string& root, const std::string& relative, DWORD* error) {
  DeviceEntry entry;
  if (!FindDeviceEntry(root, relative, &entry, error)) return false;
  if (unlinkat(entry.folder.fd, entry.name.c_str(), 0) == 0) return true;
  *error = DeviceFileError(errno);
  return false;
}
