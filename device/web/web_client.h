// A page connected to the web screen over its WebSocket, as the screen sees it.
// The WebSocket session is one; the screen keeps them only weakly, so a page that
// goes needs no word to the screen.
#ifndef TAVRO_DEVICE_WEB_WEB_CLIENT_H
#define TAVRO_DEVICE_WEB_WEB_CLIENT_H

#include <string>

class WebClient {
 public:
  virtual ~WebClient() = default;
  // The screen has a new state: the client sends the latest once it can.
  virtual void StateChanged() = 0;
  // A command's answer, to send after those before it.
  virtual void Reply(std::string text) = 0;
  virtual bool closed() const = 0;
};

#endif
