// The box that tells the person a save failed: which file and why, in plain words.
// The save leaves the file whole, so the box says that the file keeps the settings
// it had; the form stays open, with the person's changes still in it, to try again.
#include "platform.h"
#include "setup.h"

static const WCHAR kSaveFailedCaption[] = TEXT("TAVRO-Setup [Save]");
static const WCHAR kSaveFailedStart[] = TEXT("The settings could not be saved to ");
static const WCHAR kSaveFailedEnd[] = TEXT(".\nThe file keeps the settings it had, and the form stays open.");

// Why a save failed, by the platform's code; any other code is named by its number.
struct SaveFailure {
  DWORD code;
  LPCWSTR reason;
};
static const SaveFailure kSaveFailures[] = {
    {ERROR_DISK_FULL, TEXT("the disk is full")},
    {ERROR_ACCESS_DENIED, TEXT("the file may not be written")},
    {ERROR_PATH_NOT_FOUND, TEXT("its folder does not exist")},
    {ERROR_FILE_NOT_FOUND, TEXT("its folder does not exist")},
    {ERROR_TOO_MANY_OPEN_FILES, TEXT("too many files are open")},
    {ERROR_NOT_ENOUGH_MEMORY, TEXT("the device is out of memory")},
    {ERROR_INVALID_NAME, TEXT("the path is not valid")},
};
static const WCHAR kOtherFailure[] = TEXT("the device reported error ");

// A text put together piece by piece, cut at its end and always terminated.
struct NoticeText {
  WCHAR text[512];
  int length;

  void Add(LPCWSTR piece) {
    for (int i = 0; piece[i] != 0 && length < static_cast<int>(sizeof text / sizeof text[0]) - 1; ++i)
      text[length++] = piece[i];
    text[length] = 0;
  }
  void AddNumber(DWORD n) {
    WCHAR digits[11] = {};
    int first = 10;
    do digits[--first] = static_cast<WCHAR>(TEXT('0') + n % 10);
    while ((n /= 10) != 0);
    Add(digits + first);
  }
};

void TellSaveFailed(HWND form, LPCWSTR path, DWORD error) {
  NoticeText notice = {{0}, 0};
  notice.Add(kSaveFailedStart);
  notice.Add(path);
  notice.Add(TEXT(": "));
  LPCWSTR reason = nullptr;
  for (const SaveFailure& f : kSaveFailures)
    if (f.code == error) reason = f.reason;
  if (reason != nullptr) {
    notice.Add(reason);
  } else {
    notice.Add(kOtherFailure);
    notice.AddNumber(error);
  }
  notice.Add(kSaveFailedEnd);
  MessageBoxW(form, notice.text, kSaveFailedCaption, MB_OK);
}
