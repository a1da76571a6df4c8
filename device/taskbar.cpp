// The taskbar's notification area: icons added and removed by Shell_NotifyIcon, and
// taps on them, which reach the icon's window as its callback message.
#include <algorithm>

#include "device.h"
#include "icon_picture.h"
#include "platform_defs.h"

namespace {

std::vector<TrayIcon>::iterator FindIcon(std::vector<TrayIcon>& icons, uint32_t hwnd, uint32_t uid) {
  return std::find_if(icons.begin(), icons.end(),
                      [&](const TrayIcon& i) { return i.hwnd == hwnd && i.uid == uid; });
}

}  // namespace

bool Device::NotifyIcon(int pid, uint32_t action, const TrayIcon& icon, uint32_t flags,
                        std::string_view image) {
  auto it = FindIcon(icons, icon.hwnd, icon.uid);
  // Only a window's own program changes its icons, and the callback is a window
  // message (above 16 bits are the device's own).
  const Window* w = windows.Find(icon.hwnd);
  if (w == nullptr || w->pid != pid) return false;
  if ((action == NIM_ADD || action == NIM_MODIFY) && (flags & NIF_MESSAGE) &&
      icon.message > proto::kLastWindowMessage)
    return false;
  switch (action) {
    case NIM_ADD: {
      if (it != icons.end()) return false;
      TrayIcon added = icon;
      added.pid = pid;
      if (!(flags & NIF_MESSAGE)) added.message = 0;
      if (flags & NIF_ICON)
        added.picture = IconPictureDataUrl(reinterpret_cast<const uint8_t*>(image.data()), image.size());
      if (!(flags & NIF_TIP)) added.tip.clear();
      icons.push_back(std::move(added));
      break;
    }
    case NIM_MODIFY:
      if (it == icons.end()) return false;
      if (flags & NIF_MESSAGE) it->message = icon.message;
      if (flags & NIF_ICON)
        it->picture = IconPictureDataUrl(reinterpret_cast<const uint8_t*>(image.data()), image.size());
      if (flags & NIF_TIP) it->tip = icon.tip;
      break;
    case NIM_DELETE:
      if (it == icons.end()) return false;
      icons.erase(it);
      break;
    default: return false;
  }
  Changed();
  return true;
}

// A tap is the pen going down and up on the icon. A double tap is two taps, the
// second adding the double click between its down and up; it lands once the
// program has taken the first, so a menu that the first opened is closed by it,
// as a tap beside a menu closes it.
bool Device::Tap(uint32_t hwnd, uint32_t uid, bool doubleTap) {
  auto it = FindIcon(icons, hwnd, uid);
  if (it == icons.end()) return false;
  // Journaled first, so that what the tap makes the program do follows it.
  Record(0, doubleTap ? "dbltap" : "tap", {{"hwnd", JournalValue::Int(hwnd)}, {"uid", JournalValue::Int(uid)}}, {});
  if (menu) EndMenu(0);  // a tap beside an open menu closes it first
  TrayIcon icon = *it;
  if (icon.message == 0) return true;
  Post(icon.hwnd, icon.message, icon.uid, WM_LBUTTONDOWN, 0);
  Post(icon.hwnd, icon.message, icon.uid, WM_LBUTTONUP, 0);
  if (!doubleTap) return true;
  Defer([this, icon] {
    Process* p = FindProcess(icon.pid);
    if (p == nullptr || p->connection == nullptr) return true;
    if (!Waiting(*p)) return false;
    if (menu && menu->pid == icon.pid) EndMenu(0);
    Post(icon.hwnd, icon.message, icon.uid, WM_LBUTTONDBLCLK, 0);
    Post(icon.hwnd, icon.message, icon.uid, WM_LBUTTONUP, 0);
    return true;
  });
  return true;
}
