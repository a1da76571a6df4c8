// The control interface spoken in-process, as `tavro-device ctl` speaks it: a
// ControlRequest frame whose tail is the JSON array of the command's words,
// answered by ControlOutput frames and one ControlDone. The runners drive the
// device this way so that no process is started while they time something, and
// so that a wait can be registered before the action it waits for: send the wait
// on one connection, make sure the device has taken it (Taken), act on another
// connection, then read the wait's answer.
#ifndef TAVRO_BENCH_CONTROL_CLIENT_H
#define TAVRO_BENCH_CONTROL_CLIENT_H

#include <memory>
#include <string>
#include <vector>

#include "frame.h"

struct ControlAnswer {
  int status = -1;
  std::string out;  // what ctl would print on stdout
  std::string err;  // the message for stderr when it failed
};

class ControlConnection {
 public:
  // Connects to the device's socket; throws std::runtime_error when it cannot.
  explicit ControlConnection(const std::string& socket);
  ~ControlConnection();
  ControlConnection(const ControlConnection&) = delete;
  ControlConnection& operator=(const ControlConnection&) = delete;

  // Sends one command; throws when the device has gone.
  void Send(const std::vector<std::string>& words);
  // Returns once the device has read every byte sent so far: the device handles
  // a frame in the same turn of its loop as it reads it, so by then a wait sent
  // here is registered. Throws when that takes longer than a few seconds.
  void Taken();
  // The answer to the oldest command not yet answered; throws when the device
  // does not answer within the connection's deadline.
  ControlAnswer Read();

 private:
  int fd_ = -1;
  std::unique_ptr<wire::FrameReader> reader_;
};

// One command on a connection of its own, to its answer.
ControlAnswer RunControl(const std::string& socket, const std::vector<std::string>& words);

// The same, for a command that must succeed: its output, or std::runtime_error
// naming the command and the device's message.
std::string MustControl(const std::string& socket, const std::vector<std::string>& words);

#endif
