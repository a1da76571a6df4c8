#include "websocket_session.h"

#include <chrono>

#include "page_replies.h"
#include "web_screen.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

WebSocketSession::WebSocketSession(asio::ip::tcp::socket socket, WebScreen& screen,
                                   std::shared_ptr<const void> ticket)
    : ws_(std::move(socket)), screen_(screen), ticket_(std::move(ticket)), unreadInAll_(screen.unreadReplies()) {}

WebSocketSession::~WebSocketSession() { *unreadInAll_ -= unread_; }

void WebSocketSession::Run(http::request<http::string_body> request) {
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = std::chrono::seconds(30);
  // A page that answers no ping for a minute is gone (its machine slept, its
  // network went); one that is only slow still answers pings.
  timeout.idle_timeout = std::chrono::seconds(60);
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "tavro-device"); }));
  ws_.read_message_max(kMaxMessage);
  ws_.text(true);
  ws_.auto_fragment(false);  // a message goes out as one frame
  ws_.async_accept(request, beast::bind_front_handler(&WebSocketSession::OnAccept, shared_from_this()));
}

void WebSocketSession::OnAccept(beast::error_code ec) {
  if (ec) {
    closed_ = true;
    return;
  }
  // Join calls StateChanged, which pumps the first state, so it has to wait until the handshake is
  // done.
  screen_.Join(shared_from_this());
  Read();
}

void WebSocketSession::Read() {
  reading_ = true;
  ws_.async_read(in_, beast::bind_front_handler(&WebSocketSession::OnRead, shared_from_this()));
}

void WebSocketSession::OnRead(beast::error_code ec, std::size_t) {
  reading_ = false;
  if (ec) {
    closed_ = true;  // the page closed, went quiet, or sent what is no WebSocket
    return;
  }
  std::string message = beast::buffers_to_string(in_.data());
  // async_read appends to the buffer; without this the next message would follow the old one.
  in_.consume(in_.size());
  if (ws_.got_text()) screen_.Command(shared_from_this(), message);
  else Reply(PageReplies::Refusal(nullptr, "commands are text messages of JSON"));
  if (!closed_ && replies_.size() < kMaxWaitingReplies) Read();
}

void WebSocketSession::Reply(std::string text) {
  unread_ += text.size();
  *unreadInAll_ += text.size();
  replies_.push_back(std::make_shared<const std::string>(std::move(text)));
  Pump();
}

void WebSocketSession::Pump() {
  if (writing_ || closed_) return;
  writingReply_ = !replies_.empty();
  if (writingReply_) {
    writing_ = replies_.front();
    replies_.pop_front();
  } else {
    WebScreen::Now now = screen_.Latest();
    if (now.revision != sentRevision_) {
      writing_ = std::move(now.state);
      sentRevision_ = now.revision;
      sentJournal_ = now.stateJournal;
    } else if (!noticesSent_ || now.notices != sentNotices_) {
      writing_ = std::make_shared<const std::string>(screen_.NoticeMessage(sentNotices_, !noticesSent_));
      sentNotices_ = now.notices;
      noticesSent_ = true;
    } else if (now.journal != sentJournal_) {
      writing_ = std::make_shared<const std::string>(WebScreen::JournalMessage(now.journal));
      sentJournal_ = now.journal;
    } else {
      return;  // the page has it all
    }
  }
  ws_.async_write(asio::buffer(*writing_), beast::bind_front_handler(&WebSocketSession::OnWrite, shared_from_this()));
}

void WebSocketSession::OnWrite(beast::error_code ec, std::size_t) {
  if (writingReply_) {
    unread_ -= writing_->size();
    *unreadInAll_ -= writing_->size();
  }
  writing_.reset();
  if (ec) {
    closed_ = true;
    return;
  }
  if (!reading_ && replies_.size() < kMaxWaitingReplies) Read();
  Pump();
}
