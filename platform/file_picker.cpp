// GetOpenFileNameW: the device opens and draws the picker; the program goes on
// handling its other messages in a nested loop until a file is picked or the
// picker cancelled. CommDlgExtendedError says why the last call failed.
#include <string>

#include "device_link.h"
#include "windowing.h"

namespace {

DWORD gPickerError = 0;

// The filter's texts: pairs of description and pattern, each ended by a NUL, the
// whole ended by an empty text.
void AppendFilter(std::u16string& tail, LPCWSTR filter) {
  if (filter == nullptr) return;
  for (LPCWSTR at = filter; *at != 0;) {
    std::u16string_view text(at);
    tail += text;
    tail += u'\0';
    at += text.size() + 1;
  }
}

BOOL Fail(DWORD error) {
  gPickerError = error;
  return FALSE;
}

}  // namespace

BOOL GetOpenFileNameW(LPOPENFILENAME ofn) {
  if (ofn == nullptr || ofn->lStructSize != OPENFILENAME_SIZE) return Fail(CDERR_STRUCTSIZE);
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return Fail(FNERR_INVALIDFILENAME);
  std::u16string tail;
  for (LPCWSTR text : {ofn->lpstrInitialDir, ofn->lpstrDefExt, static_cast<LPCWSTR>(ofn->lpstrFile)}) {
    if (text != nullptr) tail += std::u16string_view(text);
    tail += u'\0';
  }
  AppendFilter(tail, ofn->lpstrFilter);
  proto::OpenFilePicker m{WindowNumber(ofn->hwndOwner), ofn->Flags, ofn->nFilterIndex, 0};
  device_link::Answer a = device_link::Call(m, tail);
  if (a.value == 0) {
    SetLastErrorCode(a.error);
    return Fail(CDERR_INITIALIZATION);
  }
  std::u16string path;
  if (RunUntilAnswered(static_cast<uint32_t>(a.value), &path) == 0) return Fail(0);  // cancelled
  if (path.size() + 1 > ofn->nMaxFile) {
    // Too long for the buffer: its first two bytes say how much room it needs.
    if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(path.size() + 1 > 0xFFFF ? 0xFFFF : path.size() + 1);
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  path.copy(ofn->lpstrFile, path.size());
  ofn->lpstrFile[path.size()] = 0;
  std::size_t slash = path.find_last_of(u'\\');
  std::size_t name = slash == std::u16string::npos ? 0 : slash + 1;
  std::size_t dot = path.find(u'.', name);
  ofn->nFileOffset = static_cast<WORD>(name);
  ofn->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : dot + 1);
  gPickerError = 0;
  return TRUE;
}

DWORD CommDlgExtendedError() { return gPickerError; }
