// The kinds of control, one table for the dialog manager and the device alike:
// from the class a dialog template names (its atom, or its name in any case) and
// the control's style to the window kind the device keeps, the statement a
// resource script writes it with, and the one name `state` shows.
#ifndef TAVRO_WIRE_CONTROL_KINDS_H
#define TAVRO_WIRE_CONTROL_KINDS_H

#include <cstdint>
#include <iterator>

#include "platform_defs.h"
#include "protocol.h"

// The check states a button holds: none (a push button, a group box: BM_SETCHECK
// leaves them as they are), unchecked or checked (a check box), those and
// indeterminate (a 3-state box), or unchecked or checked as a radio button, which
// a click checks rather than flips.
enum class ButtonCheck : uint8_t { None, TwoStates, ThreeStates, Radio };

struct ControlKind {
  proto::WindowKind windowKind;
  uint16_t atom;             // the class's atom in a template; 0: no template names it so
  const char16_t* className; // the class's name; null: none
  uint32_t buttonType;       // the style's BS_TYPEMASK bits, for buttons; kAnyStyle otherwise
  const char* statement;     // the resource script's statement
  const char* shown;         // the kind `state` shows
  bool clicks;               // a click reaches the dialog as BN_CLICKED
  ButtonCheck check;         // the check states it holds
  bool autoCheck;            // a person's click changes the check state first
};

inline constexpr uint32_t kAnyStyle = 0xFFFFFFFF;

// Rows of a class are together; within a class the first row whose button type
// matches wins, so the row with kAnyStyle comes last. The last row stands for
// every class the table does not know.
//   window kind         atom  class name    button type          statement          shown        clicks check                     auto
inline constexpr ControlKind kControlKinds[] = {
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_PUSHBUTTON, "pushbutton", "button", true, ButtonCheck::None, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_DEFPUSHBUTTON, "defpushbutton", "button", true, ButtonCheck::None, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_CHECKBOX, "checkbox", "checkbox", true, ButtonCheck::TwoStates, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_AUTOCHECKBOX, "autocheckbox", "checkbox", true, ButtonCheck::TwoStates, true},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_RADIOBUTTON, "radiobutton", "radio", true, ButtonCheck::Radio, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_AUTORADIOBUTTON, "autoradiobutton", "radio", true, ButtonCheck::Radio, true},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_3STATE, "3state", "checkbox", true, ButtonCheck::ThreeStates, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_AUTO3STATE, "auto3state", "checkbox", true, ButtonCheck::ThreeStates, true},
    {proto::WindowKind::Button, 0x80, u"BUTTON", BS_GROUPBOX, "groupbox", "groupbox", false, ButtonCheck::None, false},
    {proto::WindowKind::Button, 0x80, u"BUTTON", kAnyStyle, "button", "button", true, ButtonCheck::None, false},
    {proto::WindowKind::Edit, 0x81, u"EDIT", kAnyStyle, "edit", "edit", false, ButtonCheck::None, false},
    {proto::WindowKind::Static, 0x82, u"STATIC", kAnyStyle, "static", "static", false, ButtonCheck::None, false},
    {proto::WindowKind::ListBox, 0x83, u"LISTBOX", kAnyStyle, "listbox", "listbox", false, ButtonCheck::None, false},
    {proto::WindowKind::ScrollBar, 0x84, u"SCROLLBAR", kAnyStyle, "scrollbar", "scrollbar", false, ButtonCheck::None, false},
    {proto::WindowKind::ComboBox, 0x85, u"COMBOBOX", kAnyStyle, "combobox", "combobox", false, ButtonCheck::None, false},
    // Windows that are no controls, as a child of a dialog shows them.
    {proto::WindowKind::Window, 0, nullptr, kAnyStyle, "window", "window", false, ButtonCheck::None, false},
    {proto::WindowKind::Dialog, 0, nullptr, kAnyStyle, "dialog", "dialog", false, ButtonCheck::None, false},
    {proto::WindowKind::MessageBox, 0, nullptr, kAnyStyle, "messagebox", "messagebox", false, ButtonCheck::None, false},
    {proto::WindowKind::Picker, 0, nullptr, kAnyStyle, "picker", "picker", false, ButtonCheck::None, false},
    {proto::WindowKind::Viewer, 0, nullptr, kAnyStyle, "viewer", "viewer", false, ButtonCheck::None, false},
    {proto::WindowKind::Custom, 0, nullptr, kAnyStyle, "custom", "custom", false, ButtonCheck::None, false},
};

// The row of a window of that kind and style.
constexpr const ControlKind& ControlKindOf(proto::WindowKind kind, uint32_t style) {
  for (const ControlKind& row : kControlKinds)
    if (row.windowKind == kind && (row.buttonType == kAnyStyle || row.buttonType == (style & BS_TYPEMASK)))
      return row;
  return kControlKinds[std::size(kControlKinds) - 1];
}

static_assert(ControlKindOf(proto::WindowKind::Button, BS_AUTOCHECKBOX).autoCheck);
static_assert(ControlKindOf(proto::WindowKind::Custom, 0).windowKind == proto::WindowKind::Custom);

#endif
