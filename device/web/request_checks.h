// What the web screen lets in. Every request must name the device's own address
// in its Host (so a site whose name was made to lead to 127.0.0.1 gets nothing)
// and carry this boot's token in its query; a WebSocket upgrade must also come
// from the page's own origin, which a page of another site cannot claim.
// Nothing here does I/O, so the rules can be read and tested as one table.
#ifndef TAVRO_DEVICE_WEB_REQUEST_CHECKS_H
#define TAVRO_DEVICE_WEB_REQUEST_CHECKS_H

#include <string>
#include <string_view>

// What a request says of itself, as the HTTP session read it.
struct RequestFacts {
  std::string_view method;
  std::string_view target;  // path and query, as sent
  std::string_view host;    // the Host header
  std::string_view origin;  // the Origin header, "" when there is none
  bool upgrade = false;     // asks for a WebSocket
};

// 200 lets the request through to `path`; any other status refuses it, for `reason`.
struct Verdict {
  int status = 200;
  std::string reason;
  std::string_view path;
};

Verdict CheckRequest(const RequestFacts& request, int port, std::string_view token);

// The value of `name` in the query of a request target, "" when it has none.
std::string_view QueryValue(std::string_view target, std::string_view name);
// Whether two secrets are the same, in a time that does not tell how much of
// them matched.
bool SameSecret(std::string_view a, std::string_view b);

#endif
