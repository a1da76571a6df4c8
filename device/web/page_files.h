// The page of the web screen: plain HTML, CSS and JavaScript embedded in the
// device (page/), each file at one path, and the font files the device letters
// windows with (font_faces.h), served from where their packages put them. The files name the token where they link
// to one another, as {{token}}, which is filled in as they are served.
#ifndef TAVRO_DEVICE_WEB_PAGE_FILES_H
#define TAVRO_DEVICE_WEB_PAGE_FILES_H

#include <string>
#include <string_view>

struct PageFile {
  std::string_view body;
  const char* contentType;
};

// The file served at `path` ("/" is the page itself); null when there is none.
const PageFile* FindPageFile(std::string_view path);
// The file's body with the token filled in.
std::string ServedBody(const PageFile& file, std::string_view token);

#endif
