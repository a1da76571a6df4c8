#include "page_files.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embedded_file.h"
#include "font_faces.h"

extern const EmbeddedFile tavro_web_page[];

namespace {

// Each path the page is served at, the file of page/ behind it and its type.
struct PageRoute {
  const char* path;
  const char* file;
  const char* contentType;
};
constexpr PageRoute kPageRoutes[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/screen.css", "screen.css", "text/css; charset=utf-8"},
    {"/link.js", "link.js", "text/javascript; charset=utf-8"},
    {"/screen.js", "screen.js", "text/javascript; charset=utf-8"},
    {"/patch.js", "patch.js", "text/javascript; charset=utf-8"},
    {"/zoom.js", "zoom.js", "text/javascript; charset=utf-8"},
    {"/windows.js", "windows.js", "text/javascript; charset=utf-8"},
    {"/keyboard.js", "keyboard.js", "text/javascript; charset=utf-8"},
    {"/keys.js", "keys.js", "text/javascript; charset=utf-8"},
    {"/journal.js", "journal.js", "text/javascript; charset=utf-8"},
    {"/notices.js", "notices.js", "text/javascript; charset=utf-8"},
    {"/main.js", "main.js", "text/javascript; charset=utf-8"},
};

// The path views a string literal and the body views the embedded data, so the list copies no
// file.
struct Served {
  std::string_view path;
  PageFile file;
};

// The font files, read once from where their packages install them: the very
// files the device measures dialogs with. One that cannot be read is not served,
// and the page letters with the browser's own face of that name, if any.
const std::vector<std::string>& FontBodies() {
  static const std::vector<std::string> bodies = [] {
    std::vector<std::string> all;
    for (const FontFace& face : kFontFaces) {
      std::ifstream in(face.file, std::ios::binary);
      all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }();
  return bodies;
}

// The routes with their bodies, found once.
const std::vector<Served>& ServedFiles() {
  static const std::vector<Served> served = [] {
    std::vector<Served> all;
    for (const PageRoute& route : kPageRoutes)
      for (const EmbeddedFile* f = tavro_web_page; f->name != nullptr; ++f)
        if (std::string_view(f->name) == route.file)
          all.push_back({route.path, {{reinterpret_cast<const char*>(f->data), f->size}, route.contentType}});
    for (std::size_t i = 0; i < std::size(kFontFaces); ++i)
      if (!FontBodies()[i].empty()) all.push_back({kFontFaces[i].servedAt, {FontBodies()[i], "font/ttf"}});
    return all;
  }();
  return served;
}

}  // namespace

const PageFile* FindPageFile(std::string_view path) {
  // The list does not change once built, so the returned pointer stays valid.
  for (const Served& s : ServedFiles())
    if (s.path == path) return &s.file;
  return nullptr;
}

std::string ServedBody(const PageFile& file, std::string_view token) {
  static constexpr std::string_view kMark = "{{token}}";
  if (std::string_view(file.contentType).starts_with("font/")) return std::string(file.body);  // no text to fill
  std::string out;
  std::string_view rest = file.body;
  for (std::size_t at; (at = rest.find(kMark)) != std::string_view::npos; rest.remove_prefix(at + kMark.size())) {
    out += rest.substr(0, at);
    out += token;
  }
  out += rest;
  return out;
}
