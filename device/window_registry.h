// The registry of windows: every window on the device, who owns it, where it is,
// its text and, for standard controls, their state. Top-level windows are kept in
// z-order, topmost first.
#ifndef TAVRO_DEVICE_WINDOW_REGISTRY_H
#define TAVRO_DEVICE_WINDOW_REGISTRY_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol.h"

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Window {
  uint32_t hwnd = 0;
  int pid = 0;           // the owning program; 0 for the device's own windows
  uint32_t parent = 0;   // 0 for a top-level window
  proto::WindowKind kind = proto::WindowKind::Window;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int id = 0;            // control ID
  std::u16string text;
  Rect rect;             // top-level: on the screen; child: in the parent
  bool visible = false;
  bool enabled = true;
  std::vector<uint32_t> children;  // in creation order, which is the tab order
  // Standard control state.
  int checked = 0;
  std::vector<std::u16string> items;
  int selected = -1;
  // A message box: its type (MB_*), its text, and its entry in the journal.
  uint32_t boxType = 0;
  std::u16string body;
  uint64_t journalSeq = 0;
};

class WindowRegistry {
 public:
  Window& Create(Window w);
  // Destroys the window and its children; returns the numbers destroyed, children first.
  std::vector<uint32_t> Destroy(uint32_t hwnd);
  Window* Find(uint32_t hwnd);
  const Window* Find(uint32_t hwnd) const;
  // A top-level window whose whole text equals `text`, topmost first; 0 if none.
  uint32_t FindTopLevel(std::u16string_view text) const;
  uint32_t FindChild(uint32_t parent, int id) const;
  void BringToTop(uint32_t hwnd);
  // The top-level windows of a program; destroying them takes their children too.
  std::vector<uint32_t> OwnedBy(int pid) const;
  const std::vector<uint32_t>& ZOrder() const { return zorder_; }

  uint32_t active = 0;  // the active top-level window

 private:
  uint32_t next_ = 0x10010;
  std::unordered_map<uint32_t, Window> windows_;
  std::vector<uint32_t> zorder_;  // top-level windows, topmost first
};

#endif
