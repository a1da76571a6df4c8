// Icons loaded from the program's resources. LoadImageW and DestroyIcon (common/
// platform.h) live here.
//
// An icon resource is an RT_GROUP_ICON directory and one RT_ICON image per size:
//   GRPICONDIR       WORD reserved (0), WORD type (1), WORD count,
//   GRPICONDIRENTRY  count times 14 bytes: BYTE width, BYTE height (0 means 256),
//                    BYTE colorCount, BYTE reserved, WORD planes, WORD bitCount,
//                    DWORD bytesInRes, WORD nId (the RT_ICON resource's number).
// An image is a BITMAPINFOHEADER (40 bytes, height twice the width: colour bitmap
// and mask stacked), the palette, the colour (XOR) bitmap and the 1 bpp AND mask,
// both bottom-up with rows padded to 4 bytes.
//
// An HICON is a number standing for a slot in a small table of this process, never a
// pointer: a handle that is no icon of ours is told apart, and the image it stands
// for stays the resource's bytes in place. Programs have one thread; no locks.
#ifndef TAVRO_ICONS_H
#define TAVRO_ICONS_H

#include <cstddef>
#include <cstdint>

#include "platform.h"

// How many different images one process can hold loaded at once. Loading an image
// that is already loaded hands out its handle again, so the tray tool, which loads
// its icon once per taskbar copy and never releases it, needs one slot.
constexpr int kMaxLoadedIcons = 64;

// The nId of the group entry that best fits cx by cy: an exact size first, then the
// nearest size; among equals the most bits per pixel, then the first. -1 when the
// directory is malformed or empty.
int PickIconImage(const uint8_t* group, std::size_t size, int cx, int cy);

// True when `data` holds a whole image of the layout above that this platform
// draws: bits per pixel 1, 2, 4, 8, 24 or 32, uncompressed, at most 256 pixels wide,
// palette, colour bitmap and mask within `size`.
bool IsIconImage(const uint8_t* data, std::size_t size);

// The image an icon handle stands for: its RT_ICON data as stored (header, palette,
// colour bitmap, mask). False, with nothing stored, for a handle that is no icon.
bool IconImage(HICON icon, const uint8_t** data, std::size_t* size);

#endif
