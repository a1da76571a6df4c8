// Device paths: a device path "\\a\\b" names the device root's a/b. Both "\\" and "/"
// separate components; a path with an empty, "." or ".." component, a NUL or an
// unpaired surrogate is refused, so nothing reaches outside the root and each file
// has one spelling (an unpaired surrogate would turn into U+FFFD on the host,
// naming the same file as that character does). Links on the way are the file
// layer's to refuse (common/path_beneath.h).
#ifndef TAVRO_WIRE_DEVICE_PATH_H
#define TAVRO_WIRE_DEVICE_PATH_H

#include <string>
#include <string_view>

// The components of a device path joined by "/" ("" for the root itself); false
// when the path is refused.
bool MapDevicePath(std::u16string_view devicePath, std::string& relative);

#endif
