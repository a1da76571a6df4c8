// Every message between a program and tavro-device, with its fields.
//
// A connection is a Unix-domain stream socket. Each frame is a FrameHeader followed
// by `size` bytes: the fixed fields of the message's struct, then its tail, the
// variable part (UTF-16LE text, or UTF-8 for the control interface). Integers are
// little-endian; window handles are the device's 32-bit window numbers.
//
// A program opens with Hello, then makes requests. Each request is answered by one
// Reply, with exceptions that wait: GetMessage is answered by one Deliver, a
// SendMessage to another program's window by a Reply once that window has handled
// it, and a SendMessage or SetWindowText that changes an edit box's text by a Reply
// once the box's parent has handled the notifications the box sends it. While a
// program waits in any of these, the device may hand it Deliver frames of sent
// messages (token != 0), which it handles and answers with DeliverReply before it
// goes on waiting; posted messages (token 0) reach it only through GetMessage, and
// each ends that GetMessage.
//
// A program may keep the answers of its FindWindow requests that the device marks
// kept, and answer the same lookups itself, telling the device of each with
// LookedUp ahead of its next frame. The device sends LookupChanged for a kept text
// as soon as its answer may differ, before it answers the call that made the
// change, and forgets the copy then; a LookupChanged may come at any time, also
// between a Reply and the next request.
//
// A program may also keep copies of what its own controls answer to the messages
// that only read them (KeepControls, once). The device then sends it a
// ControlChanged for each of its controls when the control is made, whenever
// what those reads would answer differs, and when it goes, each from within
// the change and so before its caller is answered. The program answers such
// reads itself, telling the device of each with SentHere, and of each GetDlgItem
// it answers from its own dialog's table with GotDlgItem, ahead of its next frame.
//
// A control client (tavro-device ctl) opens with ControlRequest instead and is
// answered by ControlOutput frames and one ControlDone.
//
// Anything else (an unknown kind, a frame of the wrong size, a request while the
// program should be waiting, a reply to a message it was not handed) is
// misbehaviour: the device drops that connection and carries on.
#ifndef TAVRO_WIRE_PROTOCOL_H
#define TAVRO_WIRE_PROTOCOL_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace proto {

inline constexpr uint32_t kVersion = 4;
// The largest frame a program may send; texts are short, templates are parsed
// locally, and the largest is an icon's image (256 by 256 at 32 bits with its mask
// is 264 KiB). A call too large for it fails in the program, never sent.
inline constexpr uint32_t kMaxProgramFrame = 512 * 1024;
// The largest frame the device sends (journal pages for the control interface).
inline constexpr uint32_t kMaxDeviceFrame = 1024 * 1024;

struct FrameHeader {
  uint32_t size;  // bytes after the header
  uint16_t kind;  // Kind
  uint16_t reserved;
};
static_assert(sizeof(FrameHeader) == 8);

// X(name, number, from, answered by): every message, one a line.
//   from: Open     a program's first frame (the device reads it before any other)
//         Program  a program's request: the device has one handler for each, named
//                  On<name>, and the build fails when one is missing
//         Device   the device to a program or control client
//         Control  a control client's command (tavro-device ctl)
//   answered by: what the sender waits for before it goes on (None: nothing).
#define TAVRO_MESSAGES(X)                                  \
  X(Hello, 1, Open, Reply)                                 \
  X(Reply, 2, Device, None)                                \
  X(FindWindow, 3, Program, Reply)                         \
  X(CreateWindow, 4, Program, Reply)                       \
  X(DestroyWindow, 5, Program, Reply)                      \
  X(SetWindowText, 6, Program, ReplyOnceHandled)          \
  X(GetWindowText, 7, Program, Reply)                      \
  X(ShowWindow, 8, Program, Reply)                         \
  X(IsWindowVisible, 9, Program, Reply)                    \
  X(MoveWindow, 10, Program, Reply)                        \
  X(EnableWindow, 11, Program, Reply)                      \
  X(GetDlgItem, 12, Program, Reply)                        \
  X(GetSystemMetrics, 13, Program, Reply)                  \
  X(PostMessage, 14, Program, Reply)                       \
  X(SendMessage, 15, Program, ReplyOnceHandled)            \
  X(GetMessage, 16, Program, Deliver)                      \
  X(Deliver, 17, Device, DeliverReplyWhenSent)             \
  X(DeliverReply, 18, Program, None)                       \
  X(OpenFile, 19, Program, Reply)                          \
  X(MoveFile, 20, Program, Reply)                          \
  X(DeleteFile, 21, Program, Reply)                        \
  X(WindowInfo, 22, Program, Reply)                        \
  X(NotifyIcon, 23, Program, Reply)                        \
  X(TrackPopupMenu, 24, Program, Reply)                    \
  X(MessageBox, 25, Program, Reply)                        \
  X(ShellExecute, 26, Program, Reply)                      \
  X(BringWindowToTop, 27, Program, Reply)                  \
  X(SetActiveWindow, 28, Program, Reply)                   \
  X(GetActiveWindow, 29, Program, Reply)                   \
  X(SipInfo, 30, Program, Reply)                           \
  X(CreateProcess, 31, Program, Reply)                     \
  X(OpenFilePicker, 32, Program, Reply)                    \
  X(ModalDialog, 33, Program, Reply)                       \
  X(LookedUp, 35, Program, None)                           \
  X(LookupChanged, 36, Device, None)                       \
  X(KeepControls, 37, Program, None)                       \
  X(ControlChanged, 38, Device, None)                      \
  X(GotDlgItem, 39, Program, None)                         \
  X(SentHere, 40, Program, None)                           \
  X(ControlRequest, 100, Control, ControlDone)             \
  X(ControlOutput, 101, Device, None)                      \
  X(ControlDone, 102, Device, None)

