/*
 * Reads 16 bytes from getrandom and spells them in hex, high digit first, so 0xA7 becomes "a7".
 */
#include "web_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

bool NewWebToken(std::string& token, std::string& error) {
  unsigned char bytes[16];
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted; token stays untouched until all
  // are in.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot make the web screen's token: getrandom: ") + std::strerror(errno);
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  token.clear();
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return true;
}
