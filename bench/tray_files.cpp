/*
 * Writes the benchmarks' files straight into the device's directory tree on the host, creating the
 * folder first and throwing std::runtime_error if the file cannot be made.
 */
#include "tray_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "config_record.h"
#include "icon_set.h"
#include "record_builder.h"
#include "utf16.h"

namespace {

const char* const kStartupFolder = "windows/startup";

}  // namespace

std::string WriteToolConfig(const std::string& root, const std::string& name, int n) {
  std::filesystem::create_directories(root + "/" + kToolFolder);
  // `n` varies only the title and the icon; the remainder keeps the index below kIconCount however
  // far the caller's counter runs.
  const ConfigRecord record = TrayRecord()
                                  .AppletPath(u"\\windows\\calc.exe")
                                  .Title(ToUtf16("Applet " + std::to_string(n)))
                                  .AboutLine1(u"A tray tool of the benchmarks")
                                  .CloseItem(1)
                                  .CloseConfirm(1)
                                  .IconIndex(n % kIconCount);
  std::string host = root + "/" + kToolFolder + "/" + name + ".tavro";
  std::u16string hostPath = ToUtf16(host);
  SaveConfig(hostPath.c_str(), &record);
  if (!std::filesystem::exists(host)) throw std::runtime_error("cannot write " + host);
  // The same file as `host`, but named from the device's root with backslashes: "start-1" ends in
  // "\start-1.tavro".
  return std::string("\\") + kToolFolder + "\\" + name + ".tavro";
}

void WriteStartupShortcut(const std::string& root, const std::string& fileName, const std::string& devicePath) {
  std::string folder = root + "/" + kStartupFolder;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder + "/" + fileName);
  out << devicePath << "\n";
  // A failed open leaves the stream failed too, so this one test also covers a file that could not
  // be created.
  if (!out) throw std::runtime_error("cannot write the startup shortcut " + fileName);
}
