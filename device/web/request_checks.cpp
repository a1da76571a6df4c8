/*
 * Decides whether a request is let in and which path it asks for. CheckRequest tests the method,
 * the Host, the token and, for an upgrade, the Origin, and the first test that fails settles the
 * status and reason. Nothing is kept between calls, and the path returned is a view into the
 * caller's target.
 */
#include "request_checks.h"

#include <string>

namespace {

// The Host a browser sends for the printed address, for the same port by name,
// or for the device's other loopback address.
bool OwnHost(std::string_view host, int port) {
  const std::string p = ":" + std::to_string(port);
  return host == "127.0.0.1" + p || host == "localhost" + p || host == "[::1]" + p;
}

}  // namespace

std::string_view QueryValue(std::string_view target, std::string_view name) {
  std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return {};
  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    std::size_t eq = pair.find('=');
    // The first match wins and the value stays as sent, with no percent-decoding:
    // "/?a&token=x&token=y" gives "x" for "token".
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  // Differences gather over the whole length, as returning at the first unequal byte would time
  // the matching prefix.
  for (std::size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

Verdict CheckRequest(const RequestFacts& r, int port, std::string_view token) {
  if (r.method != "GET")
    return {405, "the web screen only answers GET", {}};
  if (!OwnHost(r.host, port))
    return {403, "the request is not for 127.0.0.1:" + std::to_string(port), {}};
  if (!SameSecret(QueryValue(r.target, "token"), token))
    return {403, "the request does not carry the token of the address the device printed", {}};
  // The Origin must repeat the Host's own spelling, so a page opened at localhost cannot upgrade
  // at 127.0.0.1.
  if (r.upgrade && r.origin != "http://" + std::string(r.host))
    return {403, "a WebSocket is taken only from the device's own page", {}};
  std::string_view path = r.target.substr(0, r.target.find('?'));
  return {200, {}, path};
}
