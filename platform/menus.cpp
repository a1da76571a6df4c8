// Popup menus: built here, item by item; the device shows one, places it on the
// screen and reports the choice, while the program goes on handling messages.
#include <string>
#include <vector>

#include "device_link.h"
#include "windowing.h"

namespace {

struct MenuItem {
  UINT flags;
  UINT id;
  std::u16string text;
};

// Menus are numbered from a base so that a stray number is told apart.
constexpr uintptr_t kMenuBase = 0x4D000;
constexpr std::size_t kMaxMenus = 64;
std::vector<MenuItem> gMenus[kMaxMenus];
bool gMenuUsed[kMaxMenus];

std::vector<MenuItem>* Menu(HMENU h) {
  uintptr_t n = reinterpret_cast<uintptr_t>(h) - kMenuBase;
  if (n >= kMaxMenus || !gMenuUsed[n]) return nullptr;
  return &gMenus[n];
}

std::u16string Serialize(const std::vector<MenuItem>& items) {
  std::u16string tail;
  for (const MenuItem& item : items) {
    proto::MenuItemHeader h{item.flags, item.id, static_cast<uint32_t>(item.text.size()), 0};
    tail.append(reinterpret_cast<const char16_t*>(&h), sizeof h / sizeof(char16_t));
    tail += item.text;
  }
  return tail;
}

}  // namespace

HMENU CreatePopupMenu() {
  for (std::size_t n = 0; n < kMaxMenus; ++n) {
    if (gMenuUsed[n]) continue;
    gMenuUsed[n] = true;
    gMenus[n].clear();
    return reinterpret_cast<HMENU>(kMenuBase + n);
  }
  SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  std::vector<MenuItem>* menu = Menu(hMenu);
  if (menu == nullptr) {
    SetLastErrorCode(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  bool separator = (uFlags & MF_SEPARATOR) != 0;
  std::u16string text = !separator && lpNewItem ? lpNewItem : u"";
  menu->push_back({uFlags, static_cast<UINT>(uIDNewItem), text});
  return TRUE;
}

BOOL DestroyMenu(HMENU hMenu) {
  std::vector<MenuItem>* menu = Menu(hMenu);
  if (menu == nullptr) {
    SetLastErrorCode(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  menu->clear();
  gMenuUsed[reinterpret_cast<uintptr_t>(hMenu) - kMenuBase] = false;
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS) {
  std::vector<MenuItem>* menu = Menu(hMenu);
  if (menu == nullptr) {
    SetLastErrorCode(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  proto::TrackPopupMenu m{WindowNumber(hWnd), uFlags, x, y, static_cast<uint32_t>(menu->size()), 0};
  device_link::Answer a = device_link::Call(m, Serialize(*menu));
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return FALSE;
  }
  int64_t choice = RunUntilAnswered(static_cast<uint32_t>(a.value));
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(choice);
  // Without TPM_RETURNCMD the choice reaches the window as a command.
  if (choice != 0) PostMessageW(hWnd, WM_COMMAND, static_cast<WPARAM>(choice), 0);
  return TRUE;
}
