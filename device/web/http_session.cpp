/*
 * Answers HTTP requests on one connection in a loop: Read parses a request, OnRead checks it and
 * picks the answer, Respond writes it, and OnWrite reads again if the connection is kept alive.
 * The pending operation holds the session by a shared pointer, so the session ends once a handler
 * returns without starting another. A WebSocket upgrade leaves the loop, and the socket, the
 * ticket and the parsed request pass to a WebSocketSession.
 */
#include "http_session.h"

#include <chrono>
#include <optional>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "page_files.h"
#include "request_checks.h"
#include "web_screen.h"
#include "websocket_session.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// A page that stops sending halfway through a request, or keeps a connection open
// without using it, is let go after this long.
constexpr auto kQuietLimit = std::chrono::seconds(30);

// The page may load only its own files and talk only to its own device.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; img-src data:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

Response MakeResponse(const Request& request, http::status status, const char* contentType, std::string body) {
  Response response(status, request.version());
  response.set(http::field::server, "tavro-device");
  response.set(http::field::content_type, contentType);
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  // The address carries the token: no page may be told it.
  response.set("Referrer-Policy", "no-referrer");
  response.set("Content-Security-Policy", kPagePolicy);
  if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  // Sets Content-Length from the body, so the body must be in place by now.
  response.prepare_payload();
  return response;
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(asio::ip::tcp::socket socket, WebScreen& screen, std::shared_ptr<Admissions::Ticket> ticket)
      : stream_(std::move(socket)), screen_(screen), ticket_(std::move(ticket)) {}

  void Start() {
    // The session owns the ticket and the ticket owns this callback: a shared pointer here would
    // be a cycle. Closing the stream ends the pending operation with an error, on which its
    // handler returns. This cannot move to the constructor, where weak_from_this is still empty.
    ticket_->OnLetGo([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->stream_.close();
    });
    Read();
  }

 private:
  void Read() {
    // A Beast parser takes a single message, so each request gets a new one, while bytes read
    // beyond a request stay in buffer_ for the next.
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(16 * 1024);
    // Without the token shown, the connection has only until its deadline.
    if (ticket_->proven()) stream_.expires_after(kQuietLimit);
    else stream_.expires_at(ticket_->deadline());
    // A refused request on a kept connection comes back here with its deadline unchanged: admitted
    // at 0 s and refused at 3 s, it has 2 s left, not 5. The time set also covers writing the
    // answer, as Respond sets none.
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    // The peer closed between two requests; a close halfway through one is a different error and
    // falls to the next check.
    if (ec == http::error::end_of_stream) {
      stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
      return;
    }
    if (ec) return;  // timed out or malformed: the connection closes
    const Request& request = parser_->get();
    const bool upgrade = websocket::is_upgrade(request);
    Verdict verdict = CheckRequest({request.method_string(), request.target(), request[http::field::host],
                                    request[http::field::origin], upgrade},
                                   screen_.port(), screen_.token());
    if (verdict.status != 200)
      return Respond(MakeResponse(request, static_cast<http::status>(verdict.status), "text/plain; charset=utf-8",
                                  verdict.reason + "\n"));
    // True at once for a connection that is already a page's, so its later requests pass even when
    // all slots are taken.
    if (!ticket_->Prove()) {
      Response busy = MakeResponse(request, http::status::service_unavailable, "text/plain; charset=utf-8",
                                   "the web screen serves " + std::to_string(Admissions::kMaxPages) +
                                       " connections of pages at most, and has them; close a page\n");
      // Without a page's slot the connection may not stay, whatever the request asked for; OnWrite
      // sees this and shuts it down.
      busy.keep_alive(false);
      return Respond(std::move(busy));
    }
    if (upgrade) {
      beast::get_lowest_layer(stream_).expires_never();  // the WebSocket keeps its own time
      // Moving the ticket hands over the page's slot, so the end of this session does not free it.
      auto session = std::make_shared<WebSocketSession>(stream_.release_socket(), screen_, std::move(ticket_));
      return session->Run(parser_->release());
    }
    const PageFile* file = FindPageFile(verdict.path);
    if (file == nullptr)
      return Respond(MakeResponse(request, http::status::not_found, "text/plain; charset=utf-8",
                                  "the web screen has no " + std::string(verdict.path) + "\n"));
    Respond(MakeResponse(request, http::status::ok, file->contentType, ServedBody(*file, screen_.token())));
  }

  void Respond(Response response) {
    response_ = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *response_, beast::bind_front_handler(&HttpSession::OnWrite, shared_from_this()));
  }

  void OnWrite(beast::error_code ec, std::size_t) {
    if (ec) return;
    // Only the sending side is shut, after the whole answer is written; the socket itself closes
    // with the session.
    if (!response_->keep_alive()) {
      stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
      return;
    }
    response_.reset();
    Read();
  }

  beast::tcp_stream stream_;
  WebScreen& screen_;
  std::shared_ptr<Admissions::Ticket> ticket_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;  // kept while it is written
};

}  // namespace

// The pointer made here is a temporary: once Start returns, the pending read alone keeps the
// session alive.
void StartHttpSession(asio::ip::tcp::socket socket, WebScreen& screen, std::shared_ptr<Admissions::Ticket> ticket) {
  std::make_shared<HttpSession>(std::move(socket), screen, std::move(ticket))->Start();
}

void PrepareSessionErrors() {
  (void)beast::error_code(http::error::end_of_stream);
  (void)beast::error_code(websocket::error::closed);
  (void)beast::error_code(beast::error::timeout);
  (void)beast::error_condition(websocket::condition::protocol_violation);
}
