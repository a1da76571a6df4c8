// The floor a cross-process SendMessageW is measured against. Such a call goes
// from the sender to the device, from the device to the receiver, and back the
// same way; the relay takes the same path through a middle process that does
// nothing but pass the frames on: the sender writes a SendMessage frame to the
// middle, the middle a Deliver frame to the receiver, the receiver answers with
// DeliverReply, and the middle answers the sender with Reply. Every hop is a
// Unix-domain socket with blocking reads and writes, framed with the wire's
// code. What a SendMessageW costs above this is the device's own work.
#ifndef TAVRO_BENCH_RELAY_H
#define TAVRO_BENCH_RELAY_H

#include <sys/types.h>

#include <cstdint>
#include <memory>

#include "frame.h"

class Relay {
 public:
  // Forks the middle (on `middleCpu`) and the receiver (on `receiverCpu`);
  // negative CPUs leave them to the scheduler. Throws std::runtime_error when
  // it cannot.
  Relay(int middleCpu, int receiverCpu);
  // Closes the sender's socket, which ends both, and reaps the middle (which
  // reaps the receiver).
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // One round trip: the receiver answers wParam + lParam. Returns the answer,
  // or -1 when the relay is gone.
  int64_t RoundTrip(int64_t wParam, int64_t lParam);

 private:
  int fd_ = -1;
  pid_t middle_ = -1;
  std::unique_ptr<wire::FrameReader> reader_;
};

#endif
