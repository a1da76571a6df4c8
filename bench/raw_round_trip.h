// The floor that a cross-process SendMessageW is measured against: a request the
// size of a SendMessage frame and a reply the size of its Reply frame, over a
// socket pair between this process and a forked peer that answers each request
// as it arrives, with blocking reads and writes and nothing else in between. Both
// ends frame their messages with the wire's own code, as programs and the device do.
#ifndef TAVRO_BENCH_RAW_ROUND_TRIP_H
#define TAVRO_BENCH_RAW_ROUND_TRIP_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame.h"
#include "protocol.h"

class RawPeer {
 public:
  // Forks the peer, on CPU `cpu` when that is not negative; throws
  // std::runtime_error when it cannot.
  explicit RawPeer(int cpu = -1);
  // Closes the socket, which ends the peer, and reaps it.
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  // One round trip: the peer answers wParam + lParam, as the echo window does.
  // Returns the answer, or -1 when the peer is gone.
  int64_t RoundTrip(int64_t wParam, int64_t lParam);

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<wire::FrameReader> reader_;
};

// The time one round trip took, in microseconds, in each of `batches` batches of
// `roundTrips` back-to-back round trips, after a warm-up batch that lets caches,
// page faults and CPU frequency settle; empty when the peer fails.
std::vector<double> TimeRoundTripBatches(RawPeer& peer, int batches, int roundTrips);

#endif