enum class Kind : uint16_t {
#define TAVRO_KIND(name, number, from, answer) name = number,
  TAVRO_MESSAGES(TAVRO_KIND)
#undef TAVRO_KIND
};

// No two messages share a number.
constexpr bool MessageNumbersDiffer() {
#define TAVRO_NUMBER(name, number, from, answer) number,
  constexpr uint32_t numbers[] = {TAVRO_MESSAGES(TAVRO_NUMBER)};
#undef TAVRO_NUMBER
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    for (std::size_t j = i + 1; j < std::size(numbers); ++j)
      if (numbers[i] == numbers[j]) return false;
  return true;
}
static_assert(MessageNumbersDiffer(), "two messages of TAVRO_MESSAGES share a number");

// Kinds of window, as CreateWindow names them and `state` shows them.
enum class WindowKind : uint32_t {
  Window = 0,     // a top-level window of a program
  Dialog = 1,     // a dialog run by the dialog manager
  Button = 2,     // push button, check box, radio button, group box (by style)
  Edit = 3,
  Static = 4,
  ListBox = 5,
  ScrollBar = 6,
  ComboBox = 7,
  Custom = 8,     // a control of a class the device does not draw
  MessageBox = 9, // a message box: the device draws and answers it
  Picker = 10,    // a file picker: the device draws it and takes the pick
  Viewer = 11,    // the help viewer: a page the device shows
};

// The message with which the device ends a nested loop of a program: it is posted
// to the program as Deliver{window = the box or menu, message = kDoneMessage,
// wParam = the answer}. It is no window message (those have 16 bits), so no
// window procedure ever sees it.
inline constexpr uint32_t kDoneMessage = 0x00010001;
// The highest window message. The device refuses higher ones from programs and
// from the control interface, so that nobody can forge the end of a box or menu.
inline constexpr uint32_t kLastWindowMessage = 0xFFFF;

// Opens a program's connection. Tail: the program's name (UTF-16), a NUL, and its
// command line (UTF-16). The device takes the process id from the socket itself.
struct Hello {
  static constexpr Kind kind = Kind::Hello;
  uint32_t version;  // kVersion
};

// The answer to a request. `value` is the call's result (a window number, a BOOL,
// a count); `error` the platform's error code when the call failed. Tail: text the
// call returns (GetWindowText, WM_GETTEXT). An OpenFile reply carries the open file
// descriptor as SCM_RIGHTS data when `value` is 1. `flags`: kLookupKept on a
// FindWindow reply whose answer the program may keep.
struct Reply {
  static constexpr Kind kind = Kind::Reply;
  int64_t value;
  uint32_t error;
  uint32_t flags;
};
inline constexpr uint32_t kLookupKept = 1;

// FindWindowW(NULL, text): a top-level window whose whole text equals the tail.
// Reply value: the window, or 0; flags kLookupKept when the device will send
// LookupChanged for this text before its answer may differ.
struct FindWindow {
  static constexpr Kind kind = Kind::FindWindow;
};

// A FindWindowW the program answered from a kept answer, for the journal. Tail:
// the text. Not answered.
struct LookedUp {
  static constexpr Kind kind = Kind::LookedUp;
  uint32_t window;  // the answer it gave, or 0
};

