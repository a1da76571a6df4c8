// Writes the configuration file a new device starts with, \windows\tavro.tavro:
// an icon for the sample applet Calc. Run by the build: make-image-config OUT
#include <cstdio>

#include "config_record.h"
#include "utf16.h"

namespace {

template <std::size_t N>
void Set(WCHAR (&field)[N], const char16_t* text) {
  lstrcpynW(field, text, static_cast<int>(N));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-image-config OUT\n");
    return 2;
  }
  ConfigRecord record;
  SetTrayDefaults(&record);
  Set(record.AppletPath, u"\\windows\\calc.exe");
  Set(record.Title, u"Calc");
  Set(record.AboutLine1, u"Tavro tray tool");
  Set(record.AboutLine2, u"Show starts Calc, Hide closes it");
  Set(record.AboutLine3, u"Setup: \\windows\\tavro-setup.exe");
  record.CloseItem = 1;
  record.IconIndex = 1;
  record.CloseConfirm = 1;
  Set(record.SpareText, record.CloseText);
  std::u16string out = ToUtf16(argv[1]);
  SaveConfig(out.c_str(), &record);
  return 0;
}
