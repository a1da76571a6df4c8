// Device paths: a device path "\\a\\b" names the device root's a/b. Both "\\" and "/"
// separate components; a path with an empty, "." or ".." component or a NUL is
// refused, so nothing reaches outside the root.
#ifndef TAVRO_WIRE_DEVICE_PATH_H
#define TAVRO_WIRE_DEVICE_PATH_H

#include <string>
#include <string_view>

// The components of a device path joined by "/" ("" for the root itself); false
// when the path is refused.
bool MapDevicePath(std::u16string_view devicePath, std::string& relative);

#endif
