/*
 * Turns the state's JSON into indented lines of text, one section after another, each appended to
 * the same string. It reads nothing but that JSON, so the key names and value types here must
 * match what Device::ScreenState writes. The JSON is const, and looking up a missing key in it is
 * not allowed; keys that are there only at times, such as "body", "controls" and "separator", are
 * therefore tested with contains first. Texts set by programs pass through TerminalText before
 * they are printed.
 */
#include "screen_text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform_defs.h"
#include "terminal_text.h"

namespace {

using nlohmann::json;

std::string Number(const json& n) { return std::to_string(n.get<int64_t>()); }

std::string Hex(int64_t n) {
  // The longest result is "0x", 16 digits and the closing zero, 19 characters in all. A negative
  // number prints as its 64-bit pattern, so -1 gives 16 F's.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(n));
  return buffer;
}

// A text between quotes, as a terminal can show it.
std::string QuotedText(std::string_view text) { return "\"" + TerminalText(text) + "\""; }
std::string Quoted(const json& text) { return QuotedText(text.get<std::string>()); }

// A rectangle of the state, [x, y, w, h], labelled.
std::string Place(const json& rect) {
  // [0, 26, 240, 268] reads "at 0,26 size 240x268".
  return "at " + Number(rect[0]) + "," + Number(rect[1]) + " size " + Number(rect[2]) + "x" + Number(rect[3]);
}

// A window message, with its place above WM_APP or WM_USER where it has one.
std::string Message(int64_t message) {
  // The higher range is tested first, since its messages are above WM_USER too. 0x8005 gives
  // "0x8005 (WM_APP+5)" and 0x401 gives "0x401 (WM_USER+1)".
  if (message >= WM_APP) return Hex(message) + " (WM_APP+" + std::to_string(message - WM_APP) + ")";
  if (message >= WM_USER) return Hex(message) + " (WM_USER+" + std::to_string(message - WM_USER) + ")";
  return Hex(message);
}

// A process as "PID PROGRAM"; pid 0 is the device itself.
std::string Program(const json& state, const json& pid) {
  if (pid == 0) return "the device";
  for (const json& p : state["processes"])
    if (p["pid"] == pid) return Number(pid) + " " + TerminalText(p["program"].get<std::string>());
  // A pid that is not in the process list is still shown, as the bare number.
  return Number(pid);
}

// Searches top-level windows only, not their controls. The pointer leads into `state` and is valid
// only as long as that is; null means no match.
const json* WindowOf(const json& state, const json& hwnd) {
  for (const json& w : state["windows"])
    if (w["hwnd"] == hwnd) return &w;
  return nullptr;
}

// What a person sees of a check box or radio button, or of a list box's rows.
std::string ControlState(const json& c) {
  const std::string kind = c["kind"];
  if (kind == "checkbox" || kind == "radio") {
    static constexpr const char* kChecks[] = {"unchecked", "checked", "indeterminate"};
    int checked = c["checked"];
    // A value outside the three known ones is printed as its number, so it stays visible and never
    // indexes past the table.
    return checked >= 0 && checked <= 2 ? kChecks[checked] : "checked " + std::to_string(checked);
  }
  // Other kinds have no state to tell; the empty string makes AddControl leave out the gap as
  // well.
  if (kind != "listbox") return "";
  std::string rows = "rows";
  for (const json& item : c["items"]) rows += " " + Quoted(item);
  if (c["items"].empty()) rows += " none";
  int selected = c["selected"];
  return rows + ", " + (selected < 0 ? std::string("none selected") : "row " + std::to_string(selected) + " selected");
}

// The words for what is not the usual: hidden, disabled.
std::string Unusual(const json& w) {
  std::string words;
  if (!w["visible"].get<bool>()) words += "  hidden";
  if (!w["enabled"].get<bool>()) words += "  disabled";
  return words;
}

void AddControl(std::string& out, const json& c, int depth) {
  std::string state = ControlState(c);
  // Two spaces for each level: AddWindows starts at depth 3, so a window's controls stand 6 in and
  // their children 8.
  out += std::string(2 * depth, ' ') + "id " + Number(c["id"]) + " " + c["kind"].get<std::string>() + " " +
         Quoted(c["text"]) + (state.empty() ? "" : "  " + state) + Unusual(c) + "  " + Place(c["rect"]) + "\n";
  if (c.contains("controls"))
    for (const json& child : c["controls"]) AddControl(out, child, depth + 1);
}

// A box's body, a line of text each, and its buttons.
void AddBox(std::string& out, const json& w) {
  std::string body = w["body"];
  std::string label = "      body ";
  // The loop ends after the last piece, not at the last newline. "a\r\nb" gives "a" and "b", an
  // empty body gives one line with "", and a newline at the end adds a last "" line.
  for (std::size_t at = 0;;) {
    std::size_t end = body.find('\n', at);
    std::string line = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += label + QuotedText(line) + "\n";
    // As wide as the first label, so the lines of the body stay aligned.
    label = "           ";
    if (end == std::string::npos) break;
    at = end + 1;
  }
  out += "      buttons";
  for (const json& b : w["buttons"]) out += " " + Number(b["id"]) + " " + b["text"].get<std::string>();
  out += "\n";
}

void AddWindows(std::string& out, const json& state) {
  // The cast to void lets one statement both append the line and return from a void function.
  if (state["windows"].empty()) return void(out += "windows: none\n");
  out += "windows, topmost first:\n";
  for (const json& w : state["windows"]) {
    out += "  " + Number(w["hwnd"]) + " " + w["kind"].get<std::string>() + " " + Quoted(w["text"]) + "  program " +
           Program(state, w["pid"]) + (w["active"].get<bool>() ? "  active" : "") + Unusual(w) + "  " +
           Place(w["rect"]) + "\n";
    if (w.contains("body")) AddBox(out, w);
    for (const json& c : w["controls"]) AddControl(out, c, 3);
  }
}

void AddIcons(std::string& out, const json& state) {
  if (state["icons"].empty()) return void(out += "icons: none\n");
  out += "icons:\n";
  for (const json& i : state["icons"]) {
    out += "  " + Number(i["hwnd"]) + " uid " + Number(i["uid"]);
    // When the icon's window is not among the top-level ones, the line simply names no owner or
    // program.
    if (const json* w = WindowOf(state, i["hwnd"]))
      out += "  of window " + Quoted((*w)["text"]) + ", program " + Program(state, (*w)["pid"]);
    if (i["message"] != 0) out += "  message " + Message(i["message"]);
    if (!i["tip"].get<std::string>().empty()) out += "  tip " + Quoted(i["tip"]);
    if (i["picture"].is_null()) out += "  no picture";
    out += "\n";
  }
}

void AddMenu(std::string& out, const json& state) {
  const json& menu = state["menu"];
  if (menu.is_null()) return void(out += "menu: none\n");
  // The menu keeps its four numbers under separate keys, so they are put into an array in the
  // order Place expects.
  out += "menu of " + Number(menu["owner"]) + "  " +
         Place(json::array({menu["x"], menu["y"], menu["width"], menu["height"]})) + ":\n";
  for (const json& item : menu["items"])
    out += item.contains("separator") ? "  ----\n" : "  " + Number(item["id"]) + " " + Quoted(item["text"]) + "\n";
}

void AddInputPanel(std::string& out, const json& state) {
  const json& sip = state["sip"];
  if (sip.is_null()) return void(out += "input panel: none on this device\n");
  int64_t flags = sip["flags"];
  // Without the docked flag the panel is called floating, while the lock is mentioned only when
  // set. The raw flags follow in hex, so bits without a word here can still be seen.
  out += std::string("input panel: ") + (sip["on"].get<bool>() ? "on" : "off") +
         ((flags & SIPF_DOCKED) ? ", docked" : ", floating") + ((flags & SIPF_LOCKED) ? ", locked" : "") +
         " (flags " + Hex(flags) + "); keyboard " + Place(sip["rect"]) + "; visible desktop " +
         Place(sip["desktopRect"]) + "\n";
}

void AddProcesses(std::string& out, const json& state) {
  if (state["processes"].empty()) return void(out += "processes: none\n");
  out += "processes:\n";
  for (const json& p : state["processes"]) {
    out += "  " + Number(p["pid"]) + " " + TerminalText(p["program"].get<std::string>());
    if (!p["cmdline"].get<std::string>().empty()) out += " " + Quoted(p["cmdline"]);
    // The state also lists processes that run without a connection; this marks them.
    if (!p["connected"].get<bool>()) out += "  (not connected)";
    out += "\n";
  }
}

}  // namespace

std::string ScreenText(const json& state) {
  std::string out = "screen " + Number(state["screen"]["width"]) + "x" + Number(state["screen"]["height"]) + "\n";
  AddWindows(out, state);
  AddIcons(out, state);
  AddMenu(out, state);
  AddInputPanel(out, state);
  AddProcesses(out, state);
  return out;
}
