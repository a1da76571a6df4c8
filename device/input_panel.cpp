#include "input_panel.h"

#include "platform_defs.h"

namespace {

// The keyboard's height in pixels.
constexpr int kPanelHeight = 80;

}  // namespace

void InputPanel::Setup(bool present, int screenWidth, int screenHeight, int taskbarHeight) {
  present_ = present;
  screenWidth_ = screenWidth;
  workBottom_ = screenHeight - taskbarHeight;
  flags_ = SIPF_DOCKED;
  sip_[0] = 0;
  sip_[1] = workBottom_ - kPanelHeight;
  sip_[2] = screenWidth;
  sip_[3] = workBottom_;
}

bool InputPanel::on() const { return (flags_ & SIPF_ON) != 0; }

proto::SipState InputPanel::State() const {
  proto::SipState s{};
  s.flags = flags_;
  s.visibleDesktop[0] = 0;
  s.visibleDesktop[1] = 0;
  s.visibleDesktop[2] = screenWidth_;
  s.visibleDesktop[3] = on() ? sip_[1] : workBottom_;
  for (int i = 0; i < 4; ++i) s.sipRect[i] = sip_[i];
  s.imDataSize = 0;
  return s;
}

void InputPanel::Apply(const proto::SipState& record) {
  flags_ = record.flags;
  const int32_t* r = record.sipRect;
  bool onScreen = r[0] >= 0 && r[1] >= 0 && r[0] < r[2] && r[1] < r[3] && r[2] <= screenWidth_ &&
                  r[3] <= workBottom_;
  if (onScreen)
    for (int i = 0; i < 4; ++i) sip_[i] = r[i];
}

void InputPanel::Switch(bool on) { flags_ = on ? (flags_ | SIPF_ON) : (flags_ & ~uint32_t{SIPF_ON}); }
