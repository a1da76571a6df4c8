// Whole-file reads and writes on the host, for tests that check bytes.
#ifndef TAVRO_TESTS_FILE_BYTES_H
#define TAVRO_TESTS_FILE_BYTES_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened reads as empty, just like an empty one; Exists tells a missing file
// apart.
inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces all it held; its folder must already exist.
inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// symlink_status does not follow links, so a dangling link counts as existing.
inline bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() !=
         std::filesystem::file_type::not_found;
}

#endif
