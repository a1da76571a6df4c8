// tavro-device plays the handheld: one event loop that owns every window, routes
// the messages between programs, keeps the taskbar, input panel and shell, and
// answers the control interface. Everything runs on this one thread; nothing locks.
//
//   connection.*       a socket and its frames
//   window_registry.*  the windows
//   router.cpp         message queues, sends in flight, who waits for what
//   program_calls.cpp  one handler for each request a program can make
//   shell.*            the file system, programs, associations, the startup folder
//   control.cpp        the commands of `tavro-device ctl`
//   screen_state.cpp   the screen as JSON
//   journal.*          the record of every call and delivery
#ifndef TAVRO_DEVICE_DEVICE_H
#define TAVRO_DEVICE_DEVICE_H

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
#include "input_panel.h"
#include "journal.h"
#include "options.h"
#include "shell.h"
#include "window_registry.h"

// The taskbar along the bottom of the screen.
inline constexpr int kTaskbarHeight = 26;

// A message waiting in a program's queue.
struct QueuedMessage {
  uint32_t token = 0;  // 0: posted
  uint32_t hwnd = 0;
  uint32_t message = 0;
  int64_t wParam = 0;
  int64_t lParam = 0;
  int fromPid = 0;     // 0: the device itself
};

// What a program is blocked in, innermost last: waiting for a message (Get), for
// the result of a message it sent (Send), or handling a message sent to it (Handle).
struct Wait {
  enum class Kind : uint8_t { Get, Send, Handle };
  Kind kind;
  uint32_t token;
};

struct Process {
  int pid = 0;
  std::string program;        // its device path, or the host program that connected
  std::u16string cmdline;
  bool spawned = false;       // started by the device, which reaps it
  bool running = true;        // not yet reaped (for spawned ones)
  std::shared_ptr<Connection> connection;  // null until it connects and after it left
  std::deque<QueuedMessage> sent;
  std::deque<QueuedMessage> posted;
  std::vector<Wait> waits;
};

// A sent message that has not been answered yet.
struct SentMessage {
  uint32_t token = 0;
  int senderPid = 0;          // 0: the device (control interface, input)
  int targetPid = 0;
  uint64_t deliverSeq = 0;    // its "deliver" entry in the journal, once handed over
  JournalEntry call;          // the sender's SendMessageW, journaled when it returns
  std::function<void(int64_t)> done;  // for a message the device sent
};

// An icon in the taskbar's notification area, known by its window and uID.
struct TrayIcon {
  uint32_t hwnd = 0;
  uint32_t uid = 0;
  uint32_t message = 0;  // the callback message, 0 for none
  int pid = 0;
  std::string picture;   // a PNG data URL, empty for none
  std::u16string tip;
};

// The popup menu on the screen (there is at most one).
struct PopupMenu {
  struct Item {
    uint32_t flags = 0;
    uint32_t id = 0;
    std::u16string text;
  };
  uint32_t number = 0;  // odd, so it is never a window's number
  int pid = 0;
  uint32_t owner = 0;
  Rect rect;            // where it is shown, moved onto the screen
  std::vector<Item> items;
  uint64_t journalSeq = 0;
};

class Device {
 public:
  explicit Device(DeviceOptions options);
  ~Device();

  // Lays the image in, opens the socket, starts the startup folder's programs and
  // runs until stopped. Returns the exit code.
  int Run();
  void Stop();

  // Routing (router.cpp).
  // The connected program that owns a window, or null.
  Process* ReceiverOf(uint32_t hwnd);
  bool Post(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam, int fromPid);
  // Posts to a program; `window` need not be one (the end of a box or menu).
  bool PostToProcess(int pid, uint32_t window, uint32_t message, int64_t wParam, int64_t lParam,
                     int fromPid = 0);
  // Queues a sent message for `target`; `sent` names who waits for the result
  // (its token and target are filled in here), and `sender`, a program, now waits
  // for it.
  void QueueSend(Process& target, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                 SentMessage sent, Process* sender = nullptr);
  // Sends a message to a program's window; `done` gets the result (0 when the
  // receiver goes away). Returns false when there is no such window.
  bool SendFromDevice(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                      std::function<void(int64_t)> done);
  void TryDeliver(Process& p);
  void CompleteSend(uint32_t token, int64_t result);
  // Returns the results held for `p`'s sends that now are its innermost waits.
  void ReleaseHeldAnswers(Process& p);
  bool Idle() const;

