#include "listener.h"

#include <fcntl.h>

#include <cerrno>
#include <iostream>

#include <boost/asio/ip/v6_only.hpp>

#include "http_session.h"
#include "web_screen.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Not for the programs the device starts: they would keep the port open.
void CloseOnExec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

bool OutOfDescriptors(const boost::system::error_code& ec) {
  return ec.category() == asio::error::get_system_category() && (ec.value() == EMFILE || ec.value() == ENFILE);
}

// Whether a failure to listen on ::1 means the machine has no IPv6 at all.
bool NoIpv6(const boost::system::error_code& ec) {
  return ec.category() == asio::error::get_system_category() &&
         (ec.value() == EAFNOSUPPORT || ec.value() == EADDRNOTAVAIL);
}

bool Listen(tcp::acceptor& acceptor, const tcp::endpoint& endpoint, boost::system::error_code& ec) {
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) CloseOnExec(acceptor.native_handle());
  // A device that stopped a moment ago leaves its port in TIME_WAIT; that is no
  // reason to refuse this one. A port another program listens on still is.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  return !ec;
}

// How often a port free on 127.0.0.1 is tried on ::1 before giving up.
constexpr int kFreePortTries = 20;

}  // namespace

Listener::Listener(asio::io_context& io, WebScreen& screen) : io_(io), screen_(screen), v4_(io), retry_(io) {}

bool Listener::Bind(unsigned short port, boost::system::error_code& ec, std::string& where) {
  boost::system::error_code ignored;
  v4_.close(ignored);
  v6_.reset();
  where = "127.0.0.1";
  if (!Listen(v4_, tcp::endpoint(asio::ip::address_v4::loopback(), port), ec)) return false;
  where = "::1";
  v6_.emplace(io_);
  if (Listen(*v6_, tcp::endpoint(asio::ip::address_v6::loopback(), v4_.local_endpoint().port()), ec)) return true;
  v6_.reset();
  if (NoIpv6(ec)) {
    ec = {};
    return true;
  }
  v4_.close(ignored);
  return false;
}

bool Listener::Open(int port, std::string& error) {
  PrepareSessionErrors();
  boost::system::error_code ec;
  std::string where;
  bool bound = Bind(static_cast<unsigned short>(port), ec, where);
  // A port free on 127.0.0.1 may be taken on ::1: another free one is picked.
  for (int tries = 1; !bound && port == 0 && ec == asio::error::address_in_use && tries < kFreePortTries; ++tries)
    bound = Bind(0, ec, where);
  if (ec == asio::error::address_in_use) {
    error = "the web screen's port " + std::to_string(port) + " on " + where +
            " is in use by another program (another device?); give another with "
            "--web PORT (0 picks a free one), or start without it with --no-web";
    return false;
  }
  if (!bound) {
    std::string address = where == "::1" ? "[::1]" : where;
    error = "cannot open the web screen on " + address + ":" + std::to_string(port) + ": " + ec.message();
    return false;
  }
  Accept(v4_);
  if (v6_) Accept(*v6_);
  return true;
}

int Listener::port() const {
  boost::system::error_code ec;
  return v4_.local_endpoint(ec).port();
}

void Listener::Accept(tcp::acceptor& acceptor) {
  acceptor.async_accept([this, &acceptor](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (OutOfDescriptors(ec)) return PauseAccepting();
    if (ec) std::cerr << "tavro-device: web screen: accept failed: " << ec.message() << "\n";
    else OnAccepted(std::move(socket));
    if (!paused_) Accept(acceptor);  // a pause takes both up again
  });
}

// Out of descriptors, the waiting connection cannot be taken and trying again at
// once would spin: both addresses wait a second (a descriptor may free by then).
// A shortage gets one line however often it pauses; one after a calm minute gets
// its own.
void Listener::PauseAccepting() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastShortage_ > std::chrono::minutes(1))
    std::cerr << "tavro-device: web screen: out of file descriptors: no new connections are taken until one frees\n";
  lastShortage_ = now;
  if (paused_) return;  // the other address found the same; the retry takes both
  paused_ = true;
  boost::system::error_code ignored;
  v4_.cancel(ignored);
  if (v6_) v6_->cancel(ignored);
  retry_.expires_after(std::chrono::seconds(1));
  retry_.async_wait([this](const boost::system::error_code& e) {
    if (e) return;
    paused_ = false;
    Accept(v4_);
    if (v6_) Accept(*v6_);
  });
}

void Listener::OnAccepted(tcp::socket socket) {
  CloseOnExec(socket.native_handle());
  // A state message is small and a page waits on it: it goes out at once, not
  // held back until the page has acknowledged the one before.
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::shared_ptr<Admissions::Ticket> ticket = screen_.Admit();
  if (!ticket) return;  // every page's slot is taken: this one closes as it goes
  StartHttpSession(std::move(socket), screen_, std::move(ticket));
}
