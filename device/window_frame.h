// A top-level window's frame: the caption bar and border that take their room
// outside its client area, and where a dialog goes on the screen. A window's
// rect is its client area; its frame is worked out from its style here, so the
// device and the page (which draws the frame the state's `frame` gives) agree.
//
// Owns: nothing (functions of a window's style and rect). Changed by: nothing.
#ifndef TAVRO_DEVICE_WINDOW_FRAME_H
#define TAVRO_DEVICE_WINDOW_FRAME_H

#include "window.h"

// The caption bar's height and the border's width, in pixels.
inline constexpr int kCaptionHeight = 16;
inline constexpr int kBorderWidth = 1;

// A drop-down combo box's closed height for a font of vertical base unit
// `baseY`: a line of text, with its border and a pixel of room above and below.
inline constexpr int ComboLineHeight(int baseY) { return baseY + 2 * (kBorderWidth + 1) + 2; }

// How far the frame reaches beyond the client area on each side.
struct FrameEdges {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A captioned window (WS_CAPTION, both of its bits) has a caption and a border; a
// window with WS_BORDER, WS_DLGFRAME or DS_MODALFRAME has a border; a child has
// no frame (a control draws its border inside its rect).
FrameEdges FrameEdgesOf(const Window& w);
// The frame around a client area, and the client area within a frame.
Rect FrameAround(const FrameEdges& e, const Rect& client);
Rect ClientWithin(const FrameEdges& e, const Rect& frame);
// A dialog's frame placed as the platform places it: centred in the work area
// when `centre`, then moved so that its top-left is on the screen and as much of
// it as fits is inside the work area. Computed in 64 bits: a template's sizes are
// anything a program writes.
Rect PlaceOnScreen(const Rect& frame, bool centre, int workWidth, int workHeight);

#endif
