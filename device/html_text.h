// A help page as the help viewer shows it: its title and its text in blocks
// (headings, paragraphs, list items). Tags are read only for the blocks they
// make; scripts, styles and everything else are dropped, links are shown as their
// text and never followed.
//
// Owns: nothing (the help viewer keeps each page it has read).
// Changed by: nothing (ReadPage is a function of the page's bytes).
#ifndef TAVRO_DEVICE_HTML_TEXT_H
#define TAVRO_DEVICE_HTML_TEXT_H

#include <string>
#include <string_view>
#include <vector>

struct PageBlock {
  std::string kind;  // "h1" to "h6", "p", "li"
  std::string text;  // UTF-8, blanks collapsed
};

struct PageText {
  std::string title;  // the <title>, else the first heading; may be empty
  std::vector<PageBlock> blocks;
};

// Reads UTF-8 HTML; anything it does not understand becomes plain text or goes.
PageText ReadPage(std::string_view html);

#endif
