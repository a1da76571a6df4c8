// The web screen's token: a random secret per boot that the printed address carries
// and every request must show, so only who can read the device's output can use
// its screen.
#ifndef TAVRO_DEVICE_WEB_WEB_TOKEN_H
#define TAVRO_DEVICE_WEB_WEB_TOKEN_H

#include <string>

// 128 bits from the kernel's random source, as 32 hex digits; false with `error`
// when the source cannot give them.
bool NewWebToken(std::string& token, std::string& error);

#endif
