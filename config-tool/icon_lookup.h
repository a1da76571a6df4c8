// Icon names for IconIndex, both ways, on top of the shared icon set.
#ifndef TAVRO_CONFIG_TOOL_ICON_LOOKUP_H
#define TAVRO_CONFIG_TOOL_ICON_LOOKUP_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The name of the icon the tray tool shows for an IconIndex: 0 and 1 both give
// "Logo", 13 "Triangle"; empty when the resource it asks for is not in the set.
std::string IconNameFor(int32_t iconIndex);

// The IconIndex the setup writes for an icon name, ignoring case: the icon's row in
// the setup's list plus one, so "Logo" is 1 and "Triangle" 13.
std::optional<int32_t> IconIndexForName(std::string_view name);

// "Logo, Tree, ..., Triangle".
std::string IconNameList();

#endif
