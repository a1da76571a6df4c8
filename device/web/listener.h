// Accepts the web screen's TCP connections on the loopback addresses, 127.0.0.1
// and ::1, and nowhere else, and starts an HTTP session for each one the screen
// admits. Both on the same port: a browser given `localhost` may try either
// first, and what it tries must be the device, never another user's listener
// that took the other address.
#ifndef TAVRO_DEVICE_WEB_LISTENER_H
#define TAVRO_DEVICE_WEB_LISTENER_H

#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

class WebScreen;

class Listener {
 public:
  Listener(boost::asio::io_context& io, WebScreen& screen);

  // Listens on 127.0.0.1:port and [::1]:port (0: a port free on both) and starts
  // accepting; false with `error` when the port is taken on either or cannot be
  // had. A machine without IPv6 has no ::1 for anyone: 127.0.0.1 serves alone.
  bool Open(int port, std::string& error);
  // The port it listens on.
  int port() const;

 private:
  // Binds both addresses at `port`; false with `ec` of the first that failed,
  // and `where` saying which.
  bool Bind(unsigned short port, boost::system::error_code& ec, std::string& where);
  void Accept(boost::asio::ip::tcp::acceptor& acceptor);
  void OnAccepted(boost::asio::ip::tcp::socket socket);
  void PauseAccepting();

  boost::asio::io_context& io_;
  WebScreen& screen_;
  boost::asio::ip::tcp::acceptor v4_;
  std::optional<boost::asio::ip::tcp::acceptor> v6_;  // none on a machine without IPv6
  boost::asio::steady_timer retry_;
  bool paused_ = false;
  std::chrono::steady_clock::time_point lastShortage_{};  // the last accept out of descriptors
};

#endif
