#include "listener.h"

#include <fcntl.h>

#include <chrono>
#include <iostream>

#include "http_session.h"
#include "web_screen.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Not for the programs the device starts: they would keep the port open.
void CloseOnExec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

}  // namespace

Listener::Listener(asio::io_context& io, WebScreen& screen) : screen_(screen), acceptor_(io), retry_(io) {}

bool Listener::Open(int port, std::string& error) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  boost::system::error_code ec;
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) CloseOnExec(acceptor_.native_handle());
  // A device that stopped a moment ago leaves its port in TIME_WAIT; that is no
  // reason to refuse this one. A port another program listens on still is.
  if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec == asio::error::address_in_use) {
    error = "the web screen's port " + std::to_string(port) +
            " on 127.0.0.1 is in use by another program (another device?); give another with "
            "--web PORT (0 picks a free one), or start without it with --no-web";
    return false;
  }
  if (ec) {
    error = "cannot open the web screen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
    return false;
  }
  Accept();
  return true;
}

int Listener::port() const {
  boost::system::error_code ec;
  return acceptor_.local_endpoint(ec).port();
}

void Listener::Accept() {
  acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      OnAccepted(std::move(socket));
      return Accept();
    }
    // Out of descriptors, most likely: try again in a moment rather than spin.
    std::cerr << "tavro-device: web screen: accept failed: " << ec.message() << "\n";
    retry_.expires_after(std::chrono::milliseconds(200));
    retry_.async_wait([this](const boost::system::error_code& e) {
      if (!e) Accept();
    });
  });
}

void Listener::OnAccepted(tcp::socket socket) {
  CloseOnExec(socket.native_handle());
  std::shared_ptr<const void> ticket = screen_.Admit();
  if (!ticket) return;  // too many connections: this one closes as it goes
  StartHttpSession(std::move(socket), screen_, std::move(ticket));
}
