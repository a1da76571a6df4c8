// The taskbar's notification area: icons added, changed and removed by
// Shell_NotifyIcon, and taps on them, which reach the icon's window as its
// callback message. Only a window's own program changes its icons. A tap changes
// no icon: it is journaled, closes an open menu and goes to the input queue of the
// icon's program (a double tap's second half waits as a deferred step).
//
// Owns: the icons, in the order they were added, indexed by window and uID and
// counted by program, and the pictures made of their images. Changed by: Notify
// and WindowGone (the icons), Picture (a picture is made the first time it is
// asked for, and kept); Tap and SecondTap change no icon.
#ifndef TAVRO_DEVICE_TASKBAR_H
#define TAVRO_DEVICE_TASKBAR_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deferred_steps.h"
#include "journal.h"
#include "popup_menu.h"
#include "router.h"
#include "window_registry.h"

// The taskbar along the bottom of the screen.
inline constexpr int kTaskbarHeight = 26;

// An icon in the notification area, known by its window and uID.
struct TrayIcon {
  uint32_t hwnd = 0;
  uint32_t uid = 0;
  uint32_t message = 0;  // the callback message, 0 for none
  int pid = 0;
  std::string image;     // the icon resource's bytes, empty for none
  std::u16string tip;
};

class Taskbar {
 public:
  Taskbar(const WindowRegistry& windows, Router& router, Journal& journal, PopupMenus& menus,
          DeferredSteps& steps)
      : windows_(windows), router_(router), journal_(journal), menus_(menus), steps_(steps) {}

  // Shell_NotifyIcon from program `pid`: `icon` names the icon and carries what
  // `flags` say is given; `image` is the icon resource's bytes.
  bool Notify(int pid, uint32_t action, const TrayIcon& icon, uint32_t flags, std::string_view image);
  // A tap (or double tap) on an icon; false when there is no such icon.
  bool Tap(uint32_t hwnd, uint32_t uid, bool doubleTap);
  // The second tap of a double tap whose first was a Tap already given (the web
  // screen's page gives a tap at once and cannot know yet whether a second will
  // follow): the same second half as a double tap's; false when there is no such icon.
  bool SecondTap(uint32_t hwnd, uint32_t uid);
  void WindowGone(uint32_t hwnd);
  const std::vector<TrayIcon>& Icons() const { return icons_; }
  // How many icons program `pid` has (its budget is program_budgets.h's).
  std::size_t HeldBy(int pid) const;
  // The icon as a PNG data URL, empty for none. It is made when first asked for,
  // not while the program that set it waits for its answer, and kept.
  const std::string& Picture(const TrayIcon& icon) const;

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  std::vector<TrayIcon>::iterator FindIcon(uint32_t hwnd, uint32_t uid);
  void Added(const TrayIcon& icon);
  // After icons went: the places of those after them moved.
  void Reindex();
  // The double click and the pen going up, once the program has taken the first tap.
  void SecondHalf(const TrayIcon& icon);

  const WindowRegistry& windows_;
  Router& router_;
  Journal& journal_;
  PopupMenus& menus_;
  DeferredSteps& steps_;
  std::vector<TrayIcon> icons_;
  // Each icon's place in icons_, by its window and uID, and how many each program
  // has: a tap or a Shell_NotifyIcon finds its icon as fast among a thousand as
  // among a few. Icons go seldom (removed, or with their window), and then the
  // places are made again.
  std::unordered_map<uint64_t, std::size_t> places_;
  std::unordered_map<int, std::size_t> heldBy_;
  // Pictures made so far, by the image they show; the icons of a set are few.
  mutable std::unordered_map<std::string, std::string> pictures_;
};

#endif
