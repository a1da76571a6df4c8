// tavro-device plays the handheld: one event loop that owns every window, routes
// the messages between programs, keeps the taskbar, input panel and shell, and
// answers the control interface. Everything runs on this one thread; nothing locks.
//
// The device is a set of parts, each owning its state and changed only through its
// verbs (each part's header says what it owns and which verbs change it):
//
//   window_registry.*  the windows, their controls' state, z-order, the active one
//   router.*           each program's connection, queues and waits; sends in flight
//   processes.*        the programs on the device and their exit codes
//   taskbar.*          the notification icons and taps on them
//   popup_menu.*       the one popup menu
//   message_boxes.*    message boxes
//   file_picker.*      file pickers (GetOpenFileNameW)
//   help_viewer.*      the built-in help viewer and the pages it shows
//   input_panel.*      the soft input panel
//   shell.*            the file system, programs, associations, the startup folder
//   save_leftovers.*   the temporary files of saves in progress, removed when
//                      their writer goes
//   journal.*          the record of every call and delivery
//   console.*          a line on stderr for each start, end, failed open, drop
//   root_lock.*        the lock that keeps a root to one device
//   deferred_steps.h   steps that wait for a condition (a double tap's second half)
//   control.*          the control interface: `tavro-device ctl` commands and waits
//   web/               the web screen: the screen in a browser, whose input is
//                      the control interface's commands
//
// Device composes them: it boots, accepts connections, hands each program's frame
// to program_calls.cpp (one handler per request of wire/protocol.h) and each
// control client's to the control interface, reaps children, and after every
// event settles: runs the deferred steps, then tells whoever watches the screen
// (the control interface's waits, the web screen) that something may have
// changed. So no handler has to remember to say it changed anything. Windows that go are told to every
// part that keeps something per window, by the registry itself.
//
// Start reading at Device::Run, then program_calls.cpp.
#ifndef TAVRO_DEVICE_DEVICE_H
#define TAVRO_DEVICE_DEVICE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "connection.h"
#include "console.h"
#include "control.h"
#include "deferred_steps.h"
#include "file_picker.h"
#include "help_viewer.h"
#include "input_panel.h"
#include "journal.h"
#include "message_boxes.h"
#include "options.h"
#include "popup_menu.h"
#include "processes.h"
#include "root_lock.h"
#include "router.h"
#include "save_leftovers.h"
#include "shell.h"
#include "taskbar.h"
#include "web/web_screen.h"
#include "window_registry.h"

class Device {
 public:
  explicit Device(DeviceOptions options);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Opens the socket, lays the image in, starts the startup folder's programs and
  // runs until stopped. Returns the exit code.
  int Run();
  // The first half of Run: opens the socket and lays the image in; false with
  // the reason said on stderr. A harness that drives the loop itself (a fuzzer)
  // boots and then runs io() as it likes.
  bool Boot();
  void Stop();

  // The parts, for the handlers of program requests and control commands.
  const DeviceOptions& options() const { return options_; }
  boost::asio::io_context& io() { return io_; }
  WindowRegistry& windows() { return windows_; }
  Router& router() { return router_; }
  ProcessTable& processes() { return processes_; }
  Taskbar& taskbar() { return taskbar_; }
  PopupMenus& menus() { return menus_; }
  MessageBoxes& boxes() { return boxes_; }
  FilePickers& pickers() { return pickers_; }
  HelpViewers& viewers() { return viewers_; }
  InputPanel& inputPanel() { return inputPanel_; }
  Shell& shell() { return shell_; }
  SaveLeftovers& leftovers() { return leftovers_; }
  Journal& journal() { return journal_; }
  const Console& console() const { return console_; }
  ControlInterface& control() { return control_; }

  // Verbs that span parts.
  // Opens a device path as a tap on it would: a program starts with `cmdline`, a
  // document starts the program associated with it. The new pid, or 0 with
  // `error` and the platform's error `code`; the console says what failed and
  // for whom (`asker`: "PID PROGRAM", or "ctl").
  // With `programOnly` (CreateProcessW) a document is refused, ERROR_BAD_EXE_FORMAT.
  int Open(std::u16string_view devicePath, std::u16string_view cmdline, std::string_view asker,
           std::string& error, uint32_t* code = nullptr, bool programOnly = false);
  // Starts what opening a device path resolved to; the new pid, or 0 with `error`.
  // The built-in help viewer is no process: its value is its window's number.
  int Start(const Shell::Launch& launch, std::string& error);
  // A close request (the close button, WM_CLOSE, Esc) to a window the device
  // draws: a box is answered as its buttons allow, a picker cancelled, a viewer
  // closed. False for any other window.
  bool CloseDeviceWindow(uint32_t hwnd);
  // Answers a message for a window whose state the device keeps: a window the
  // device draws takes a close request, everything else goes to the registry.
  int64_t AnswerInDevice(uint32_t hwnd, uint32_t message, int64_t wParam, const std::u16string& textIn,
                         uint32_t textMax, std::u16string& textOut);
  // No message in flight or queued, no started program still connecting, no
  // deferred step left, and every program blocked waiting for its next message.
  bool Idle() const;
  nlohmann::json ScreenState() const;  // screen_state.cpp

  // After every event the device settles: the deferred steps run, the control
  // interface's waits look again, then every watcher runs (the web screen pushes
  // the state). A face of the device that brings in events of its own (the web
  // screen's input) settles after each.
  void Settle();
  void Watch(std::function<void()> watcher) { watchers_.push_back(std::move(watcher)); }

 private:
  // A --socket or --root given is refused when the folder it would be made in is
  // not there (a typo must not make a tree of folders); the defaults are made.
  bool FoldersThere(std::string& error) const;
  // Listens on the socket of the options, replacing a stale one; false with the
  // reason when it is in use by a live device or cannot be made.
  bool OpenSocket(std::string& error);
  void PrintHowToDrive() const;
  void StartStartupPrograms();
  void Accept();
  void PauseAccepting();
  void ResumeAccepting();
  void OnAccepted(boost::asio::local::stream_protocol::socket socket);
  void OnFrame(Connection& c, const Frame& frame);
  void OnHello(Connection& c, const Frame& frame);
  void OnConnectionClosed(Connection& c, const std::string& why);
  void WatchSignals();
  void ReapChildren();

  DeviceOptions options_;
  // One thread: Asio may leave out its locking and keep posted work to itself.
  boost::asio::io_context io_{1};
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
  ControlInterface control_{*this};
  RootLock rootLock_;

  std::optional<boost::asio::local::stream_protocol::acceptor> acceptor_;
  boost::asio::steady_timer acceptRetry_;
  bool acceptPaused_ = false;
  std::chrono::steady_clock::time_point lastShortage_{};  // the last accept out of descriptors
  boost::asio::signal_set stopSignals_;
  boost::asio::signal_set childSignal_;
  std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections_;
  std::unordered_map<uint64_t, int> programOf_;   // a program's connection, to its pid
  std::unordered_set<uint64_t> controlClients_;   // the control clients' connections
  uint64_t nextConnection_ = 1;
  std::vector<std::function<void()>> watchers_;
  bool stopping_ = false;
  // Last: it watches the device from its construction on.
  WebScreen web_{*this};
};

#endif
