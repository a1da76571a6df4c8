// Dialog templates in the binary forms a resource compiler writes: the plain
// DLGTEMPLATE (DIALOG) and the extended DLGTEMPLATEEX (DIALOGEX), each followed by
// its DWORD-aligned item templates. The dialog manager parses a template into these
// structs before it creates any window.
#ifndef TAVRO_DIALOG_TEMPLATE_H
#define TAVRO_DIALOG_TEMPLATE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control_kinds.h"

// Atoms of the predefined control classes, as an item's class ordinal.
constexpr uint16_t kButtonAtom = 0x0080;
constexpr uint16_t kEditAtom = 0x0081;
constexpr uint16_t kStaticAtom = 0x0082;
constexpr uint16_t kListBoxAtom = 0x0083;
constexpr uint16_t kScrollBarAtom = 0x0084;
constexpr uint16_t kComboBoxAtom = 0x0085;

struct DialogItem {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;  // extended form only
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  int32_t id = 0;           // a plain template's WORD 0xFFFF stays -1
  uint16_t classAtom = 0;   // 0 when the class is named
  std::u16string className; // empty when the class is an atom
  uint16_t titleOrdinal = 0;
  bool titleIsOrdinal = false;  // e.g. the icon resource of an ICON control
  std::u16string title;
  std::vector<uint8_t> creationData;
};

struct DialogTemplate {
  bool extended = false;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;  // extended form only
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  // Menu and window class: none (ordinal 0, empty name), an ordinal, or a name.
  uint16_t menuOrdinal = 0;
  std::u16string menuName;
  uint16_t classOrdinal = 0;
  std::u16string className;
  std::u16string title;
  // The font, present with DS_SETFONT; weight, italic and charset only in the
  // extended form (zero otherwise).
  bool hasFont = false;
  uint16_t pointSize = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  std::u16string typeface;
  std::vector<DialogItem> items;
};

// Parses the template in the `size` bytes at `data`. On failure `out` may be left
// partly filled, and `error` (may be null) says what was wrong and where.
bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate* out,
                         std::string* error);

// The kind of control an item makes, from the table of control kinds: its class
// (by atom, or by name in any case) and its style; the custom row for a class the
// table does not know.
const ControlKind& ControlKindOf(const DialogItem& item);
// The window kind the item's class makes (Button, Edit, ... or Custom).
using ControlClass = proto::WindowKind;
ControlClass ControlClassOf(const DialogItem& item);
// The statement a resource script writes the item with: "pushbutton",
// "autocheckbox", "groupbox", "edit", ..., "custom".
const char* ControlStatementName(const DialogItem& item);

#endif
