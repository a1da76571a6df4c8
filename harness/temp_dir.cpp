/*
 * Creates a uniquely named folder, lists its contents, and deletes the whole tree on destruction
 * unless Keep was called.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "utf16.h"

std::string TempBase() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return base != nullptr && *base != 0 ? base : "/tmp";
}

TempDir::TempDir(const std::string& prefix, const std::string& base) {
  std::string pattern = base + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern becomes the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep_) return;
  // A failed removal lands here; throwing from a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::u16string TempDir::WidePath(const std::string& name) const { return ToUtf16(Path(name)); }

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no particular order.
  std::sort(names.begin(), names.end());
  return names;
}
