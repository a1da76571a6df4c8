/*
 * Writes a tray tool's start files straight into the device root by host path, making missing
 * folders first, and throws when a configuration is absent after its save or the shortcut's stream
 * has failed.
 */
#include "tray_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "config_record.h"
#include "icon_set.h"
#include "utf16.h"

namespace {

const char* const kStartupFolder = "windows/startup";

}  // namespace

std::string WriteToolConfig(const std::string& root, const std::string& name, int n) {
  std::filesystem::create_directories(root + "/" + kToolFolder);
  ConfigRecord record;
  SetTrayDefaults(&record);
  std::u16string title = ToUtf16("Applet " + std::to_string(n));
  CopyConfigText(record.AppletPath, u"\\windows\\calc.exe");
  // The title's length is known only at run time, so both capacities are passed; the + 1 counts
  // the terminator, so "Applet 7" passes 9.
  CopyConfigText(record.Title, kConfigTitleChars, title.c_str(), static_cast<int>(title.size()) + 1);
  CopyConfigText(record.AboutLine1, u"A tray tool of the benchmarks");
  record.CloseItem = 1;
  record.CloseConfirm = 1;
  record.IconIndex = n % kIconCount;
  std::string host = root + "/" + kToolFolder + "/" + name + ".tavro";
  std::u16string hostPath = ToUtf16(host);
  SaveConfig(hostPath.c_str(), &record);
  // SaveConfig reports no failure, so the file's presence is checked instead.
  if (!std::filesystem::exists(host)) throw std::runtime_error("cannot write " + host);
  // The same file as the device names it: "start-1" gives \bench\start-1.tavro.
  return std::string("\\") + kToolFolder + "\\" + name + ".tavro";
}

void WriteStartupShortcut(const std::string& root, const std::string& fileName, const std::string& devicePath) {
  std::string folder = root + "/" + kStartupFolder;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder + "/" + fileName);
  out << devicePath << "\n";
  if (!out) throw std::runtime_error("cannot write the startup shortcut " + fileName);
}
