// Writes the configuration file a new device starts with, \windows\tavro.tavro:
// an icon for the sample applet Calc. Run by the build: make-image-config OUT
#include <cstdio>

#include "config_record.h"
#include "utf16.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-image-config OUT\n");
    return 2;
  }
  ConfigRecord record;
  SetTrayDefaults(&record);
  CopyConfigText(record.AppletPath, u"\\windows\\calc.exe");
  CopyConfigText(record.Title, u"Calc");
  CopyConfigText(record.AboutLine1, u"Tavro tray tool");
  CopyConfigText(record.AboutLine2, u"Show starts Calc, Hide closes it");
  CopyConfigText(record.AboutLine3, u"A double tap shows it at once");
  record.CloseItem = 1;
  record.IconIndex = 1;
  record.CloseConfirm = 1;
  CopyConfigText(record.SpareText, record.CloseText);
  std::u16string out = ToUtf16(argv[1]);
  SaveConfig(out.c_str(), &record);
  return 0;
}
