// The picture of a taskbar icon for the screen: a program's icon image, as its
// resource stores it, turned into a PNG data URL.
//
// Owns: nothing (the taskbar keeps the pictures it has made).
// Changed by: nothing (IconPictureDataUrl is a function of the bytes it is given).
#ifndef TAVRO_DEVICE_ICON_PICTURE_H
#define TAVRO_DEVICE_ICON_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes an icon image (BITMAPINFOHEADER of 40 bytes with twice the width as
// height, the palette, the bottom-up colour bitmap at 1, 2, 4, 8, 24 or 32 bits per
// pixel, the bottom-up 1 bpp AND mask, rows padded to 4 bytes; at most 256 pixels
// wide) and returns "data:image/png;base64,..." of an RGBA PNG of it, drawn as the
// platform draws it: mask pixels on black transparent, a 32-bit image by its alpha. Returns ""
// when the bytes are no such image: they come from programs, so nothing is assumed.
std::string IconPictureDataUrl(const uint8_t* data, std::size_t size);

#endif