// The answer kept for the text in the tail may differ now: the program forgets it
// and asks the device the next time. Not answered.
struct LookupChanged {
  static constexpr Kind kind = Kind::LookupChanged;
};

// From now on the program keeps copies of its controls' reads: the device sends
// it ControlChanged for every control it makes after this. Not answered.
struct KeepControls {
  static constexpr Kind kind = Kind::KeepControls;
};

// What the reads of one of the program's controls answer now (WM_GETTEXT and
// WM_GETTEXTLENGTH from the tail, the control's whole text; BM_GETCHECK,
// LB_GETCURSEL, LB_GETCOUNT from the fields). kControlGone: the control has gone;
// kControlUnknown: its text is too long to carry, so the program asks the device.
// Not answered.
struct ControlChanged {
  static constexpr Kind kind = Kind::ControlChanged;
  uint32_t window;
  uint32_t flags;
  int64_t checked;   // BM_GETCHECK
  int64_t selected;  // LB_GETCURSEL
  int64_t rows;      // LB_GETCOUNT
};
inline constexpr uint32_t kControlGone = 1;
inline constexpr uint32_t kControlUnknown = 2;

// A GetDlgItem the program answered from its dialog's table, for the journal.
// Not answered.
struct GotDlgItem {
  static constexpr Kind kind = Kind::GotDlgItem;
  uint32_t window;
  int32_t id;
  uint32_t child;  // the answer it gave, or 0
  uint32_t reserved;
};

// A SendMessageW to one of its controls that the program answered from its copy,
// for the journal: the fields as its SendMessage would have carried them, and the
// result. Not answered.
struct SentHere {
  static constexpr Kind kind = Kind::SentHere;
  uint32_t window;
  uint32_t message;
  int64_t wParam;
  int64_t lParam;
  int64_t result;
};

// Creates a window owned by the caller. Tail: its text; for a dialog whose
// template names a font, a NUL and the font's face. Position and size are of the
// client area: on the screen for a top-level window (the device puts its frame
// around it), relative to the parent's client area for a child; in pixels, or
// with kInDialogUnits (a top-level dialog only) in dialog units, which the device
// converts by the base units of the face it letters the dialog with (a face it
// lacks falls back to its system face) at `pointSize` and 96 dpi: x by baseX / 4,
// y by baseY / 8, rounded as MulDiv does (dialog_units.h). The journal shows the
// pixels. A dialog with DS_CENTER is centred on the screen with its frame and then
// kept on it. Reply value: the window, or 0; for a window made with
// kInDialogUnits, the base units it was converted with above it (bits 32 to 47
// baseX, 48 to 62 baseY), so that the program converts its controls alike
// without asking again.
struct CreateWindow {
  static constexpr Kind kind = Kind::CreateWindow;
  uint32_t parent;     // 0 for a top-level window
  uint32_t windowKind; // WindowKind
  uint32_t style;
  uint32_t exStyle;
  int32_t id;          // control ID, for a child
  int32_t x, y, width, height;
  uint32_t pointSize;  // a dialog's font's size; 0: the system font
  uint32_t flags = 0;  // kInDialogUnits; 0 (also when left out): pixels
};
inline constexpr uint32_t kInDialogUnits = 1;

// Destroys a window of the caller and its children. Reply value: BOOL.
struct DestroyWindow {
  static constexpr Kind kind = Kind::DestroyWindow;
  uint32_t window;
};

// SetWindowTextW. Tail: the new text. Reply value: BOOL; for an edit box, once its
// parent has handled its EN_UPDATE and EN_CHANGE.
struct SetWindowText {
  static constexpr Kind kind = Kind::SetWindowText;
  uint32_t window;
};

// GetWindowTextW. Reply value: the text's length; tail: the whole text.
struct GetWindowText {
  static constexpr Kind kind = Kind::GetWindowText;
  uint32_t window;
};

// ShowWindow. Reply value: whether the window was visible before.
struct ShowWindow {
  static constexpr Kind kind = Kind::ShowWindow;
  uint32_t window;
  int32_t command;  // SW_*
};

// IsWindowVisible. Reply value: BOOL.
struct IsWindowVisible {
  static constexpr Kind kind = Kind::IsWindowVisible;
  uint32_t window;
};

// MoveWindow. Reply value: BOOL.
struct MoveWindow {
  static constexpr Kind kind = Kind::MoveWindow;
  uint32_t window;
  int32_t x, y, width, height;
  int32_t repaint;
};

