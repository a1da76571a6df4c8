// Message boxes: top-level windows of the device's own drawing whose text is their
// caption. The program that opened one waits in a nested loop until it is
// answered; the answer goes to its input queue as the end of that loop.
//
// Owns: each open box's type, text and journal entry (its window is the
// registry's). Changed by: Open, Answer, Close, WindowGone.
#ifndef TAVRO_DEVICE_MESSAGE_BOXES_H
#define TAVRO_DEVICE_MESSAGE_BOXES_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "journal.h"
#include "router.h"
#include "window_registry.h"

struct BoxState {
  uint32_t type = 0;      // MB_*
  std::u16string body;
  uint64_t journalSeq = 0;  // the MessageBoxW entry, whose result is the answer
};

class MessageBoxes {
 public:
  MessageBoxes(WindowRegistry& windows, Router& router, Journal& journal, int screenWidth, int workHeight)
      : windows_(windows), router_(router), journal_(journal), screenWidth_(screenWidth), workHeight_(workHeight) {}

  // Opens a box for program `pid`; returns its window.
  uint32_t Open(int pid, uint32_t type, std::u16string caption, std::u16string text, uint64_t journalSeq);
  const BoxState* Find(uint32_t hwnd) const;
  // The buttons of a box of that type, as IDs, left to right; the first is the default.
  static std::vector<int> Buttons(uint32_t type);
  // Ends the box with `answer`, one of its buttons.
  void Answer(uint32_t box, int answer);
  // A close request (or Esc): Cancel, or OK for a box with only OK; a box with
  // neither ignores it.
  void Close(uint32_t box);
  void WindowGone(uint32_t hwnd) { ++changes_; boxes_.erase(hwnd); }

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  WindowRegistry& windows_;
  Router& router_;
  Journal& journal_;
  int screenWidth_;
  int workHeight_;
  std::unordered_map<uint32_t, BoxState> boxes_;
};

#endif
