// The help viewer built into the device (\windows\peghelp.exe): a window of the
// device's own that shows a page of the device's file system as text, captioned
// with the page's title. It runs no scripts, loads nothing remote and follows no
// links; its close button closes it.
//
// Owns: each open viewer's page. Changed by: Open, Close, WindowGone.
#ifndef TAVRO_DEVICE_HELP_VIEWER_H
#define TAVRO_DEVICE_HELP_VIEWER_H

#include <cstdint>
#include <string>
#include <unordered_map>

#include "html_text.h"
#include "journal.h"
#include "shell.h"
#include "window_registry.h"

struct ViewerState {
  std::u16string path;  // the page's device path
  PageText page;
};

class HelpViewers {
 public:
  HelpViewers(WindowRegistry& windows, const Shell& shell, int screenWidth, int workHeight)
      : windows_(windows), shell_(shell), screenWidth_(screenWidth), workHeight_(workHeight) {}

  // Opens a viewer on the page named by `cmdline` for program `pid` (0: for no
  // program), whose window it is and with whom it ends; a page that cannot be
  // read shows a line saying so. Returns its window.
  uint32_t Open(int pid, std::u16string_view cmdline);
  const ViewerState* Find(uint32_t hwnd) const;
  void Close(uint32_t hwnd) { ++changes_; windows_.Destroy(hwnd); }
  void WindowGone(uint32_t hwnd) { ++changes_; viewers_.erase(hwnd); }

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  WindowRegistry& windows_;
  const Shell& shell_;
  int screenWidth_;
  int workHeight_;
  std::unordered_map<uint32_t, ViewerState> viewers_;
};

#endif
