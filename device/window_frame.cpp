#include "window_frame.h"

#include <algorithm>
#include <cstdint>

#include "platform_defs.h"

FrameEdges FrameEdgesOf(const Window& w) {
  if (w.parent != 0) return {};
  const bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
  const bool border = caption || (w.style & (WS_BORDER | WS_DLGFRAME)) ||
                      (w.kind == proto::WindowKind::Dialog && (w.style & DS_MODALFRAME));
  const int b = border ? kBorderWidth : 0;
  return {b, b + (caption ? kCaptionHeight : 0), b, b};
}

namespace {

// Rects come from programs: sums are made in 64 bits and kept to 32.
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

Rect FrameAround(const FrameEdges& e, const Rect& c) {
  return {Clamp32(int64_t{c.x} - e.left), Clamp32(int64_t{c.y} - e.top),
          Clamp32(int64_t{c.width} + e.left + e.right), Clamp32(int64_t{c.height} + e.top + e.bottom)};
}

Rect ClientWithin(const FrameEdges& e, const Rect& f) {
  return {Clamp32(int64_t{f.x} + e.left), Clamp32(int64_t{f.y} + e.top),
          Clamp32(std::max<int64_t>(0, int64_t{f.width} - e.left - e.right)),
          Clamp32(std::max<int64_t>(0, int64_t{f.height} - e.top - e.bottom))};
}

namespace {

// One axis: centred when asked, then its far end pulled back into the work area,
// then its near end onto the screen (which wins for one larger than the area). A
// negative size is placed as none, as the window is drawn.
int Place(int64_t at, int64_t size, bool centre, int64_t room) {
  size = std::max<int64_t>(0, size);
  if (centre) at = (room - size) / 2;
  if (at + size > room) at = room - size;
  if (at < 0) at = 0;
  return Clamp32(at);
}

}  // namespace

Rect PlaceOnScreen(const Rect& f, bool centre, int workWidth, int workHeight) {
  return {Place(f.x, f.width, centre, workWidth), Place(f.y, f.height, centre, workHeight), f.width, f.height};
}