// EnableWindow. Reply value: whether the window was disabled before.
struct EnableWindow {
  static constexpr Kind kind = Kind::EnableWindow;
  uint32_t window;
  int32_t enable;
};

// GetDlgItem. Reply value: the child of `window` with that control ID, or 0.
struct GetDlgItem {
  static constexpr Kind kind = Kind::GetDlgItem;
  uint32_t window;
  int32_t id;
};

// GetSystemMetrics. Reply value: the metric.
struct GetSystemMetrics {
  static constexpr Kind kind = Kind::GetSystemMetrics;
  int32_t index;  // SM_*
};

// PostMessageW: queues the message for the window's program. Reply value: BOOL.
struct PostMessage {
  static constexpr Kind kind = Kind::PostMessage;
  uint32_t window;
  uint32_t message;
  int64_t wParam;
  int64_t lParam;
};

// SendMessageW to a window the caller does not own, or to a control (whose state
// the device keeps). Tail: the text a message carries in (WM_SETTEXT, LB_ADDSTRING);
// `textMax` is the room the caller has for text coming back (WM_GETTEXT). The
// Reply's value is the receiver's result; its tail the text coming back. A
// WM_SETTEXT to an edit box is answered once its parent has handled its
// notifications.
struct SendMessage {
  static constexpr Kind kind = Kind::SendMessage;
  uint32_t window;
  uint32_t message;
  int64_t wParam;
  int64_t lParam;
  uint32_t textMax;
  uint32_t reserved;
};

// Waits for the next message for the caller's windows, answered by one Deliver.
struct GetMessage {
  static constexpr Kind kind = Kind::GetMessage;
};

// A message handed to a program for one of its windows. `token` is 0 for a posted
// message and names a sent one, which the program answers with DeliverReply.
// Tail: for the end of a file picker, the path picked (UTF-16); else none.
struct Deliver {
  static constexpr Kind kind = Kind::Deliver;
  uint32_t token;
  uint32_t window;
  uint32_t message;
  uint32_t reserved;
  int64_t wParam;
  int64_t lParam;
};

// The receiver's result for the sent message `token`. Not answered. A sent message
// handed over while the program waited for its next message leaves that wait
// standing when `flags` has kKeepWaiting, so the program needs no new GetMessage.
struct DeliverReply {
  static constexpr Kind kind = Kind::DeliverReply;
  uint32_t token;
  uint32_t flags;
  int64_t result;
};
inline constexpr uint32_t kKeepWaiting = 1;

// CreateFileW on the device's file system. Tail: the device path. Reply value 1
// with the descriptor attached, or 0 with the error.
struct OpenFile {
  static constexpr Kind kind = Kind::OpenFile;
  uint32_t access;       // GENERIC_READ, GENERIC_WRITE
  uint32_t share;
  uint32_t disposition;  // CREATE_ALWAYS, OPEN_ALWAYS, ...
  uint32_t attributes;
};

// MoveFileExW. Tail: the source path, a NUL, the destination path. Reply value: BOOL.
struct MoveFile {
  static constexpr Kind kind = Kind::MoveFile;
  uint32_t flags;  // MOVEFILE_*
};

// DeleteFileW. Tail: the path. Reply value: BOOL.
struct DeleteFile {
  static constexpr Kind kind = Kind::DeleteFile;
};

// Whether a window exists and is enabled (IsWindow, IsWindowEnabled).
// Reply value: bit 0 exists, bit 1 enabled, bit 2 visible.
struct WindowInfo {
  static constexpr Kind kind = Kind::WindowInfo;
  uint32_t window;
};

// Shell_NotifyIcon. Tail: the tip (tipLength UTF-16 units), then the icon's image
// (iconSize bytes, as the icon resource holds it; none for no icon).
// Reply value: BOOL.
struct NotifyIcon {
  static constexpr Kind kind = Kind::NotifyIcon;
  uint32_t action;           // NIM_ADD, NIM_MODIFY, NIM_DELETE
  uint32_t window;
  uint32_t uid;
  uint32_t flags;            // NIF_*
  uint32_t callbackMessage;
  uint32_t tipLength;
  uint32_t iconSize;
  uint32_t reserved;
};

