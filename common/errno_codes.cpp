/*
 * Maps an errno to a platform code by scanning one table; several errnos share a code, so the
 * errno cannot be told back from the result.
 */
#include "errno_codes.h"

#include <cerrno>

namespace {

struct ErrnoMapping {
  int err;
  DWORD code;
};

// ENOENT means a missing file here; a caller that can tell a missing folder, as PathError does,
// picks ERROR_PATH_NOT_FOUND itself.
constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {ENAMETOOLONG, ERROR_INVALID_NAME},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {ETXTBSY, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_ACCESS_DENIED},
    {ENOTEMPTY, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS},
    {EBADF, ERROR_INVALID_HANDLE},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EFAULT, ERROR_INVALID_PARAMETER},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EIO, ERROR_GEN_FAILURE},
};

}  // namespace

DWORD ErrorFromErrno(int err) {
  for (const ErrnoMapping& m : kErrnoMappings) {
    if (m.err == err) return m.code;
  }
  // An errno of 0 ends here too, so call this only after a failure.
  return ERROR_GEN_FAILURE;
}
