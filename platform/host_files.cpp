// CreateFileW, MoveFileExW and DeleteFileW by host path, for the host-side tools and
// the tests. Paths are ordinary host paths, taken as given: UTF-16 turned into
// UTF-8, no translation of separators.
#include <string>
#include <string_view>

#include "file_handles.h"
#include "host_file_ops.h"
#include "utf16.h"

namespace {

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

// Sets the last error when the call failed, and says whether it succeeded.
BOOL Done(bool ok, DWORD error) {
  if (!ok) SetLastErrorCode(error);
  return ok ? TRUE : FALSE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE hTemplateFile) {
  std::string path;
  if (!HostPath(lpFileName, &path)) return INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  int fd = OpenHostFile(path, dwDesiredAccess, dwCreationDisposition, &error);
  if (fd < 0) {
    SetLastErrorCode(error);
    return INVALID_HANDLE_VALUE;
  }
  ApplyTemplateFile(fd, hTemplateFile, dwCreationDisposition, error);
  HANDLE handle = MakeFileHandle(fd, MayReadAhead(dwDesiredAccess, dwShareMode));
  if (handle != INVALID_HANDLE_VALUE) SetLastErrorCode(error);
  return handle;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  std::string from;
  std::string to;
  if (!HostPath(lpExistingFileName, &from) || !HostPath(lpNewFileName, &to)) return FALSE;
  DWORD error = ERROR_SUCCESS;
  bool ok = MoveHostFile(from, to, dwFlags, &error);
  return Done(ok, error);
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string path;
  if (!HostPath(lpFileName, &path)) return FALSE;
  DWORD error = ERROR_SUCCESS;
  bool ok = DeleteHostFile(path, &error);
  return Done(ok, error);
}
