// The control interface spoken in-process: a ControlRequest frame whose tail is
// the JSON array of the command's words, answered by ControlOutput frames and one
// ControlDone. `tavro-device ctl` is this client with a command line around it;
// the tests and the benchmarks drive their devices with it directly, so that no
// process is started while they time something, and so that a wait can be
// registered before the action it waits for: send the wait on one connection,
// make sure the device has taken it (Taken), act on another connection, then read
// the wait's answer.
#ifndef TAVRO_WIRE_CONTROL_CLIENT_H
#define TAVRO_WIRE_CONTROL_CLIENT_H

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame.h"
#include "protocol.h"

struct ControlAnswer {
  int status = -1;
  std::string out;  // what ctl prints on stdout
  std::string err;  // the device's message when it failed
};

// What went wrong with the connection itself, as opposed to a command the device
// refused (that is an answer with a status).
class ControlError : public std::runtime_error {
 public:
  enum class Kind {
    NoDevice,  // nothing listens on the socket
    Closed,    // the device closed the connection before taking the command
    NoAnswer,  // the device stopped, or let the deadline pass, before it answered
  };
  ControlError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The request's tail for `words`; nothing when a word is not valid UTF-8.
std::optional<std::string> ControlBody(const std::vector<std::string>& words);
// The longest tail a client sends: a command's words are short, whatever room a
// program's frames have (theirs carry icon images).
inline constexpr std::size_t kMaxControlBody = 64 * 1024 - sizeof(proto::ControlRequest);

// How long Read waits for an answer by default: longer than any wait the tests
// and the runners ask for, so that a device that hangs ends the run instead of
// holding it. kNoDeadline waits for as long as the device takes.
inline constexpr int kControlAnswerSeconds = 60;
inline constexpr int kNoDeadline = 0;

class ControlConnection {
 public:
  // Connects to the device's socket; throws ControlError (NoDevice) when it cannot.
  explicit ControlConnection(const std::string& socket, int answerSeconds = kControlAnswerSeconds);
  ~ControlConnection();
  ControlConnection(const ControlConnection&) = delete;
  ControlConnection& operator=(const ControlConnection&) = delete;

  // Sends one command; throws ControlError (Closed) when the device has gone.
  void Send(const std::vector<std::string>& words);
  // The same for a tail made by ControlBody.
  void SendBody(std::string_view body);
  // Returns once the device has read every byte sent so far: the device handles
  // a frame in the same turn of its loop as it reads it, so by then a wait sent
  // here is registered. Throws when that takes longer than a few seconds.
  void Taken();
  // The answer to the oldest command not yet answered; throws ControlError
  // (NoAnswer) when the device does not answer within the connection's deadline.
  ControlAnswer Read();
  // The same, handing each piece of output to `output` as it arrives instead of
  // keeping it in the answer.
  ControlAnswer Read(const std::function<void(std::string_view)>& output);

 private:
  std::string socket_;
  int fd_ = -1;
  std::unique_ptr<wire::FrameReader> reader_;
};

// One command on a connection of its own, to its answer.
ControlAnswer RunControl(const std::string& socket, const std::vector<std::string>& words);

// The same, for a command that must succeed: its output, or std::runtime_error
// naming the command and the device's message.
std::string MustControl(const std::string& socket, const std::vector<std::string>& words);

#endif
