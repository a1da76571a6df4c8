#include "input_panel.h"

#include "platform_defs.h"

namespace {

// The keyboard's height in pixels.
constexpr int kPanelHeight = 80;

}  // namespace

void InputPanel::Setup(bool present, int screenWidth, int screenHeight, int taskbarHeight) {
  ++changes_;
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

// The part of the work area a docked panel leaves free: the largest rectangle
// beside it, above it for the keyboard's own place at the bottom.
void InputPanel::FreeArea(int32_t (&r)[4]) const {
  const int32_t* p = sip_;
  const int32_t sides[4][4] = {
      {0, 0, screenWidth_, p[1]},             // above
      {0, p[3], screenWidth_, workBottom_},   // below
      {0, 0, p[0], workBottom_},              // left
      {p[2], 0, screenWidth_, workBottom_},   // right
  };
  long best = -1;
  for (const auto& side : sides) {
    long area = static_cast<long>(side[2] - side[0]) * (side[3] - side[1]);
    if (area > best) {
      best = area;
      for (int i = 0; i < 4; ++i) r[i] = side[i];
    }
  }
}

proto::SipState InputPanel::State() const {
  proto::SipState s{};
  s.flags = flags_;
  // Off or floating, the panel leaves the whole work area visible.
  const int32_t work[4] = {0, 0, screenWidth_, workBottom_};
  if (on() && (flags_ & SIPF_DOCKED)) FreeArea(s.visibleDesktop);
  else
    for (int i = 0; i < 4; ++i) s.visibleDesktop[i] = work[i];
  for (int i = 0; i < 4; ++i) s.sipRect[i] = sip_[i];
  s.imDataSize = 0;
  return s;
}

// A program may move the panel but not resize it: a rectangle of another size,
// or one off the work area, leaves it where it is.
void InputPanel::Apply(const proto::SipState& record) {
  ++changes_;
  flags_ = record.flags;
  const int32_t* r = record.sipRect;
  // Any four numbers may come: sizes are taken in 64 bits, where none overflows.
  auto size = [](const int32_t* e, int from, int to) { return int64_t{e[to]} - e[from]; };
  bool onScreen = r[0] >= 0 && r[1] >= 0 && r[2] <= screenWidth_ && r[3] <= workBottom_;
  bool sameSize = size(r, 0, 2) == size(sip_, 0, 2) && size(r, 1, 3) == size(sip_, 1, 3);
  if (onScreen && sameSize)
    for (int i = 0; i < 4; ++i) sip_[i] = r[i];
}

void InputPanel::Switch(bool on) {
  ++changes_;
  flags_ = on ? (flags_ | SIPF_ON) : (flags_ & ~uint32_t{SIPF_ON});
}