  // Taskbar (taskbar.cpp), popup menus (popup_menu.cpp), message boxes
  // (message_boxes.cpp).
  bool NotifyIcon(int pid, uint32_t action, const TrayIcon& icon, uint32_t flags,
                  std::string_view image);
  bool Tap(uint32_t hwnd, uint32_t uid, bool doubleTap);
  uint32_t OpenMenu(int pid, uint32_t owner, int x, int y, std::vector<PopupMenu::Item> items,
                    uint64_t journalSeq);
  void EndMenu(int64_t choice);
  uint32_t OpenMessageBox(int pid, uint32_t owner, uint32_t type, std::u16string caption,
                          std::u16string text, uint64_t journalSeq);
  // The buttons of a box, as IDs.
  static std::vector<int> BoxButtons(uint32_t type);
  void AnswerBox(uint32_t box, int answer);
  // A close request (or Esc) to a box: Cancel, or OK for a box with only OK; a box
  // with neither ignores it.
  void CloseBox(uint32_t box);
  // Answers a message for a window whose state the device keeps (controls, boxes).
  int64_t AnswerDeviceWindow(Window& w, uint32_t message, int64_t wParam, int64_t lParam,
                             const std::u16string& textIn, uint32_t textMax, std::u16string& textOut);

  // Programs (program_calls.cpp).
  void OnProgramFrame(Connection& c, const Frame& frame);
  void OnConnectionClosed(Connection& c, const std::string& why);
  void Misbehaved(Connection& c, const std::string& why);
  void DestroyWindowTree(uint32_t hwnd);

  // Processes.
  Process* FindProcess(int pid);
  Process* ProcessOf(const Connection& c);
  // Starts a host program as a device process; returns its pid, or 0 with `error`.
  int Spawn(const std::string& hostPath, const std::string& devicePath,
            const std::u16string& cmdline, std::string& error);
  void OnChildExit(int pid, int status);
  // The exit code of a program the device started and has seen end lately.
  std::optional<int> ExitCode(int pid) const;

  // The control interface (control.cpp).
  void OnControlFrame(Connection& c, const Frame& frame);
  void CheckWaits();
  nlohmann::json ScreenState() const;  // screen_state.cpp

  // Something on the screen or in a queue changed: re-check waits.
  void Changed();
  // Runs `step` after every change until it returns true (it is done).
  void Defer(std::function<bool()> step);
  // Whether the program waits for its next message with nothing queued for it.
  static bool Waiting(const Process& p);

  uint64_t Record(int pid, const char* call,
                  std::vector<std::pair<const char*, JournalValue>> args, JournalValue result);

  DeviceOptions options;
  // One thread: Asio may leave out its locking and keep posted work to itself.
  boost::asio::io_context io{1};
  WindowRegistry windows;
  Journal journal;
  Shell shell;
  std::map<int, Process> processes;
  std::unordered_map<uint32_t, SentMessage> inFlight;
  // Sends whose result came while their sender was handling a message sent to it
  // in the meantime, by token: the sender's SendMessageW, its result set, given
  // back once the sender's wait for it is innermost again.
  std::unordered_map<uint32_t, JournalEntry> heldAnswers;
  uint32_t nextToken = 1;
  // The programs that ended lately, with their exit codes, newest last.
  static constexpr std::size_t kExitsKept = 1024;
  std::deque<std::pair<int, int>> exits;
  std::vector<TrayIcon> icons;  // in the order they were added
  std::optional<PopupMenu> menu;
  uint32_t nextMenu = 1;
  InputPanel inputPanel;

  // A control command that waits for a condition.
  struct PendingWait {
    std::shared_ptr<Connection> connection;
    std::function<bool()> ready;
    std::function<void()> finish;  // called once `ready` holds
    std::shared_ptr<boost::asio::steady_timer> timer;
  };
  std::vector<std::shared_ptr<PendingWait>> pendingWaits;
  std::vector<std::function<bool()>> deferred;

 private:
  // Listens on the socket of the options, replacing a stale one; false with the
  // reason when it is in use by a live device or cannot be made.
  bool OpenSocket(std::string& error);
  void PrintHowToDrive() const;
  void Accept();
  void OnAccepted(boost::asio::local::stream_protocol::socket socket);
  void OnFirstFrame(Connection& c, const Frame& frame);
  void ReapChildren();
  void WatchSignals();
  void EndPrograms();

  std::optional<boost::asio::local::stream_protocol::acceptor> acceptor_;
  boost::asio::signal_set stopSignals_;
  boost::asio::signal_set childSignal_;
  std::unordered_map<uint64_t, std::shared_ptr<Connection>> connections_;
  std::unordered_set<uint64_t> isControl_;  // the control clients' connections
  uint64_t nextConnection_ = 1;
  bool checkingWaits_ = false;
  bool runningDeferred_ = false;
  bool stopping_ = false;
};

#endif
