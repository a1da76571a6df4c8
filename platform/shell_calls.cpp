// Taskbar icons and opening files: both are the device's shell.
#include <string>

#include "device_link.h"
#include "icons.h"
#include "utf16.h"
#include "windowing.h"

// Packs a shell request into one message plus a variable tail and turns the device's answer into a
// BOOL: a zero value means failure, and the answer's error becomes the last error. A structure
// that is null or has another cbSize is refused before anything is sent.
BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA d) {
  if (d == nullptr || d->cbSize != NOTIFYICONDATA_SIZE) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string tail;
  if (d->uFlags & NIF_TIP) tail = BoundedText(d->szTip, 63);  // bounded by its field, less the terminator
  uint32_t tipLength = static_cast<uint32_t>(tail.size());
  const uint8_t* image = nullptr;
  std::size_t imageSize = 0;
  if ((d->uFlags & NIF_ICON) && d->hIcon != nullptr && !IconImage(d->hIcon, &image, &imageSize))
    imageSize = 0;
  // The tail holds the tip's UTF-16 units with the image directly behind them, so tipLength is
  // what locates the image: a tip of 5 units fills 10 bytes and the image starts at byte 10.
  std::string bytes(reinterpret_cast<const char*>(tail.data()), tail.size() * 2);
  bytes.append(reinterpret_cast<const char*>(image), imageSize);
  proto::NotifyIcon m{dwMessage,         WindowNumber(d->hWnd), d->uID, d->uFlags, d->uCallbackMessage,
                      tipLength,         static_cast<uint32_t>(imageSize), 0};
  device_link::Answer a = device_link::CallBytes(m, bytes);
  if (a.value == 0) SetLastErrorCode(a.error);
  return a.value != 0;
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
  if (info == nullptr || info->cbSize != SHELLEXECUTEINFO_SIZE || info->lpFile == nullptr) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string tail = info->lpFile;
  // The NUL goes in even without parameters, so the file name's end can be found in the tail.
  tail += u'\0';
  if (info->lpParameters) tail += info->lpParameters;
  device_link::Answer a = device_link::Call(proto::ShellExecute{info->fMask, info->nShow}, tail);
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return FALSE;
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(33));  // success, as > 32
  return TRUE;
}
