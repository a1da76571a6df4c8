#include "taskbar.h"

#include <utility>

#include "icon_picture.h"
#include "platform_defs.h"

namespace {

uint64_t Key(uint32_t hwnd, uint32_t uid) { return uint64_t{hwnd} << 32 | uid; }

}  // namespace

std::vector<TrayIcon>::iterator Taskbar::FindIcon(uint32_t hwnd, uint32_t uid) {
  auto at = places_.find(Key(hwnd, uid));
  return at == places_.end() ? icons_.end() : icons_.begin() + static_cast<std::ptrdiff_t>(at->second);
}

void Taskbar::Added(const TrayIcon& icon) {
  places_[Key(icon.hwnd, icon.uid)] = icons_.size() - 1;
  ++heldBy_[icon.pid];
}

void Taskbar::Reindex() {
  places_.clear();
  heldBy_.clear();
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    places_[Key(icons_[i].hwnd, icons_[i].uid)] = i;
    ++heldBy_[icons_[i].pid];
  }
}

bool Taskbar::Notify(int pid, uint32_t action, const TrayIcon& icon, uint32_t flags, std::string_view image) {
  ++changes_;
  auto it = FindIcon(icon.hwnd, icon.uid);
  // Only a window's own program changes its icons, and the callback is a window
  // message (above 16 bits are the device's own).
  const Window* w = windows_.Find(icon.hwnd);
  if (w == nullptr || w->pid != pid) return false;
  if ((action == NIM_ADD || action == NIM_MODIFY) && (flags & NIF_MESSAGE) &&
      icon.message > proto::kLastWindowMessage)
    return false;
  switch (action) {
    case NIM_ADD: {
      if (it != icons_.end()) return false;
      TrayIcon added = icon;
      added.pid = pid;
      if (!(flags & NIF_MESSAGE)) added.message = 0;
      if (flags & NIF_ICON)
        added.image = image;
      if (!(flags & NIF_TIP)) added.tip.clear();
      icons_.push_back(std::move(added));
      Added(icons_.back());
      break;
    }
    case NIM_MODIFY:
      if (it == icons_.end()) return false;
      if (flags & NIF_MESSAGE) it->message = icon.message;
      if (flags & NIF_ICON)
        it->image = image;
      if (flags & NIF_TIP) it->tip = icon.tip;
      break;
    case NIM_DELETE:
      if (it == icons_.end()) return false;
      icons_.erase(it);
      Reindex();
      break;
    default: return false;
  }
  return true;
}

// A tap is the pen going down and up on the icon. A double tap is two taps, the
// second adding the double click between its down and up; it lands once the
// program has taken the first, so a menu that the first opened is closed by it,
// as a tap beside a menu closes it.
bool Taskbar::Tap(uint32_t hwnd, uint32_t uid, bool doubleTap) {
  auto it = FindIcon(hwnd, uid);
  if (it == icons_.end()) return false;
  // Journaled first, so that what the tap makes the program do follows it.
  journal_.Record(0, doubleTap ? "dbltap" : "tap", {{"hwnd", JournalValue::Int(hwnd)}, {"uid", JournalValue::Int(uid)}},
                  {});
  menus_.End(0);  // a tap beside an open menu closes it first
  TrayIcon icon = *it;
  if (icon.message == 0) return true;
  router_.Input(icon.hwnd, icon.message, icon.uid, WM_LBUTTONDOWN);
  router_.Input(icon.hwnd, icon.message, icon.uid, WM_LBUTTONUP);
  if (doubleTap) SecondHalf(icon);
  return true;
}

bool Taskbar::SecondTap(uint32_t hwnd, uint32_t uid) {
  auto it = FindIcon(hwnd, uid);
  if (it == icons_.end()) return false;
  journal_.Record(0, "dbltap",
                  {{"hwnd", JournalValue::Int(hwnd)}, {"uid", JournalValue::Int(uid)}, {"second", JournalValue::Bool(true)}},
                  {});
  // No menu is closed here: the step closes the one the first tap opened, once
  // the program is in it, as it does for a double tap given whole.
  if (it->message != 0) SecondHalf(*it);
  return true;
}

void Taskbar::SecondHalf(const TrayIcon& icon) {
  steps_.Add([this, icon] {
    if (!router_.Connected(icon.pid)) return true;
    if (!router_.Waiting(icon.pid)) return false;
    const auto& menu = menus_.Current();
    if (menu && menu->pid == icon.pid) menus_.End(0);
    router_.Input(icon.hwnd, icon.message, icon.uid, WM_LBUTTONDBLCLK);
    router_.Input(icon.hwnd, icon.message, icon.uid, WM_LBUTTONUP);
    return true;
  });
}

const std::string& Taskbar::Picture(const TrayIcon& icon) const {
  auto it = pictures_.find(icon.image);
  if (it == pictures_.end()) {
    // A bound, against a program that sets ever new images.
    if (pictures_.size() >= 256) pictures_.clear();
    std::string url =
        icon.image.empty() ? std::string()
                           : IconPictureDataUrl(reinterpret_cast<const uint8_t*>(icon.image.data()), icon.image.size());
    it = pictures_.emplace(icon.image, std::move(url)).first;
  }
  return it->second;
}

std::size_t Taskbar::HeldBy(int pid) const {
  auto held = heldBy_.find(pid);
  return held == heldBy_.end() ? 0 : held->second;
}

void Taskbar::WindowGone(uint32_t hwnd) {
  ++changes_;
  if (std::erase_if(icons_, [hwnd](const TrayIcon& i) { return i.hwnd == hwnd; }) > 0) Reindex();
}
