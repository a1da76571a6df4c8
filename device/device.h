// tavro-device plays the handheld: one event loop that owns every window, routes
// the messages between programs, keeps the taskbar, input panel and shell, and
// answers the control interface. Everything runs on this one thread; nothing locks.
//
// The house, in layers; a file includes only those below it:
//
//   main.cpp, device.*      the loop: socket, accept, connections, signals,
//                           reaping, and one settle after every event
//   program_calls.*         one handler per program request of wire/protocol.h
//   control.*, web/         the faces: `tavro-device ctl`'s commands and waits
//                           (control_commands.h is their one table), and the
//                           screen in a browser, whose input is those commands
//   parts.*                 the parts side by side, and the verbs that span them
//   screen_state.cpp        the parts as `ctl state`'s JSON (a verb of Parts)
//   the parts               each owns its state and is changed only through its
//                           verbs (each header says what it owns and which verbs
//                           change it):
//     window_registry.*  the windows, their controls' state, z-order, the active one
//     router.*           each program's connection, queues and waits; sends in flight
//     processes.*        the programs on the device and their exit codes
//     taskbar.*          the notification icons and taps on them
//     popup_menu.*       the one popup menu
//     message_boxes.*    message boxes
//     file_picker.*      file pickers (GetOpenFileNameW)
//     modal_owners.*     the owners that open boxes, pickers and dialogs keep disabled
//     help_viewer.*      the built-in help viewer and the pages it shows
//     input_panel.*      the soft input panel
//     shell.*            the file system, programs, associations, the startup folder
//     save_leftovers.*   the temporary files of saves in progress, removed when
//                        their writer goes
//     journal.*          the record of every call and delivery
//     console.*          a line on stderr for each start, end, failed open, drop
//     deferred_steps.h   steps that wait for a condition (a double tap's second half)
//   connection.*, root_lock.*, options.*   what the loop is made of
//
// Device is the loop: it boots, accepts connections, hands each program's frame
// to program_calls.cpp and each control client's to the control interface, reaps
// children, and after every event settles: runs the deferred steps, then lets the
// control interface's waits look again, then tells the web screen. So no handler
// has to remember to say it changed anything. Windows that go are told to every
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
#include "control.h"
#include "options.h"
#include "parts.h"
#include "root_lock.h"
#include "web/listener.h"
#include "web/web_screen.h"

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

  // For a harness that drives the loop itself.
  boost::asio::io_context& io() { return io_; }

 private:
  // A --socket or --root given is refused when the folder it would be made in is
  // not there (a typo must not make a tree of folders); the defaults are made.
  bool FoldersThere(std::string& error) const;
  // Listens on the socket of the options, replacing a stale one; false with the
  // reason when it is in use by a live device or cannot be made.
  bool OpenSocket(std::string& error);
  // Serves the web screen on 127.0.0.1 at the options' port; false with the reason
  // when the port is taken or cannot be had.
  bool OpenWebScreen(std::string& error);
  void PrintHowToDrive() const;
  void Accept();
  void PauseAccepting();
  void ResumeAccepting();
  void OnAccepted(boost::asio::local::stream_protocol::socket socket);
  void OnFrame(Connection& c, const Frame& frame);
  void OnHello(Connection& c, const Frame& frame);
  void OnConnectionClosed(Connection& c, const std::string& why);
  void WatchSignals();
  void ReapChildren();
  // After every event: the deferred steps run, the control interface's waits
  // look again, then the web screen pushes the state. A face that brings in
  // events of its own (the web screen's input) settles after each.
  void Settle();

  // One thread: Asio may leave out its locking and keep posted work to itself.
  boost::asio::io_context io_{1};
  Parts parts_;
  const DeviceOptions& options_ = parts_.options();
  ControlInterface control_{parts_, io_};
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
  bool stopping_ = false;
  WebScreen web_{io_, parts_, control_, [this] { Settle(); }};
  std::unique_ptr<Listener> webListener_;  // after web_, which its sessions share
};

#endif
