#include "connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <boost/asio/post.hpp>

namespace {

// A peer that went away is not at fault: its leaving gets no line in the log.
bool PeerLeft(int error) { return error == EPIPE || error == ECONNRESET; }

}  // namespace

Connection::Connection(boost::asio::local::stream_protocol::socket socket, uint64_t id)
    : socket_(std::move(socket)), id_(id) {
  socket_.non_blocking(true);
  // The programs the device starts must not hold other programs' connections.
  ::fcntl(socket_.native_handle(), F_SETFD, FD_CLOEXEC);
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(socket_.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0) {
    peerPid_ = cred.pid;
    peerUid_ = cred.uid;
  }
}

Connection::~Connection() {
  CountUnsentIn(nullptr);
  for (Outgoing& o : out_)
    if (o.fd >= 0) ::close(o.fd);
}

void Connection::Start(FrameHandler onFrame, CloseHandler onClose) {
  onFrame_ = std::move(onFrame);
  onClose_ = std::move(onClose);
  WaitRead();
}

// Reads as Asio reads: it tries at once only after the socket said it had more,
// so a read costs one receive and no re-arming of the poll.
void Connection::WaitRead() {
  socket_.async_read_some(boost::asio::buffer(readBuffer_),
                          [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                            if (self->closed_) return;
                            if (ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset)
                              return self->Drop("");
                            if (ec) return self->Drop("read failed: " + ec.message());
                            self->OnRead(n);
                          });
}

void Connection::OnRead(std::size_t n) {
  in_.Append(readBuffer_.data(), n);
  HandleFrames();
  if (!closed_) WaitRead();
}

void Connection::HandleFrames() {
  auto self = shared_from_this();  // a handler may drop us
  Frame frame{};
  uint32_t announced = 0;
  while (!closed_) {
    // Taken before it is handled: the handler may queue output but never reads input.
    switch (in_.Take(proto::kMaxProgramFrame, frame, announced)) {
      case wire::FrameBuffer::Next::NeedMore: return;
      case wire::FrameBuffer::Next::TooLarge:
        return Drop("frame of " + std::to_string(announced) + " bytes is too large");
      case wire::FrameBuffer::Next::Frame: onFrame_(*this, frame); break;
    }
  }
}

void Connection::Send(proto::Kind kind, const void* fixed, std::size_t fixedSize,
                      std::string_view tail, int fd) {
  Queue(kind, fixed, fixedSize, tail, fd, false);
}

void Connection::Queue(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail,
                       int fd, bool news) {
  if (closed_) {
    if (fd >= 0) ::close(fd);
    return;
  }
  Outgoing o;
  wire::AppendFrame(o.bytes, kind, fixed, fixedSize, tail);
  o.fd = fd;
  o.news = news;
  Unsent(o.bytes.size(), true);
  if (news) newsBytes_ += o.bytes.size();
  // News goes ahead of the held frames that have not begun to go: the peer may
  // take a change before an answer held back, never an answer before the change.
  auto at = out_.end();
  if (news && held_ > 0)
    at = std::find_if(out_.begin(), out_.end(), [](const Outgoing& w) { return !w.news && w.sent == 0; });
  out_.insert(at, std::move(o));
  if (outBytes_ > maxUnsent_) return DropLater("it does not read what it is sent");
  if (!waitingWrite_) Flush();
}

void Connection::Release() {
  if (held_ > 0 && --held_ == 0 && !closed_ && !waitingWrite_) Flush();
}

void Connection::WhenNewsSent(std::function<void()> next) {
  if (closed_) return;
  if (newsBytes_ == 0) return next();
  onNewsSent_.push_back(std::move(next));
}

void Connection::Flush() {
  while (!out_.empty() && MayWrite(out_.front())) {
    Outgoing& o = out_.front();
    ssize_t n = wire::SendChunk(socket_.native_handle(), o.bytes.data() + o.sent, o.bytes.size() - o.sent,
                                o.sent == 0 ? o.fd : -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitingWrite_ = true;
        socket_.async_wait(boost::asio::socket_base::wait_write,
                           [self = shared_from_this()](const boost::system::error_code& ec) {
                             self->waitingWrite_ = false;
                             if (self->closed_) return;
                             if (ec) return self->DropLater("connection error: " + ec.message());
                             self->Flush();
                           });
        return;
      }
      return DropLater(PeerLeft(errno) ? std::string() : std::string("write failed: ") + std::strerror(errno));
    }
    if (o.fd >= 0 && o.sent == 0) {
      ::close(o.fd);
      o.fd = -1;
    }
    o.sent += static_cast<std::size_t>(n);
    if (o.sent == o.bytes.size()) {
      Unsent(o.bytes.size(), false);
      if (o.news) newsBytes_ -= o.bytes.size();
      out_.pop_front();
    }
  }
  RunDrained();
}

// What waited for the peer to take its frames, now that it has taken some.
void Connection::RunDrained() {
  if (newsBytes_ == 0) {
    for (auto& next : onNewsSent_)
      boost::asio::post(socket_.get_executor(), [self = shared_from_this(), next = std::move(next)] {
        if (!self->closed_) next();
      });
    onNewsSent_.clear();
  }
  for (auto it = onDrained_.begin(); it != onDrained_.end();) {
    if (outBytes_ >= it->first) {
      ++it;
      continue;
    }
    // After this write has returned: `next` may send again.
    boost::asio::post(socket_.get_executor(), [self = shared_from_this(), next = std::move(it->second)] {
      if (!self->closed_) next();
    });
    it = onDrained_.erase(it);
  }
}

void Connection::CountUnsentIn(std::shared_ptr<std::size_t> total) {
  if (unsentInAll_) *unsentInAll_ -= outBytes_;
  unsentInAll_ = std::move(total);
  if (unsentInAll_) *unsentInAll_ += outBytes_;
}

void Connection::Unsent(std::size_t n, bool grows) {
  outBytes_ = grows ? outBytes_ + n : outBytes_ - n;
  if (unsentInAll_) *unsentInAll_ = grows ? *unsentInAll_ + n : *unsentInAll_ - n;
}

void Connection::WhenUnsentBelow(std::size_t bytes, std::function<void()> next) {
  if (closed_) return;
  if (outBytes_ < bytes) return next();
  onDrained_.emplace_back(bytes, std::move(next));
}

void Connection::Drop(const std::string& why) {
  if (closed_) return;
  auto self = shared_from_this();
  Close();
  if (onClose_) onClose_(*this, why);
}

// A write fails inside whatever handler is sending, which may still hold the
// program the connection belongs to: the close handler runs once that is done.
void Connection::DropLater(const std::string& why) {
  if (closed_) return;
  Close();
  boost::asio::post(socket_.get_executor(), [self = shared_from_this(), why] {
    if (self->onClose_) self->onClose_(*self, why);
  });
}

void Connection::Close() {
  closed_ = true;
  CountUnsentIn(nullptr);  // what it leaves unsent is no one's now
  onDrained_.clear();  // it may hold what holds this connection
  onNewsSent_.clear();
  boost::system::error_code ignored;
  socket_.cancel(ignored);
  socket_.close(ignored);
}
