// A program's connection to the device passed through the test, frame by frame,
// so that a test can see every request a real program makes, journaled or not.
// The program is started with the relay's socket as its device's; the relay
// connects to the device for it and passes each frame on as it came, with the
// descriptor it carries (an opened file). The device takes the relay's process
// for the program's: its windows and journal entries carry the test's pid.
#ifndef TAVRO_TESTS_REQUEST_RELAY_H
#define TAVRO_TESTS_REQUEST_RELAY_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol.h"
#include "temp_dir.h"

class RequestRelay {
 public:
  // Listens for one program; throws std::runtime_error when it cannot.
  explicit RequestRelay(const std::string& deviceSocket);
  // The program must have gone first (its connection's end ends the relay).
  ~RequestRelay();
  RequestRelay(const RequestRelay&) = delete;
  RequestRelay& operator=(const RequestRelay&) = delete;

  // Where the program connects, for its TAVRO_DEVICE_SOCKET.
  const std::string& socket() const { return socket_; }
  // The kinds of the program's frames up to its first of `kind`, once it has sent
  // one; all it sent so far if `seconds` pass first.
  std::vector<proto::Kind> FramesUntil(proto::Kind kind, int seconds);

 private:
  void Serve();
  void PassUp(int program, int device);

  TempDir dir_;
  std::string socket_;
  std::string deviceSocket_;
  int listener_ = -1;
  std::mutex mutex_;
  std::condition_variable sent_;
  std::vector<proto::Kind> frames_;
  std::thread serving_;
};

#endif
