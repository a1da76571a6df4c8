// The parts of the device, and the verbs that span them. Each part owns its state
// and is changed only through its verbs (its header says what it owns and which
// verbs change it); this class holds them side by side, wires the registry's
// window-gone fan-out, and carries out what takes several parts at once: opening
// a device path, closing a window the device draws, answering a message whose
// window's state the device keeps and telling a control's parent what changed,
// enabling a window, a modal window's owner disabled for its life, a program's
// arrival and its end.
//
// Request handlers, ctl commands and the web screen are given the parts, never
// the event loop (device.h): the loop hands them its events and settles after
// each.
//
// Owns: every part. Changed by: the parts' own verbs, and ProgramConnected,
// ProgramGone, Open, Start, StartStartupPrograms, CloseDeviceWindow,
// AnswerInDevice, NotifyParent, EnableWindow, BeginModal.
#ifndef TAVRO_DEVICE_PARTS_H
#define TAVRO_DEVICE_PARTS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "connection.h"
#include "console.h"
#include "control_copies.h"
#include "deferred_steps.h"
#include "dialog_fonts.h"
#include "file_picker.h"
#include "help_viewer.h"
#include "input_panel.h"
#include "journal.h"
#include "lookup_copies.h"
#include "message_boxes.h"
#include "modal_owners.h"
#include "news_behind.h"
#include "options.h"
#include "popup_menu.h"
#include "processes.h"
#include "router.h"
#include "save_leftovers.h"
#include "shell.h"
#include "taskbar.h"
#include "window_registry.h"

class Parts {
 public:
  explicit Parts(DeviceOptions options);
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  const DeviceOptions& options() const { return options_; }
  WindowRegistry& windows() { return windows_; }
  const WindowRegistry& windows() const { return windows_; }
  Router& router() { return router_; }
  ProcessTable& processes() { return processes_; }
  const ProcessTable& processes() const { return processes_; }
  DeferredSteps& steps() { return steps_; }
  Taskbar& taskbar() { return taskbar_; }
  PopupMenus& menus() { return menus_; }
  const PopupMenus& menus() const { return menus_; }
  MessageBoxes& boxes() { return boxes_; }
  FilePickers& pickers() { return pickers_; }
  HelpViewers& viewers() { return viewers_; }
  const ModalOwners& modals() const { return modals_; }
  InputPanel& inputPanel() { return inputPanel_; }
  Shell& shell() { return shell_; }
  const Shell& shell() const { return shell_; }
  SaveLeftovers& leftovers() { return leftovers_; }
  LookupCopies& lookups() { return lookups_; }
  ControlCopies& controlCopies() { return controlCopies_; }
  NewsBehind& news() { return news_; }
  Journal& journal() { return journal_; }
  const Journal& journal() const { return journal_; }
  Console& console() { return console_; }
  const Console& console() const { return console_; }
  DialogFonts& fonts() { return fonts_; }

  // A program said Hello on `connection`: it is on the device and its requests
  // reach it, known by what the process table says of it (not by the name it
  // gives itself). False when a program of that pid is connected already.
  bool ProgramConnected(int pid, const std::u16string& cmdline, std::shared_ptr<Connection> connection);
  // A program's connection has ended: nothing reaches it any more, its windows
  // go, whoever waits on it is released with 0, and a save it did not finish
  // leaves nothing behind.
  void ProgramGone(int pid);

  // Opens a device path as a tap on it would: a program starts with `cmdline`, a
  // document starts the program associated with it. The new pid, or 0 with
  // `error` and the platform's error `code`; the console says what failed and
  // for whom (`asker`: "PID PROGRAM", or "ctl").
  // With `programOnly` (CreateProcessW) a document is refused, ERROR_BAD_EXE_FORMAT.
  // `opener` is the program that asks (0 for none): a help viewer is its own, and
  // one past its budget is refused, ERROR_NOT_ENOUGH_QUOTA.
  int Open(std::u16string_view devicePath, std::u16string_view cmdline, std::string_view asker,
           std::string& error, uint32_t* code = nullptr, bool programOnly = false, int opener = 0);
  // Starts what opening a device path resolved to; the new pid, or 0 with `error`.
  // The built-in help viewer is no process: its value is its window's number, and
  // it is the window of `opener`, 0 for none.
  int Start(const Shell::Launch& launch, std::string& error, int opener = 0);
  // Starts the programs of the startup folder; what fails is said on the console.
  void StartStartupPrograms();

