// Accepts the web screen's TCP connections on 127.0.0.1, and nowhere else, and
// starts an HTTP session for each one the screen admits.
#ifndef TAVRO_DEVICE_WEB_LISTENER_H
#define TAVRO_DEVICE_WEB_LISTENER_H

#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

class WebScreen;

class Listener {
 public:
  Listener(boost::asio::io_context& io, WebScreen& screen);

  // Listens on 127.0.0.1:port (0: a free one) and starts accepting; false with
  // `error` when the port is taken or cannot be had.
  bool Open(int port, std::string& error);
  // The port it listens on.
  int port() const;

 private:
  void Accept();
  void OnAccepted(boost::asio::ip::tcp::socket socket);

  WebScreen& screen_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
};

#endif
