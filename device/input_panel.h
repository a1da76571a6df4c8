// The soft input panel: a keyboard above the taskbar that a program or the
// taskbar's input panel button shows and hides. While it is on and docked, the
// visible desktop is the largest part of the work area beside it.
//
// Owns: whether the device has a panel, its flags (SIPF_*), its rectangle, and the
// work area it lies on.
// Changed by: Setup (at boot), Apply (a program's SPI_SETSIPINFO), Switch (the
// taskbar's button).
#ifndef TAVRO_DEVICE_INPUT_PANEL_H
#define TAVRO_DEVICE_INPUT_PANEL_H

#include <cstdint>

#include "protocol.h"

class InputPanel {
 public:
  // The panel of a screen of that size, with the taskbar of that height below it.
  void Setup(bool present, int screenWidth, int screenHeight, int taskbarHeight);

  bool present() const { return present_; }
  bool on() const;
  uint32_t flags() const { return flags_; }
  proto::SipState State() const;
  // Applies a record as SPI_SETSIPINFO passes it: its flags, and its panel
  // rectangle when that only moves the panel and lies on the work area.
  void Apply(const proto::SipState& record);
  // The taskbar's button; the caller leaves a locked panel as it is.
  void Switch(bool on);

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  void FreeArea(int32_t (&r)[4]) const;

  bool present_ = true;
  uint32_t flags_ = 0;
  int32_t sip_[4] = {0, 0, 0, 0};
  int screenWidth_ = 0;
  int workBottom_ = 0;  // the taskbar's top
};

#endif
