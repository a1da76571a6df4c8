// The window registry: every window on the device, who owns it, where it is, its
// text and, for the standard controls, their state (kept beside the windows, not
// in every window). Top-level windows are kept in z-order, topmost first; one of
// them is active. Top-level windows are also indexed by their text, so a lookup
// by text costs the same at one window and at a thousand. Each program holds its
// windows, texts and list rows within its budgets (program_budgets.h): a text or
// row past them is refused by SetText and Answer, and whether a window may be
// made at all HasRoom says; its makers ask.
//
// Owns: the windows and their numbers, the controls' state, the z-order, the
// active window, the index of top-level windows by text, and what each program
// holds of them (for its budgets, program_budgets.h).
// Changed by: Create, CreateDeviceWindow (a box, a picker, the help viewer),
// Destroy, SetText, SetVisible, Move, Enable, Activate, BringToTop, Answer (the
// messages programs send a control, and the text messages of any window), and for
// controls Click, Type and Select (what a person does).
// Tells: the parts that keep something per window (OnDestroyed), once for each
// window that goes, children first, after they all are gone; whoever keeps
// lookups (OnLookupChanged), of each text whose FindTopLevel answer may have
// changed, from within the verb that changed it; whoever keeps copies of what
// controls answer to reads (OnControlChanged), of each control when it is made,
// when what its reads answer differs after a verb (compared before and after the
// verb, whatever it did), and when it goes, also from within the verb.
#ifndef TAVRO_DEVICE_WINDOW_REGISTRY_H
#define TAVRO_DEVICE_WINDOW_REGISTRY_H

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls.h"
#include "protocol.h"
#include "window.h"

class WindowRegistry {
 public:
  // Adds the window (its number is given here); a visible top-level window that
  // asks for it becomes the active one.
  const Window& Create(Window w, bool activate);
  // A window the device draws itself (a box, a picker, the help viewer) for
  // program `pid`: a shown top-level popup with a caption, made active, its
  // frame at `frame` (its client area within). Returns its number.
  uint32_t CreateDeviceWindow(int pid, proto::WindowKind kind, std::u16string text, Rect frame);
  // Destroys the window and its children.
  void Destroy(uint32_t hwnd);
  void OnDestroyed(std::function<void(uint32_t hwnd)> listener);
  // Whether program `pid` may make one more window of `kind` (a child when
  // `child`) whose text is `textChars` long, within its budgets. The device's
  // own windows (pid 0) have none.
  bool HasRoom(int pid, proto::WindowKind kind, bool child, std::size_t textChars) const;
  // What a program holds of the registry's, counted against its budgets.
  struct Holding {
    std::size_t windows = 0, controls = 0, boxes = 0, pickers = 0, viewers = 0;
    std::size_t rows = 0;
    std::size_t textBytes = 0;  // UTF-16, of its windows' texts and its list rows
  };
  Holding HeldBy(int pid) const;
  void OnLookupChanged(std::function<void(const std::u16string& text)> listener);
  // `readings` is null when the control has gone.
  using ControlListener = std::function<void(const Window& control, const Readings* readings)>;
  void OnControlChanged(ControlListener listener);

  const Window* Find(uint32_t hwnd) const;
  // The state of a control, or null for a window that is none.
  const ControlState* Control(uint32_t hwnd) const;
  // A top-level window whose whole text equals `text`, topmost first; 0 if none.
  uint32_t FindTopLevel(std::u16string_view text) const;
  uint32_t FindChild(uint32_t parent, int id) const;
  // The top-level windows of a program; destroying them takes their children too.
  std::vector<uint32_t> OwnedBy(int pid) const;
  const std::vector<uint32_t>& ZOrder() const { return zorder_; }
  uint32_t Active() const { return active_; }
  // Whether the window and every parent of it are shown.
  bool ShownOnScreen(uint32_t hwnd) const;

  // False when there is no such window, or the text does not fit its
  // program's text budget (nothing changes then).
  bool SetText(uint32_t hwnd, std::u16string text);
  // Shows or hides; a top-level window shown with `activate` becomes active.
  // Returns whether it was visible before.
  bool SetVisible(uint32_t hwnd, bool visible, bool activate);
  bool Move(uint32_t hwnd, Rect rect);
  // Returns whether it was disabled before.
  bool Enable(uint32_t hwnd, bool enable);
  // A top-level window becomes the active one and comes to the top.
  void Activate(uint32_t hwnd);
  void BringToTop(uint32_t hwnd);

  // Answers a message for a window whose state the device keeps (a control, or
  // the text of any window): `textIn` is the text it carries in, `textMax` the room
  // for text coming back, which goes to `textOut`.
  // What the control then tells its parent goes to `notify`. A text or row past
  // the program's budget is refused as the control refuses what it has no room
  // for (WM_SETTEXT: FALSE; LB_ADDSTRING: LB_ERRSPACE).
  int64_t Answer(uint32_t hwnd, uint32_t message, int64_t wParam, const std::u16string& textIn,
                 uint32_t textMax, std::u16string& textOut, Notifications& notify);
  // A person's input: a click on a button (an auto check box goes to its next
  // state first, an auto radio button is checked and the others of its group
  // cleared), text typed into an edit box (replacing it), a row picked in a list
  // box.
  void Click(uint32_t hwnd);
  void Type(uint32_t hwnd, std::u16string text);
  void Select(uint32_t hwnd, int row);

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  Window* Mutable(uint32_t hwnd);
  void ClearOtherRadios(const Window& radio);
  void Collect(uint32_t hwnd, std::vector<uint32_t>& gone) const;
  // Counts a window (with its rows) in or out of its program's holding.
  void Charge(const Window& w, int sign);
  static std::size_t* CountOf(Holding& h, const Window& w);
  // Replaces a window's text, counting it in its program's holding.
  void Retext(Window& w, std::u16string text);
  bool TextFits(int pid, std::size_t oldChars, std::size_t newChars) const;
  // The index by text holds every top-level window under its current text; each
  // verb that changes a top-level window's text moves it.
  void Index(const Window& w);
  void Unindex(const Window& w);
  // What the reads of the controls among `hwnds` answer before a verb; Told
  // tells the listener of each whose answers differ after it.
  using Before = std::vector<std::pair<uint32_t, Readings>>;
  Before Watch(const std::vector<uint32_t>& hwnds) const;
  void Told(const Before& before) const;
  void TellControl(const Window& w, const Readings* readings) const;

  uint32_t next_ = 0x10010;
  std::unordered_map<uint32_t, Window> windows_;
  std::unordered_map<uint32_t, ControlState> controls_;
  std::vector<uint32_t> zorder_;  // top-level windows, topmost first
  std::unordered_map<std::u16string, std::vector<uint32_t>> byText_;
  uint32_t active_ = 0;
  std::vector<std::function<void(uint32_t)>> onDestroyed_;
  std::unordered_map<int, Holding> held_;  // by program; none for pid 0
  std::function<void(const std::u16string&)> onLookupChanged_;
  ControlListener onControlChanged_;
};

// Whether the device answers `message` for `w` itself (text messages for every
// window, everything for controls and the device's own windows) rather than
// handing it to the window's program.
bool DeviceAnswers(const Window& w, uint32_t message);

#endif
