// Opening, renaming and deleting files by host path, for the host-side tools and the
// tests. Paths are ordinary host paths, taken as given: UTF-16 turned into UTF-8,
// no translation of separators. The share mode is not enforced here (the host has
// no such locks); it matters on the device, which serves its own files.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_handles.h"
#include "utf16.h"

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

// The host path for a platform path; false (error set) for a missing path or one
// with an unpaired surrogate, which would otherwise name the same file as others.
bool HostPath(LPCWSTR path, std::string* out) {
  if (path == nullptr || path[0] == 0) {
    SetLastErrorCode(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::u16string_view text(path);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      SetLastErrorCode(ERROR_INVALID_NAME);
      return false;
    }
  }
  *out = ToUtf8(text);
  return true;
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

void SetPathError(const std::string& path, int err) {
  if (err == ENOENT && !FolderExists(path)) {
    SetLastErrorCode(ERROR_PATH_NOT_FOUND);
  } else {
    SetLastErrorCode(ErrorFromErrno(err));
  }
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

// The platform opens no folders as files.
bool IsFolder(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/) {
  const DispositionRow* row = FindDisposition(dwCreationDisposition);
  if (row == nullptr ||
      (dwCreationDisposition == TRUNCATE_EXISTING && (dwDesiredAccess & GENERIC_WRITE) == 0)) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path;
  if (!HostPath(lpFileName, &path)) return INVALID_HANDLE_VALUE;
  bool existed = false;
  int fd = OpenByRow(path, AccessFlags(dwDesiredAccess), *row, &existed);
  if (fd < 0) {
    SetPathError(path, errno);
    return INVALID_HANDLE_VALUE;
  }
  if (IsFolder(fd)) {
    close(fd);
    SetLastErrorCode(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = MakeFileHandle(fd);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // As on the platform: the dispositions that may create tell whether the file
  // was there already.
  bool mayCreate = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastErrorCode(mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Without MOVEFILE_REPLACE_EXISTING an existing destination stops the move, checked
// and renamed in one step where the file system can do that.
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if ((dwFlags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) != 0) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from;
  std::string to;
  if (!HostPath(lpExistingFileName, &from) || !HostPath(lpNewFileName, &to)) return FALSE;
  int result;
  if ((dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) {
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
  if (result != 0) {
    int err = errno;
    if (err == EEXIST) {
      SetLastErrorCode(ERROR_ALREADY_EXISTS);
    } else {
      // A missing source is reported on the source's path, anything else on the
      // destination's.
      bool sourceMissing = err == ENOENT && access(from.c_str(), F_OK) != 0;
      SetPathError(sourceMissing ? from : to, err);
    }
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string path;
  if (!HostPath(lpFileName, &path)) return FALSE;
  if (unlink(path.c_str()) != 0) {
    SetPathError(path, errno);
    return FALSE;
  }
  return TRUE;
}
