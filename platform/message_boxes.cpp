// MessageBoxW: the device opens and draws the box; the program goes on handling
// its other messages in a nested loop until the box is answered.
#include <string>

#include "device_link.h"
#include "windowing.h"

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  std::u16string tail = lpCaption ? lpCaption : u"";
  tail += u'\0';
  tail += lpText ? lpText : u"";
  device_link::Answer a = device_link::Call(proto::MessageBox{WindowNumber(hWnd), uType}, tail);
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return 0;
  }
  return static_cast<int>(RunUntilAnswered(static_cast<uint32_t>(a.value)));
}
