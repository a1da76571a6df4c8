// The files a tray tool on the bench device needs: a configuration file of its
// own (the tool keeps to one instance per file, and titles its hidden window
// with the file's path), written with the record's writer as the setup writes
// one, and for a boot a startup shortcut that opens it.
#ifndef TAVRO_BENCH_TRAY_FILES_H
#define TAVRO_BENCH_TRAY_FILES_H

#include <string>

// Where the runners put the tools' files on the device: \bench.
inline constexpr const char* kToolFolder = "bench";

// Writes \bench\NAME.tavro into the device root `root` for tool number `n` (an
// applet title and icon of its own) and returns its device path.
std::string WriteToolConfig(const std::string& root, const std::string& name, int n);

// Writes the startup shortcut `fileName` into the root's startup folder, naming
// `devicePath`, which the device then opens at boot.
void WriteStartupShortcut(const std::string& root, const std::string& fileName, const std::string& devicePath);

// The startup shortcut the image lays in for the default tray tool. A runner that
// boots with its own tools writes its first one under this name, which the image
// then leaves alone (it never overwrites a file that is there).
inline constexpr const char* kImageShortcut = "tavro.lnk";

#endif
