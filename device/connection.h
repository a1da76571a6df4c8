// One connection to the device: a program's or a control client's socket. Reads
// frames as they arrive and hands each whole frame to the device; writes frames in
// order, with a file descriptor attached where a reply carries one. A peer that
// sends a malformed frame or stops reading what it is sent is dropped.
#ifndef TAVRO_DEVICE_CONNECTION_H
#define TAVRO_DEVICE_CONNECTION_H

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include "frame.h"
#include "protocol.h"

using wire::Frame;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using FrameHandler = std::function<void(Connection&, const Frame&)>;
  using CloseHandler = std::function<void(Connection&, const std::string& why)>;

  Connection(boost::asio::local::stream_protocol::socket socket, uint64_t id);
  ~Connection();

  void Start(FrameHandler onFrame, CloseHandler onClose);
  // Queues a frame: the fixed fields, then the tail; `fd` (if >= 0) is sent along
  // and closed here once it has gone.
  void Send(proto::Kind kind, const void* fixed, std::size_t fixedSize,
            std::string_view tail = {}, int fd = -1);
  template <class M>
  void Send(const M& message, std::string_view tail = {}, int fd = -1) {
    Send(M::kind, &message, proto::kFixedSize<M>, tail, fd);
  }
  // Queues news of a change to what the peer keeps a copy of: it goes out even
  // while the connection is held, ahead of the held frames it finds waiting.
  template <class M>
  void SendNews(const M& message, std::string_view tail = {}) {
    Queue(M::kind, &message, proto::kFixedSize<M>, tail, -1, true);
  }
  // Drops the connection: the close handler runs with `why` ("" for a peer that
  // simply left). A failed write drops it the same way, but only after the
  // handler that wrote has returned, so sending never frees what a caller holds.
  void Drop(const std::string& why);

  // A peer that leaves this much unread is not reading at all: it is dropped
  // rather than let the device's memory grow.
  void SetMaxUnsent(std::size_t bytes) { maxUnsent_ = bytes; }
  // What this connection leaves unsent is counted in `total` too, with that of
  // the others given the same, so that a bound can hold for them all.
  void CountUnsentIn(std::shared_ptr<std::size_t> total);
  // Runs `next` once the peer has read all but `bytes` of what it was sent (at
  // once if it has); never, if the connection ends first. Long outputs go out
  // piece by piece this way, instead of all at once into memory.
  void WhenUnsentBelow(std::size_t bytes, std::function<void()> next);

  // While held, no frame but news is written: the answers to a call wait until
  // the news that call sent others has reached them (news_behind.h). Holds nest;
  // the last Release writes what waits.
  void Hold() { ++held_; }
  void Release();
  // Runs `next` once all the news this connection was sent has gone to the peer
  // (at once if it has); never, if the connection ends first.
  void WhenNewsSent(std::function<void()> next);
  std::size_t newsUnsent() const { return newsBytes_; }

  uint64_t id() const { return id_; }
  // What it has been sent and not yet taken, in bytes.
  std::size_t unsent() const { return outBytes_; }
  pid_t peerPid() const { return peerPid_; }
  uid_t peerUid() const { return peerUid_; }
  bool closed() const { return closed_; }

 private:
  struct Outgoing {
    std::vector<uint8_t> bytes;
    std::size_t sent = 0;
    int fd = -1;
    bool news = false;
  };

  void Queue(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail, int fd,
             bool news);
  // Whether the frame at the front may be written now.
  bool MayWrite(const Outgoing& o) const { return held_ == 0 || o.news || o.sent > 0; }
  void RunDrained();

  void WaitRead();
  void OnRead(std::size_t n);
  void HandleFrames();
  void Flush();
  void DropLater(const std::string& why);
  // outBytes_ grows or shrinks by `n`, and the total it is counted in with it.
  void Unsent(std::size_t n, bool grows);
  void Close();

  boost::asio::local::stream_protocol::socket socket_;
  uint64_t id_;
  pid_t peerPid_ = 0;
  uid_t peerUid_ = static_cast<uid_t>(-1);
  bool closed_ = false;
  bool waitingWrite_ = false;
  int held_ = 0;
  std::size_t newsBytes_ = 0;  // of the news frames not yet written whole
  std::array<uint8_t, 16384> readBuffer_;
  wire::FrameBuffer in_;
  std::deque<Outgoing> out_;
  std::size_t outBytes_ = 0;
  std::size_t maxUnsent_ = 8 * 1024 * 1024;
  std::shared_ptr<std::size_t> unsentInAll_;  // null when counted alone
  // What waits for the peer to read, and how far: each runs once unsent is below.
  std::vector<std::pair<std::size_t, std::function<void()>>> onDrained_;
  std::vector<std::function<void()>> onNewsSent_;
  FrameHandler onFrame_;
  CloseHandler onClose_;
};

#endif
