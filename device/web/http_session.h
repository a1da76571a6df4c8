// One HTTP connection to the web screen: serves the page's files to requests that
// pass the checks (request_checks.h), refuses the others with their status and
// reason, and hands an admitted WebSocket upgrade to a WebSocket session.
// Declared without Beast, so that only the sessions' own files compile it.
#ifndef TAVRO_DEVICE_WEB_HTTP_SESSION_H
#define TAVRO_DEVICE_WEB_HTTP_SESSION_H

#include <memory>

#include <boost/asio/ip/tcp.hpp>

#include "admissions.h"

class WebScreen;

// Runs a session on the socket until its peer is done or goes quiet; `ticket` is
// the screen's admission, held as long as the connection lasts. Until a request
// shows the token, the connection has the ticket's deadline and may be let go for
// a newer one; then it is a page's.
void StartHttpSession(boost::asio::ip::tcp::socket socket, WebScreen& screen,
                      std::shared_ptr<Admissions::Ticket> ticket);

// Makes an error of each kind the sessions meet, once: under the sanitizers the
// first error of a kind checks its type by probing memory through a pipe, which
// cannot be made once the device is out of descriptors. The listener runs it as
// it opens.
void PrepareSessionErrors();

#endif
