// Where the configuration file lives on the desktop: in the person's own settings
// folder, %APPDATA%\Tavro\tavro.tavro, made when it is missing. A folder every
// person may write in (the handheld's \windows is the system's folder on a
// desktop, which only an administrator may write). The path is a full one because
// the shell hands the program of an association the document's full path: the tray
// tool the setup starts by opening this file is then known by this very text.
#include <shlobj.h>

#include "config_record.h"

namespace {

const WCHAR kFolder[] = L"\\Tavro";
const WCHAR kFile[] = L"\\tavro.tavro";

// The settings folder; where the desktop names none, \Tavro on the current drive.
LPCWSTR MakeConfigPath() {
  static WCHAR path[MAX_PATH + sizeof kFolder / sizeof kFolder[0] + sizeof kFile / sizeof kFile[0]];
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    path[0] = 0;
  lstrcatW(path, kFolder);
  CreateDirectoryW(path, nullptr);
  lstrcatW(path, kFile);
  return path;
}

}  // namespace

const LPCWSTR kDefaultConfigPath = MakeConfigPath();
