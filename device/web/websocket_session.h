// One page's WebSocket: the state goes out whenever the screen publishes one, the
// page's commands come in and go to the screen, their answers go back out.
//
// A slow or stuck page never slows the device: one message is written at a time,
// the state waiting to go is not a queue but the screen's latest, asked for when
// the last write is done (a page that falls behind skips to it; one whose screen
// is as it has it is told only the journal's number; the console's lines it has
// not had go as one message), and when
// kMaxWaitingReplies answers wait to be sent the session reads no further commands
// until some have gone.
#ifndef TAVRO_DEVICE_WEB_WEBSOCKET_SESSION_H
#define TAVRO_DEVICE_WEB_WEBSOCKET_SESSION_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "web_client.h"

class WebScreen;

class WebSocketSession : public WebClient, public std::enable_shared_from_this<WebSocketSession> {
 public:
  static constexpr std::size_t kMaxWaitingReplies = 16;
  // The longest message a page may send: a command with a text typed into an edit box.
  static constexpr std::size_t kMaxMessage = 256 * 1024;

  WebSocketSession(boost::asio::ip::tcp::socket socket, WebScreen& screen, std::shared_ptr<const void> ticket);
  ~WebSocketSession() override;
  // Answers the upgrade `request` (checked already), then joins the screen.
  void Run(boost::beast::http::request<boost::beast::http::string_body> request);

  void StateChanged() override { Pump(); }
  void Reply(std::string text) override;
  bool closed() const override { return closed_; }

 private:
  void OnAccept(boost::beast::error_code ec);
  void Read();
  void OnRead(boost::beast::error_code ec, std::size_t bytes);
  // Starts the next write, if none is in flight: an answer first, then the
  // screen's latest state if the page has not got it.
  void Pump();
  void OnWrite(boost::beast::error_code ec, std::size_t bytes);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  WebScreen& screen_;
  std::shared_ptr<const void> ticket_;
  boost::beast::flat_buffer in_;
  std::deque<std::shared_ptr<const std::string>> replies_;
  std::shared_ptr<const std::string> writing_;  // the message in flight
  bool writingReply_ = false;                   // and it is an answer
  // The answers queued or in flight, counted here and in the screen's total.
  std::shared_ptr<std::size_t> unreadInAll_;
  std::size_t unread_ = 0;
  uint64_t sentRevision_ = 0;                   // of the state the page has
  uint64_t sentJournal_ = 0;                    // the journal's last number the page has
  uint64_t sentNotices_ = 0;                    // the console's last line the page has
  bool noticesSent_ = false;                    // the page has had the recent lines
  bool reading_ = false;
  bool closed_ = false;
};

#endif
