// File names compared as the handheld's file system compares them: whatever their
// case. Each UTF-16 unit is mapped to its upper case by Unicode's simple mapping
// (one unit to one unit), as the handheld folds a name with an upper-case table of
// its own, so "TAVRO.TAVRO" and "tavro.tavro", "ÅR" and "år", "ΣΟΦΊΑ" and "σοφία"
// each name one file. Not ASCII alone, which a user of any other letters would
// find arbitrary; not full folding either ("ß" to "ss"), so a name keeps its
// length as on the handheld, and "Straße" and "STRASSE" are two names. Units
// outside the basic plane (surrogates) are left as they are, as a table of
// units does; nothing is normalised ("é" and "e" with a combining accent are two
// names).
#ifndef TAVRO_NAME_CASE_H
#define TAVRO_NAME_CASE_H

#include <string>
#include <string_view>

// One unit's upper case.
char16_t FoldUnit(char16_t unit);
// A name with every unit folded.
std::u16string FoldName(std::u16string_view name);
// Whether two names are one on the device.
bool SameName(std::u16string_view a, std::u16string_view b);

#endif
