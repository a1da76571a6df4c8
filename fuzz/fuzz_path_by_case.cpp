// A device path, as a program gives it (UTF-16 units, little end first), found by
// case in a root that holds names in several cases, two names that differ only by
// case and links: what is found is the path itself with its components spelled
// anew (each the same name whatever its case), finding it again gives it back,
// nothing after a link is spelled from what the link leads to, and a refusal
// names several names that are one whatever their case.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_path.h"
#include "name_case.h"
#include "path_by_case.h"
#include "utf16.h"

namespace fs = std::filesystem;

namespace {

std::string gDir;
std::string gRoot;

void RemoveTree() { fs::remove_all(gDir); }

void MakeTree() {
  char pattern[] = "/tmp/tavro-fuzz-case-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  gDir = pattern;
  gRoot = gDir + "/root";
  for (const char* folder : {"/root/windows/Startup", "/root/Docs/A", "/root/\xC3\x84rger", "/outside/Inner"})
    fs::create_directories(gDir + folder);
  for (const char* file : {"/root/windows/tavro.tavro", "/root/Both", "/root/both", "/root/Docs/A/x",
                           "/root/\xC0", "/outside/Secret"})
    std::ofstream(gDir + file) << "x";
  fs::create_directory_symlink(gDir + "/outside", gRoot + "/out");
  fs::create_directory_symlink("Docs", gRoot + "/in");
  std::atexit(RemoveTree);
}

std::vector<std::string> Components(const std::string& relative) {
  std::vector<std::string> parts;
  if (relative.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = relative.find('/', start);
    parts.push_back(relative.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool Same(const std::string& a, const std::string& b) { return SameName(ToUtf16(a), ToUtf16(b)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::u16string path;
  for (std::size_t i = 0; i + 1 < size; i += 2) path += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  std::string relative;
  if (!MapDevicePath(path, relative)) return 0;
  std::string found;
  std::vector<std::string> clash;
  if (!FindByCase(gRoot, relative, found, &clash)) {
    if (clash.size() < 2) std::abort();
    for (const std::string& c : clash)
      if (!Same(Components(c).back(), Components(clash.front()).back())) std::abort();
    return 0;
  }
  std::vector<std::string> given = Components(relative), spelled = Components(found);
  if (given.size() != spelled.size()) std::abort();
  std::string prefix = gRoot;
  bool beyondLink = false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (!Same(given[i], spelled[i])) std::abort();
    if (beyondLink && given[i] != spelled[i]) std::abort();  // spelled from behind a link
    prefix += "/" + spelled[i];
    struct stat info;
    if (::lstat(prefix.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) beyondLink = true;
  }
  std::string again;
  if (!FindByCase(gRoot, found, again) || again != found) std::abort();
  return 0;
}
