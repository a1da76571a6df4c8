#include "connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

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
  if (getsockopt(socket_.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
    peerPid_ = cred.pid;
}

Connection::~Connection() {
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
  in_.insert(in_.end(), readBuffer_.begin(), readBuffer_.begin() + static_cast<std::ptrdiff_t>(n));
  ParseFrames();
  if (!closed_) WaitRead();
}

void Connection::ParseFrames() {
  auto self = shared_from_this();  // a handler may drop us
  while (!closed_ && in_.size() - inStart_ >= sizeof(proto::FrameHeader)) {
    proto::FrameHeader header;
    std::memcpy(&header, in_.data() + inStart_, sizeof header);
    if (header.size > proto::kMaxProgramFrame)
      return Drop("frame of " + std::to_string(header.size) + " bytes is too large");
    if (in_.size() - inStart_ < sizeof header + header.size) break;
    Frame frame{static_cast<proto::Kind>(header.kind), in_.data() + inStart_ + sizeof header,
                header.size};
    // Consume before handling: the handler may queue output but never reads input.
    inStart_ += sizeof header + header.size;
    onFrame_(*this, frame);
  }
  if (inStart_ == in_.size()) {
    in_.clear();
    inStart_ = 0;
  } else if (inStart_ > 65536) {
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inStart_));
    inStart_ = 0;
  }
}

void Connection::Send(proto::Kind kind, const void* fixed, std::size_t fixedSize,
                      std::string_view tail, int fd) {
  if (closed_) {
    if (fd >= 0) ::close(fd);
    return;
  }
  proto::FrameHeader header{static_cast<uint32_t>(fixedSize + tail.size()),
                            static_cast<uint16_t>(kind), 0};
  Outgoing o;
  o.bytes.resize(sizeof header + fixedSize + tail.size());
  std::memcpy(o.bytes.data(), &header, sizeof header);
  if (fixedSize) std::memcpy(o.bytes.data() + sizeof header, fixed, fixedSize);
  if (!tail.empty()) std::memcpy(o.bytes.data() + sizeof header + fixedSize, tail.data(), tail.size());
  o.fd = fd;
  outBytes_ += o.bytes.size();
  out_.push_back(std::move(o));
  if (outBytes_ > maxUnsent_) return DropLater("it does not read what it is sent");
  if (!waitingWrite_) Flush();
}

void Connection::Flush() {
  while (!out_.empty()) {
    Outgoing& o = out_.front();
    iovec iov{o.bytes.data() + o.sent, o.bytes.size() - o.sent};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (o.fd >= 0 && o.sent == 0) {
      msg.msg_control = control;
      msg.msg_controllen = sizeof control;
      cmsghdr* c = CMSG_FIRSTHDR(&msg);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(c), &o.fd, sizeof(int));
    }
    ssize_t n = ::sendmsg(socket_.native_handle(), &msg, MSG_NOSIGNAL);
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
      outBytes_ -= o.bytes.size();
      out_.pop_front();
    }
  }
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
  boost::system::error_code ignored;
  socket_.cancel(ignored);
  socket_.close(ignored);
}
