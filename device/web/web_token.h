// The web screen's token: a random secret that the printed address carries and
// every request must show, so only who can read the device's output can use its
// screen. It is kept in a file beside the device's socket (TokenPathFor), mode
// 0600, so that a page left open reconnects when the same device starts again;
// `--new-token` makes a new one, and a file that is not the user's own, or that
// others may read or write, is refused rather than trusted. The token itself
// appears in no message.
#ifndef TAVRO_DEVICE_WEB_WEB_TOKEN_H
#define TAVRO_DEVICE_WEB_WEB_TOKEN_H

#include <string>

// 128 bits from the kernel's random source, as 32 hex digits; false with `error`
// when the source cannot give them.
bool NewWebToken(std::string& token, std::string& error);

// Where the token of the device on `socketPath` is kept: SOCKET.web-token.
std::string TokenPathFor(const std::string& socketPath);

// The token kept at `path`, or, when there is none or `renew` asks for it, a new
// one, kept there (written beside it and renamed into place, mode 0600). False
// with `error` when the file cannot be read or written, or is refused: not a
// regular file, not the user's own, open to others, or holding no token.
bool KeptWebToken(const std::string& path, bool renew, std::string& token, std::string& error);

#endif
