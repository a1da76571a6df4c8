// The floor a tap is measured against: one request and its reply between this
// process and a forked peer over a Unix-domain socket pair, framed with the
// wire's own code as programs and the device frame theirs. The peer answers
// each request as it arrives, with blocking reads and writes and nothing else
// in between, so a round trip after a rest is the two wake-ups and the copies
// that any answer to a tap must pay.
#ifndef TAVRO_BENCH_RAW_ROUND_TRIP_H
#define TAVRO_BENCH_RAW_ROUND_TRIP_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "frame.h"

class RawPeer {
 public:
  // Forks the peer, on CPU `cpu` when that is not negative; throws
  // std::runtime_error when it cannot.
  explicit RawPeer(int cpu = -1);
  // Closes the socket, which ends the peer, and reaps it.
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  pid_t pid() const { return pid_; }
  // One round trip: a SendMessage frame out, a Reply frame back carrying
  // wParam + lParam, as the echo window answers. Returns the answer, or -1 when
  // the peer is gone.
  int64_t RoundTrip(int64_t wParam, int64_t lParam);

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<wire::FrameReader> reader_;
};

// Forks a child that runs `body` on socket `fd` (the other end of the pair
// goes to the parent) and leaves by _exit, so that nothing of the parent's
// runs in it. On CPU `cpu` unless that is negative. Returns the child's pid and
// the parent's end in `parentFd`; throws std::runtime_error when it cannot.
pid_t ForkPeer(int cpu, const std::function<void(int fd)>& body, int& parentFd);

// Waits for a forked peer to end.
void ReapPeer(pid_t pid);

#endif
