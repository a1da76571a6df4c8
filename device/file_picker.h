// File pickers: the window GetOpenFileNameW opens, of the device's own drawing. It
// lists a folder of the device, its folders and the files that match the chosen
// filter's pattern; a person enters a folder, goes up, picks a file or cancels.
// It stays beneath the root as every other path call does: a link to a folder is
// neither listed nor entered, and no path through one is returned.
// The program that opened it waits in a nested loop; the end is posted to it with
// the path picked.
//
// Owns: each open picker's folder, filters, flags, default extension and journal
// entry (its window is the registry's). Changed by: Open, Pick, Cancel, WindowGone.
#ifndef TAVRO_DEVICE_FILE_PICKER_H
#define TAVRO_DEVICE_FILE_PICKER_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "journal.h"
#include "router.h"
#include "shell.h"
#include "window_registry.h"

struct PickerState {
  struct Filter {
    std::u16string description;
    std::u16string pattern;  // "*.app", or several joined by ";"
  };
  std::u16string folder;     // a device path: "\" or "\windows"
  std::vector<Filter> filters;
  std::size_t filter = 0;    // the one in use
  uint32_t flags = 0;        // OFN_*
  std::u16string defaultExtension;
  std::u16string file;       // the name it started with
  uint64_t journalSeq = 0;   // the GetOpenFileNameW entry, whose result is the outcome
};

// What a program asks for when it opens a picker.
struct PickerRequest {
  std::u16string initialFolder;
  std::u16string defaultExtension;
  std::u16string file;
  std::vector<PickerState::Filter> filters;
  uint32_t filterIndex = 0;  // 1 for the first; 0 the first too
  uint32_t flags = 0;
};

class FilePickers {
 public:
  FilePickers(WindowRegistry& windows, Router& router, Journal& journal, const Shell& shell, int screenWidth,
              int workHeight)
      : windows_(windows), router_(router), journal_(journal), shell_(shell), screenWidth_(screenWidth),
        workHeight_(workHeight) {}

  // Opens a picker for program `pid`; returns its window.
  uint32_t Open(int pid, PickerRequest request, uint64_t journalSeq);
  const PickerState* Find(uint32_t hwnd) const;
  // The topmost picker's window, 0 if none is open.
  uint32_t Topmost() const;
  // What the picker shows: the folders and the files that match its filter.
  std::vector<Shell::Entry> Entries(uint32_t hwnd) const;
  // A person's choice: a name in the picker's folder or a device path; ".." goes
  // up. A folder is entered; a file ends the picker. False with the reason when
  // it can be neither (the picker stays open).
  bool Pick(uint32_t hwnd, std::u16string_view choice, std::string& error);
  void Cancel(uint32_t hwnd) { ++changes_; End(hwnd, false, {}); }
  // Whether a picker is open, whose list is the host's folder as it is now.
  bool AnyOpen() const { return !pickers_.empty(); }
  void WindowGone(uint32_t hwnd) { ++changes_; pickers_.erase(hwnd); }

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  void End(uint32_t hwnd, bool picked, std::u16string path);

  WindowRegistry& windows_;
  Router& router_;
  Journal& journal_;
  const Shell& shell_;
  int screenWidth_;
  int workHeight_;
  std::unordered_map<uint32_t, PickerState> pickers_;
};

#endif
