// A window as the registry keeps it, and a standard control's state beside it:
// what the registry's verbs change and the controls' messages answer from.
#ifndef TAVRO_DEVICE_WINDOW_H
#define TAVRO_DEVICE_WINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "control_kinds.h"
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
  // A dialog's font as the device letters it (dialog_fonts.h): the face, and its
  // em in pixels; empty and 0 for every other window (the system font).
  std::string font;
  int fontPoints = 0;
  int fontSize = 0;
  // A control of a class the device does not know: the class's name (UTF-8).
  std::string className;
  // An icon static's icon, as a PNG data URL ("" for none).
  std::string picture;
  // A drop-down combo box's height with its list open (its rect is its closed
  // height, one line); 0 for every other window.
  int dropHeight = 0;

  const ControlKind& Kind() const { return ControlKindOf(kind, style); }
};

// What a standard control holds beyond its window.
struct ControlState {
  int checked = 0;                    // BST_*
  std::vector<std::u16string> items;  // list box rows
  int selected = -1;                  // list box row, -1 for none
};

// The notification codes a control sends its parent (as WM_COMMAND, the code in
// the high word of wParam), in the order they go.
using Notifications = std::vector<uint16_t>;

#endif
