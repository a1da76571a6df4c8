// A popup menu that ends on Esc and on a click elsewhere, whatever its owner. The
// desktop ends a menu so only while its owner is the foreground window; the tray
// tool's menu belongs to its hidden dialog, which cannot be. So the menu is given a
// visible owner of one pixel, on the screen at the menu's corner, owned in turn by
// the program's window; it is brought forward, owns the menu while it runs, and is
// destroyed after. The choice comes back as TrackPopupMenuEx returns it.
#define TAVRO_DESKTOP_ADAPTERS_IMPLEMENTATION
#include "desktop_adapters.h"

namespace {

int OnScreen(int at, int metric) {
  int size = GetSystemMetrics(metric);
  if (at >= size) return size - 1;
  return at < 0 ? 0 : at;
}

}  // namespace

BOOL AdaptedTrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  HWND stand = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                               OnScreen(x, SM_CXSCREEN), OnScreen(y, SM_CYSCREEN), 1, 1, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (stand == nullptr) return TrackPopupMenuEx(menu, flags, x, y, owner, params);
  SetForegroundWindow(stand);
  BOOL result = TrackPopupMenuEx(menu, flags, x, y, stand, params);
  DestroyWindow(stand);
  return result;
}
