// Files on the device's file system: the device checks the path and opens the
// file, and hands over the open descriptor; reading and writing are then local.
#include "device_link.h"
#include "file_handles.h"
#include "host_file_ops.h"
#include "platform.h"

namespace {

std::u16string_view Text(LPCWSTR s) { return s ? std::u16string_view(s) : std::u16string_view(); }

BOOL Result(const device_link::Answer& a) {
  if (a.value == 0) SetLastErrorCode(a.error);
  return a.value != 0;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile) {
  proto::OpenFile m{dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes};
  device_link::Answer a = device_link::Call(m, Text(lpFileName));
  if (a.value != 1 || a.fd < 0) {
    SetLastErrorCode(a.error != 0 ? a.error : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The template is a file of this program's, so its permissions pass here.
  ApplyTemplateFile(a.fd, hTemplateFile, dwCreationDisposition, a.error);
  HANDLE file = MakeFileHandle(a.fd, MayReadAhead(dwDesiredAccess, dwShareMode));
  if (file != INVALID_HANDLE_VALUE) SetLastErrorCode(a.error);
  return file;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  std::u16string paths(Text(lpExistingFileName));
  paths += u'\0';
  paths += Text(lpNewFileName);
  return Result(device_link::Call(proto::MoveFile{dwFlags}, paths));
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  return Result(device_link::Call(proto::DeleteFile{}, Text(lpFileName)));
}
