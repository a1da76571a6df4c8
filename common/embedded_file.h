// A file carried inside a program's binary: the device's image and web page, and
// each program's compiled resources. Tables of them end in an entry whose name is null.
#ifndef TAVRO_EMBEDDED_FILE_H
#define TAVRO_EMBEDDED_FILE_H

#include <cstddef>

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

#endif