  // A close request (the close button, WM_CLOSE, Esc) to a window the device
  // draws: a box is answered as its buttons allow, a picker cancelled, a viewer
  // closed. False for any other window.
  bool CloseDeviceWindow(uint32_t hwnd);
  // Who answers a message sent to `window`: the device, for a window it draws
  // (which takes a close request) or a standard control whose state it keeps, with
  // the result here and what the control then tells its parent, which the sender
  // waits for (NotifyParent); otherwise nothing, and the window's program answers it.
  struct DeviceAnswer {
    int64_t result = 0;
    Notifications notify;
  };
  std::optional<DeviceAnswer> AnswerInDevice(const Window& window, uint32_t message, int64_t wParam,
                                             const std::u16string& textIn, uint32_t textMax,
                                             std::u16string& textOut);
  // A control's notifications, as the control's own window sends them: each to
  // its parent's program as WM_COMMAND (the control's ID and the code; the
  // control), the next once the one before has been handled; then `done`, also
  // when the parent or its program has gone.
  void NotifyParent(uint32_t control, Notifications codes, std::function<void()> done);

  // EnableWindow on behalf of program `pid` (journaled as its call; `modal` names
  // the modal window that does it, 0 for the program's own call). When the state
  // changes, the window is sent WM_ENABLE, as on the platform: the device sends it
  // through the router to a window whose program answers its messages (a control,
  // whose state the device keeps, and a window the device draws need none), and
  // the program takes it at its next wait for a message. The platform's
  // EnableWindow also sends WM_CANCELMODE before it disables; the handheld's sends
  // only WM_ENABLE, and so does the device. Returns whether it was disabled before.
  bool EnableWindow(int pid, uint32_t hwnd, bool enable, uint32_t modal = 0);
  // Program `pid`'s modal window `modal` (a box, a picker, a dialog) opens over
  // `owner` (its top-level window, when `owner` is a child): the owner is disabled
  // for the modal window's life, if it is enabled, and enabled again once the modal
  // window goes. No owner, or one that does not exist, is nothing to disable.
  void BeginModal(int pid, uint32_t modal, uint32_t owner);

  // No message in flight or queued, no started program still connecting, no
  // deferred step left, and every program blocked waiting for its next message.
  bool Idle() const;
  // The screen as `ctl state` prints it; without its windows, all but "windows".
  nlohmann::json ScreenState(bool withWindows = true) const;  // screen_state.cpp
  // One top-level window as the state shows it, null for none.
  nlohmann::json WindowState(uint32_t hwnd) const;
  // Numbers that change whenever the state would: one for each top-level window
  // (topmost first), one for the rest; made by the same walk as the state at a
  // fraction of its cost (screen_state.cpp).
  struct ScreenDigest {
    uint64_t rest = 0;
    std::vector<std::pair<uint32_t, uint64_t>> windows;  // hwnd, digest
    bool operator==(const ScreenDigest&) const = default;
  };
  void ScreenDigests(ScreenDigest& digest) const;
  // A number that moves whenever a part the screen shows has changed: the sum of
  // their own counts of changes made by their verbs (the journal's entries are
  // no change of the screen). An open picker's list is the host's folder, which
  // changes with no verb: while one is open the digests are the only judge.
  uint64_t ScreenChanges() const;

 private:
  // The walk over what the screen shows, for each of the two (screen_state.cpp).
  template <class Out>
  void WalkScreen(Out& out, bool withWindows) const;
  template <class Out>
  void WindowOut(Out& out, const Window& w) const;
  // A window has gone: if it was a modal one, its owner is enabled again.
  void EndModal(uint32_t hwnd);

  const DeviceOptions options_;
  Journal journal_;
  Console console_{options_.quiet};
  WindowRegistry windows_;
  Router router_{windows_, journal_};
  ProcessTable processes_{journal_, console_};
  DeferredSteps steps_;
  PopupMenus menus_;
  Taskbar taskbar_;
  MessageBoxes boxes_;
  InputPanel inputPanel_;
  Shell shell_;
  SaveLeftovers leftovers_;
  FilePickers pickers_;
  HelpViewers viewers_;
  ModalOwners modals_;
  DialogFonts fonts_{journal_};
  NewsBehind news_;
  LookupCopies lookups_{news_};
  ControlCopies controlCopies_{news_};
};

#endif