// TrackPopupMenuEx: opens a menu for `owner`. Tail: the items, each a
// MenuItemHeader followed by its text (textLength UTF-16 units). Reply value: the
// menu's number; the choice comes later as kDoneMessage (0: dismissed).
struct TrackPopupMenu {
  static constexpr Kind kind = Kind::TrackPopupMenu;
  uint32_t owner;
  uint32_t flags;  // TPM_*
  int32_t x, y;
  uint32_t itemCount;
  uint32_t reserved;
};
struct MenuItemHeader {
  uint32_t flags;  // MF_*
  uint32_t id;
  uint32_t textLength;
  uint32_t reserved;
};

// MessageBoxW: opens a box. Tail: the caption, a NUL, the text. Reply value: the
// box's window; the answer comes later as kDoneMessage.
struct MessageBox {
  static constexpr Kind kind = Kind::MessageBox;
  uint32_t owner;
  uint32_t type;  // MB_*
};

// ShellExecuteEx: opens a file as a tap on it would. Tail: the file, a NUL, the
// parameters. Reply value: the new process id, or 0 with the error.
struct ShellExecute {
  static constexpr Kind kind = Kind::ShellExecute;
  uint32_t mask;
  int32_t show;
};

// BringWindowToTop. Reply value: BOOL.
struct BringWindowToTop {
  static constexpr Kind kind = Kind::BringWindowToTop;
  uint32_t window;
};

// SetActiveWindow. Reply value: the window active before, if the caller's.
struct SetActiveWindow {
  static constexpr Kind kind = Kind::SetActiveWindow;
  uint32_t window;
};

// GetActiveWindow. Reply value: the active window if it is the caller's, else 0.
struct GetActiveWindow {
  static constexpr Kind kind = Kind::GetActiveWindow;
};

// CreateProcessW. Tail: the program's device path, a NUL, the command line.
// Reply value: the new process id, or 0 with the error; the built-in help viewer
// is no process: its value is its window's number.
struct CreateProcess {
  static constexpr Kind kind = Kind::CreateProcess;
};

// GetOpenFileNameW: opens a file picker for `owner`. Tail: NUL-terminated texts:
// the folder to start in, the default extension, the file name to start with,
// then the filter's texts, description and pattern in turn. Reply value: the
// picker's window, or 0 with the error; the end comes later as kDoneMessage with
// wParam 1 and the path as the Deliver's tail, or wParam 0 when cancelled.
struct OpenFilePicker {
  static constexpr Kind kind = Kind::OpenFilePicker;
  uint32_t owner;
  uint32_t flags;        // OFN_*
  uint32_t filterIndex;  // 1 for the first pair; 0 the first too
  uint32_t reserved;
};

// DialogBoxIndirectParamW with an owner: the caller's dialog `window` runs
// modally over `owner` (its top-level window, if `owner` is a child). The device
// disables the owner now, if it is enabled, and enables it again when the dialog
// goes, however it goes. Reply value: BOOL.
struct ModalDialog {
  static constexpr Kind kind = Kind::ModalDialog;
  uint32_t window;
  uint32_t owner;
};

// The input panel's state as SIPINFO carries it (its cbSize aside).
struct SipState {
  uint32_t flags;            // SIPF_*
  int32_t visibleDesktop[4]; // left, top, right, bottom
  int32_t sipRect[4];
  uint32_t imDataSize;
};

// SHSipInfo with SPI_GETSIPINFO or SPI_SETSIPINFO. `record` is what the program
// passes (for a get, only its cbSize counts). Reply value: BOOL; a get's tail is
// the SipState.
struct SipInfo {
  static constexpr Kind kind = Kind::SipInfo;
  uint32_t action;  // SPI_*
  uint32_t cbSize;  // the record's size as the program states it
  SipState record;
};

// A command of the control interface. Tail: the command as a JSON array of
// strings (UTF-8), its words as given on the command line.
struct ControlRequest {
  static constexpr Kind kind = Kind::ControlRequest;
  uint32_t version;  // must equal kVersion: a client of another version is told so and dropped
};

// Part of the command's output. Tail: UTF-8 text for standard output.
struct ControlOutput {
  static constexpr Kind kind = Kind::ControlOutput;
};

// The command has ended. Tail: the message for standard error when it failed.
struct ControlDone {
  static constexpr Kind kind = Kind::ControlDone;
  int32_t status;  // the exit code: 0 done, 1 failed, 2 the command's words do not fit it
};

// The size of a message's fixed part (an empty struct has none).
template <class M>
inline constexpr uint32_t kFixedSize = std::is_empty_v<M> ? 0 : sizeof(M);

}  // namespace proto

#endif
