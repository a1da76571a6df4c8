// Reading, writing and closing open files, and the last error.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "errno_codes.h"
#include "file_handles.h"

namespace {

// Slot i holds descriptor + 1, so the zero-initialised table is all free. The
// handle of slot i is kHandleBase + i: far from NULL and INVALID_HANDLE_VALUE, and
// from the small numbers used for resource names.
int g_slots[kMaxOpenFiles];
constexpr uintptr_t kHandleBase = 0x7A560000;

// What a handle that reads ahead has read from its file and not yet handed out:
// bytes [at, end) of data. Made at the first ReadFile, freed at CloseHandle.
struct ReadAhead {
  static constexpr DWORD kSize = 4096;
  BYTE data[kSize];
  DWORD at = 0, end = 0;
};
bool g_readsAhead[kMaxOpenFiles];
std::unique_ptr<ReadAhead> g_ahead[kMaxOpenFiles];

thread_local DWORD g_lastError = ERROR_SUCCESS;

// The slot a handle names, or -1 when it names none in use.
int SlotOf(HANDLE handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value < kHandleBase || value >= kHandleBase + kMaxOpenFiles) return -1;
  int slot = static_cast<int>(value - kHandleBase);
  return g_slots[slot] != 0 ? slot : -1;
}

// A read or write on a descriptor of ours that is not open for it fails with EBADF;
// the platform calls that a denied access.
DWORD TransferError(int err) { return err == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(err); }

}  // namespace

bool MayReadAhead(DWORD access, DWORD share) {
  return (access & GENERIC_READ) && !(access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE);
}

HANDLE MakeFileHandle(int fd, bool readAhead) {
  if (fd < 0) {
    SetLastErrorCode(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
    if (g_slots[slot] == 0) {
      g_slots[slot] = fd + 1;
      g_readsAhead[slot] = readAhead;
      return reinterpret_cast<HANDLE>(kHandleBase + slot);
    }
  }
  close(fd);
  SetLastErrorCode(ERROR_TOO_MANY_OPEN_FILES);
  return INVALID_HANDLE_VALUE;
}

int FileHandleFd(HANDLE handle) {
  int slot = SlotOf(handle);
  return slot < 0 ? -1 : g_slots[slot] - 1;
}

void SetLastErrorCode(DWORD code) { g_lastError = code; }

DWORD GetLastError() { return g_lastError; }

namespace {

// Reads until the count is reached or the file ends, into `buffer`; false with
// the last error set when a read fails.
bool ReadFully(int fd, BYTE* buffer, DWORD count, DWORD& done) {
  while (done < count) {
    ssize_t n = read(fd, buffer + done, count - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      SetLastErrorCode(TransferError(errno));
      return false;
    }
  }
  return true;
}

// Serves what the buffer holds, refilling it with one read() while more is asked
// for; a read larger than the buffer goes straight to the file.
bool ReadBuffered(int slot, int fd, BYTE* buffer, DWORD count, DWORD& done) {
  std::unique_ptr<ReadAhead>& ahead = g_ahead[slot];
  if (!ahead) ahead = std::make_unique<ReadAhead>();
  while (done < count) {
    if (ahead->at == ahead->end) {
      if (count - done >= ReadAhead::kSize) return ReadFully(fd, buffer, count, done);
      ahead->at = ahead->end = 0;
      ssize_t n = read(fd, ahead->data, ReadAhead::kSize);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        SetLastErrorCode(TransferError(errno));
        return false;
      }
      if (n == 0) break;
      ahead->end = static_cast<DWORD>(n);
    }
    DWORD take = std::min(count - done, ahead->end - ahead->at);
    std::memcpy(buffer + done, ahead->data + ahead->at, take);
    ahead->at += take;
    done += take;
  }
  return true;
}

}  // namespace

// Reads until the count is reached or the file ends; a short count at the end of
// the file is success, as on the platform.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  int fd = FileHandleFd(hFile);
  if (fd < 0) {
    SetLastErrorCode(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE* buffer = static_cast<BYTE*>(lpBuffer);
  DWORD done = 0;
  int slot = SlotOf(hFile);
  bool ok = g_readsAhead[slot] ? ReadBuffered(slot, fd, buffer, nNumberOfBytesToRead, done)
                               : ReadFully(fd, buffer, nNumberOfBytesToRead, done);
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  return ok;
}

// Writes the whole buffer or fails; the count says how much got out either way.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  int fd = FileHandleFd(hFile);
  if (fd < 0) {
    SetLastErrorCode(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE* buffer = static_cast<const BYTE*>(lpBuffer);
  DWORD done = 0;
  BOOL ok = TRUE;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(fd, buffer + done, nNumberOfBytesToWrite - done);
    if (n > 0) {
      done += static_cast<DWORD>(n);
    } else if (n == 0) {
      // No progress and no error: stop instead of spinning.
      SetLastErrorCode(ERROR_WRITE_FAULT);
      ok = FALSE;
      break;
    } else if (errno != EINTR) {
      SetLastErrorCode(TransferError(errno));
      ok = FALSE;
      break;
    }
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  return ok;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  int fd = FileHandleFd(hFile);
  if (fd < 0) {
    SetLastErrorCode(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (fsync(fd) != 0) {
    SetLastErrorCode(TransferError(errno));
    return FALSE;
  }
  return TRUE;
}

// The slot is freed whatever close says: after a failed close the descriptor is
// gone all the same on Linux, and must not be closed a second time.
BOOL CloseHandle(HANDLE hObject) {
  int slot = SlotOf(hObject);
  if (slot < 0) {
    SetLastErrorCode(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int fd = g_slots[slot] - 1;
  g_slots[slot] = 0;
  g_readsAhead[slot] = false;
  g_ahead[slot].reset();
  if (close(fd) != 0) {
    SetLastErrorCode(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

void ApplyTemplateFile(int fd, HANDLE templateFile, DWORD disposition, DWORD error) {
  bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  int templateFd = templateFile == nullptr ? -1 : FileHandleFd(templateFile);
  if (!mayCreate || error != ERROR_SUCCESS || templateFd < 0) return;
  struct stat info;
  if (fstat(templateFd, &info) == 0) fchmod(fd, info.st_mode & 0777);
}
