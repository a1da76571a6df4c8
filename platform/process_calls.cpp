// CreateProcessW and Sleep. A program is started by the device's shell, as
// ShellExecuteEx starts one; it learns the device from its environment.
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <string>

#include "device_link.h"
#include "windowing.h"

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION lpProcessInformation) {
  if (lpApplicationName == nullptr || lpApplicationName[0] == 0) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string tail = lpApplicationName;
  tail += u'\0';
  if (lpCommandLine != nullptr) tail += lpCommandLine;
  device_link::Answer a = device_link::Call(proto::CreateProcess{}, tail);
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return FALSE;
  }
  if (lpProcessInformation != nullptr) *lpProcessInformation = {nullptr, nullptr, static_cast<DWORD>(a.value), 0};
  return TRUE;
}

// Sleep(0) gives up the rest of the processor's turn, as on the platform: another
// program that is ready runs first, and one that is not costs nothing.
void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    ::sched_yield();
    return;
  }
  timespec wait{static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
