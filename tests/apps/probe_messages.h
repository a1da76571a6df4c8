// The messages the test probe's window answers, for probe.cpp and for the tests
// that send them. "The partner" is the window named by the probe's `partner` word;
// each message that sends on waits for the partner's answer and adds to it, so a
// result tells which steps ran.
#ifndef TAVRO_TESTS_PROBE_MESSAGES_H
#define TAVRO_TESTS_PROBE_MESSAGES_H

#include <cstdio>
#include <string>

#include "platform_defs.h"

// A chain that crosses back: sends kProbeChainBack to the partner, returns that + 100.
inline constexpr unsigned kProbeChain = WM_USER + 0x01;
// Sends kProbeChainEnd to the partner, returns that + 20.
inline constexpr unsigned kProbeChainBack = WM_USER + 0x02;
// Returns 3.
inline constexpr unsigned kProbeChainEnd = WM_USER + 0x03;
// Ends the program at once with exit code 3, without answering.
inline constexpr unsigned kProbeDie = WM_USER + 0x04;
// Sends kProbeDie to the partner, returns that + 7.
inline constexpr unsigned kProbeKillPartner = WM_USER + 0x05;
// Returns wParam + lParam.
inline constexpr unsigned kProbeAdd = WM_USER + 0x06;
// Sends kProbeHaveMeKilled to the partner, returns that + 1000: the partner dies
// while this program is inside its own handling of the partner's send.
inline constexpr unsigned kProbeKillPartnerNested = WM_USER + 0x07;
// Sends kProbeKillPartner to the partner, returns that + 50.
inline constexpr unsigned kProbeHaveMeKilled = WM_USER + 0x08;
// Shows a message box captioned "Box N" (N: wParam), returns its answer + 10 * N.
inline constexpr unsigned kProbeBox = WM_USER + 0x09;
// Adds a taskbar icon to the probe's window, uID wParam, callback message lParam;
// returns Shell_NotifyIcon's result.
inline constexpr unsigned kProbeAddIcon = WM_USER + 0x0A;
// Adds a taskbar icon as kProbeAddIcon does (callback message 0x500), with the
// probe's own picture (every such icon has the same) and the tip "Probe icon N"
// (N: wParam, its uID); returns Shell_NotifyIcon's result.
inline constexpr unsigned kProbeAddTippedIcon = WM_USER + 0x10;

// Sets the text of its control wParam to "set", with SetDlgItemTextW (lParam 0) or
// SetWindowTextW (lParam 1); returns how many notifications from its controls
// (WM_COMMAND with a control's handle) its procedure handled before the call
// returned.
inline constexpr unsigned kProbeSetText = WM_USER + 0x0B;
// EnableWindow(the probe's window, wParam); returns its result.
inline constexpr unsigned kProbeEnable = WM_USER + 0x0C;
// Runs a dialog captioned "Inner N" (N: wParam) owned by the probe's window, and
// returns its result (0 when closed).
inline constexpr unsigned kProbeDialog = WM_USER + 0x0D;

// Returns what FindWindowW finds for the partner's text (wParam 0) or for the box
// captioned "Box N" (wParam N).
inline constexpr unsigned kProbeLookUp = WM_USER + 0x0E;
// Changes a top-level window, then sends the partner kProbeLookUp (wParam as
// given) and returns its answer. wParam 0: the probe renames its own window
// "Renamed"; N: it shows the box "Box N" and, once that is answered and gone,
// asks the partner about it.
inline constexpr unsigned kProbeChangeThenAsk = WM_USER + 0x0F;

// Reads the form of the FORM dialog (probe.rc) as a handler would: control 100's
// text with GetDlgItemTextW into a buffer of wParam characters (64 for 0), the
// check of 101 and the selection of 102 with SendDlgItemMessageW; its caption
// becomes "TEXT|COUNT|CHECK|SELECTION" (COUNT what GetDlgItemTextW returned) and
// it returns 1. A click on its button 104 does the same with 64.
inline constexpr unsigned kProbeReadForm = WM_USER + 0x11;
// Removes the taskbar icon uID wParam of the probe's window; returns
// Shell_NotifyIcon's result.
inline constexpr unsigned kProbeDeleteIcon = WM_USER + 0x12;

// A message as the control interface and the probe's command line take it: "0x401".
inline std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

#endif
