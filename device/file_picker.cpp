/*
 * Keeps one state per picker window, keyed by the window's handle, and moves it from folder to
 * folder until a file is chosen or the picker is cancelled. Open creates the window and its state,
 * Entries lists the current folder through the filter, and Pick either changes the folder, refuses
 * with a reason or finishes. Both outcomes go through End, which completes the journal entry,
 * destroys the window and posts the result to the program.
 */
#include "file_picker.h"

#include "name_case.h"
#include "platform_defs.h"
#include "utf16.h"

namespace {

// A name against one pattern of "*" (any run) and "?" (any one), whatever the
// case, as the file system compares names.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
  // star remembers the last "*" passed and mark the place in the name where its run ends. On a
  // mismatch the run grows by one unit and matching resumes after the star: for "aab" against
  // "*ab", "b" fails at the second "a", so mark becomes 1 and "ab" then matches.
  std::size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldUnit(pattern[p]) == FoldUnit(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// A name against a filter's patterns, "*.a;*.b".
bool MatchesAny(std::u16string_view name, std::u16string_view patterns) {
  if (patterns.empty()) return true;
  for (std::size_t start = 0; start <= patterns.size();) {
    std::size_t end = patterns.find(u';', start);
    // Without this the last pattern would leave end at npos, and end + 1 would wrap to 0 and start
    // the loop over.
    if (end == std::u16string_view::npos) end = patterns.size();
    if (Matches(name, patterns.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::u16string Join(const std::u16string& folder, std::u16string_view name) {
  std::u16string path = folder;
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path + std::u16string(name);
}

// Going up from "\windows\fonts" gives "\windows"; from "\windows" or the root itself it gives
// "\".
std::u16string Parent(const std::u16string& folder) {
  std::size_t slash = folder.find_last_of(u"\\/");
  return slash == std::u16string::npos || slash == 0 ? u"\\" : folder.substr(0, slash);
}

bool HasExtension(std::u16string_view path) {
  std::size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = path.substr(slash == std::u16string_view::npos ? 0 : slash + 1);
  return name.find(u'.') != std::u16string_view::npos;
}

}  // namespace

uint32_t FilePickers::Open(int pid, PickerRequest request, uint64_t journalSeq) {
  ++changes_;
  PickerState p;
  p.folder = request.initialFolder.empty() || shell_.Kind(request.initialFolder) != 2 ? u"\\"
                                                                                       : request.initialFolder;
  p.filters = std::move(request.filters);
  std::size_t index = request.filterIndex == 0 ? 0 : request.filterIndex - 1;
  // An index past the last filter falls back to the first, so Entries can use it unchecked
  // whenever there are filters.
  p.filter = index < p.filters.size() ? index : 0;
  p.flags = request.flags;
  p.defaultExtension = std::move(request.defaultExtension);
  p.file = std::move(request.file);
  p.journalSeq = journalSeq;
  uint32_t hwnd =
      windows_.CreateDeviceWindow(pid, proto::WindowKind::Picker, u"Open", {0, 0, screenWidth_, workHeight_});
  pickers_[hwnd] = std::move(p);
  return hwnd;
}

const PickerState* FilePickers::Find(uint32_t hwnd) const {
  auto it = pickers_.find(hwnd);
  return it == pickers_.end() ? nullptr : &it->second;
}

uint32_t FilePickers::Topmost() const {
  for (uint32_t hwnd : windows_.ZOrder())
    if (pickers_.count(hwnd)) return hwnd;
  return 0;
}

std::vector<Shell::Entry> FilePickers::Entries(uint32_t hwnd) const {
  const PickerState* p = Find(hwnd);
  std::vector<Shell::Entry> all, shown;
  if (p == nullptr || !shell_.List(p->folder, all)) return shown;
  std::u16string_view pattern = p->filters.empty() ? u"" : std::u16string_view(p->filters[p->filter].pattern);
  for (Shell::Entry& e : all)
    if (e.folder || MatchesAny(e.name, pattern)) shown.push_back(std::move(e));
  return shown;
}

bool FilePickers::Pick(uint32_t hwnd, std::u16string_view choice, std::string& error) {
  ++changes_;
  auto it = pickers_.find(hwnd);
  if (it == pickers_.end()) {
    error = "there is no file picker open";
    return false;
  }
  PickerState& p = it->second;
  // Taken before the path check below, which refuses ".." as a component.
  if (choice == u"..") {
    p.folder = Parent(p.folder);
    return true;
  }
  if (choice.empty()) {
    error = "no file named: give a file or folder of " + ToUtf8(p.folder) + ", a device path, or ..";
    return false;
  }
  bool absolute = choice.front() == u'\\' || choice.front() == u'/';
  std::u16string path = absolute ? std::u16string(choice) : Join(p.folder, choice);
  std::string relative;
  if (!MapDevicePath(path, relative)) {
    error = "\"" + ToUtf8(choice) + "\" is no device path (an empty, \".\" or \"..\" component)";
    return false;
  }
  if (!shell_.Beneath(path)) {
    error = ToUtf8(path) + " is a link to a folder, or a folder on the way to it is, which the picker does not follow";
    return false;
  }
  if (shell_.Kind(path) == 2) {
    p.folder = relative.empty() ? u"\\" : path;
    return true;
  }
  // Added only after the folder test, so a folder named without a dot is still entered. With the
  // default "txt", "notes" becomes "notes.txt", and the existence checks below look for that name.
  if (!HasExtension(path) && !p.defaultExtension.empty()) path += u"." + p.defaultExtension;
  std::u16string folder = Parent(path);
  // Either flag requires the folder, but only OFN_FILEMUSTEXIST requires the file; with neither, a
  // path that does not exist yet can be returned.
  if ((p.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && shell_.Kind(folder) != 2) {
    error = "the folder " + ToUtf8(folder) + " does not exist";
    return false;
  }
  if ((p.flags & OFN_FILEMUSTEXIST) && shell_.Kind(path) != 1) {
    error = "the file " + ToUtf8(path) + " does not exist";
    return false;
  }
  End(hwnd, true, std::move(path));
  return true;
}

void FilePickers::End(uint32_t hwnd, bool picked, std::u16string path) {
  const PickerState* p = Find(hwnd);
  const Window* w = windows_.Find(hwnd);
  if (p == nullptr || w == nullptr) return;
  // The pid is copied and the journal entry completed before Destroy, because the registry tells
  // the parts of a window that goes and WindowGone erases this state. Neither p nor w may be used
  // after that.
  int pid = w->pid;
  journal_.SetResult(p->journalSeq, JournalValue::Bool(picked));
  windows_.Destroy(hwnd);
  router_.PostToProgram(pid, hwnd, proto::kDoneMessage, picked ? 1 : 0, 0, 0, std::move(path));
}
