// The control interface: the commands of `tavro-device ctl` as the device carries
// them out. A command arrives as its words; it answers with output and one exit
// status, at once or, for `wait` (and `send`), once its condition holds.
//
// The commands themselves are rows of control_commands.h, each with its handler
// in control.cpp; a page of the web screen may give those marked Page.
//
// Owns: the waits that control clients have pending, each connection's count of
// unfinished commands and their count in all, and what the control clients
// together leave unread. Changed by: OnFrame (a command), Run (a command from
// another face), AddWait, DropWait, Settled (the device after every event),
// Forget (a client that left).
#ifndef TAVRO_DEVICE_CONTROL_H
#define TAVRO_DEVICE_CONTROL_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "connection.h"

class Parts;

// Where a command's answer goes: a ctl client's connection, or another face of the
// device (the web screen) that gives the same commands, so both act alike.
class ControlReplies {
 public:
  virtual ~ControlReplies() = default;
  virtual void Output(std::string_view text) = 0;
  // The command has ended with that exit status (0 done, 1 failed, 2 its words do
  // not fit the command) and message.
  virtual void Done(int status, std::string_view error) = 0;
  // The asker has gone: a pending wait for it is dropped.
  virtual bool Gone() const = 0;
  // The asker takes no more output (its answer is cut): a long output ends here.
  virtual bool Full() const { return false; }
  // Runs `next` once the asker has taken most of what it was sent, so a long
  // output goes out piece by piece; never, if the asker goes first.
  virtual void WhenReady(std::function<void()> next) { next(); }
};

// What a control client may leave unread before it is dropped: long outputs (the
// journal) go out in pieces as it reads, so only a client that stops reading
// comes near it; `state` of a thousand icons is about half a megabyte.
inline constexpr std::size_t kMaxControlUnsent = 16 * 1024 * 1024;

class ControlInterface {
 public:
  // The commands act on the parts; a wait's timer runs on `io`.
  ControlInterface(Parts& parts, boost::asio::io_context& io) : parts_(parts), io_(io) {}

  // A ctl client's frame: one ControlRequest, answered on its connection. A
  // connection may have at most kMaxCommandsAtOnce commands unfinished (waits
  // among them); one more is refused with a message. A client of another
  // protocol version is told so and dropped.
  static constexpr int kMaxCommandsAtOnce = 64;
  // All control connections together: at most kMaxWaitsInAll waits pending (one
  // more is refused with a message), and past kMaxCommandsInAll unfinished
  // commands or kMaxUnsentInAll bytes left unread, a command from a connection
  // that has some of them is refused with a message that says so. A client that
  // reads its answers and gives one command at a time is never refused: a flood
  // of other clients' commands neither stalls the device nor keeps a tap out.
  static constexpr int kMaxWaitsInAll = 1024;
  static constexpr int kMaxCommandsInAll = 4096;
  static constexpr std::size_t kMaxUnsentInAll = 64u << 20;
  void OnFrame(Connection& connection, const Frame& frame);
  // Runs one command, given as its words, answering to `replies`.
  void Run(std::shared_ptr<ControlReplies> replies, const std::vector<std::string>& words);
  // Something may have changed: every wait whose condition now holds finishes.
  void Settled();
  // A client left: its pending waits go.
  void Forget(const Connection& connection);

  // A command that waits for a condition, with a timer that gives up. Waits with
  // the same `condition` (the wait's words) are looked at once per settle.
  struct PendingWait {
    std::shared_ptr<ControlReplies> replies;
    std::string condition;
    std::function<bool()> ready;
    std::function<void()> finish;  // called once `ready` holds
    std::shared_ptr<boost::asio::steady_timer> timer;
  };
  // Keeps the wait until its condition holds; past kMaxWaitsInAll it is refused.
  void AddWait(std::shared_ptr<PendingWait> wait);
  void DropWait(const std::shared_ptr<PendingWait>& wait) { std::erase(waits_, wait); }
  boost::asio::io_context& io() { return io_; }

 private:
  Parts& parts_;
  boost::asio::io_context& io_;
  std::vector<std::shared_ptr<PendingWait>> waits_;
  // Each control connection's count of unfinished commands, by its id, and all
  // of them together.
  std::unordered_map<uint64_t, std::shared_ptr<int>> unfinished_;
  std::shared_ptr<int> unfinishedInAll_ = std::make_shared<int>(0);
  std::shared_ptr<std::size_t> unsentInAll_ = std::make_shared<std::size_t>(0);
  bool checking_ = false;
};

#endif
