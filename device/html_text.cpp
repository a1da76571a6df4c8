/*
 * Turns HTML into a title and a flat list of text blocks, in one pass and without building a tree.
 * The reader gathers characters and decoded entities in a buffer; a block tag flushes that buffer
 * as a block of the current kind, then sets the kind for what follows. Hidden elements are jumped
 * over, though the head is searched for its title. Broken markup is never an error: an unfinished
 * tag or comment simply ends the page.
 */
#include "html_text.h"

#include <algorithm>
#include <cstdint>

#include "utf16.h"

namespace {

// The tags that begin a block, and the kind of block each begins; any other tag
// is dropped, its text kept. Every one of them also ends the block before it, as
// its closing tag does.
struct BlockTag {
  std::string_view tag;
  const char* kind;
};
// Each kind is a heading, "li" or "p". Read relies on only headings starting with "h".
constexpr BlockTag kBlockTags[] = {
    {"h1", "h1"}, {"h2", "h2"}, {"h3", "h3"},  {"h4", "h4"},  {"h5", "h5"},         {"h6", "h6"},
    {"p", "p"},   {"li", "li"}, {"div", "p"},  {"pre", "p"},  {"blockquote", "p"},  {"dt", "p"},
    {"dd", "p"},  {"tr", "p"},  {"ul", "p"},   {"ol", "p"},   {"table", "p"},       {"body", "p"},
};
// Tags whose content is never shown.
constexpr std::string_view kHiddenTags[] = {"script", "style", "head"};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A character reference's code point as UTF-8; one that names no character is U+FFFD.
void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  AppendUtf8(out, cp);
}

struct Entity {
  std::string_view name;
  uint32_t codePoint;
};
constexpr Entity kEntities[] = {{"amp", '&'},   {"lt", '<'},     {"gt", '>'},    {"quot", '"'},
                                {"apos", '\''}, {"nbsp", 0xA0},  {"copy", 0xA9}, {"hellip", 0x2026},
                                {"ndash", 0x2013}, {"mdash", 0x2014}};

// Decodes the entity at `text` (after its '&'); returns the characters used, 0 if none.
std::size_t DecodeEntity(std::string_view text, std::string& out) {
  std::size_t semi = text.find(';');
  // The semicolon must come within ten characters of name, so a stray "&" in running text does not
  // swallow a sentence.
  if (semi == std::string_view::npos || semi == 0 || semi > 10) return 0;
  std::string_view name = text.substr(0, semi);
  if (name[0] == '#') {
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    uint32_t cp = 0;
    for (char c : digits) {
      int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return 0;
      // Holding the value at 0x110000 keeps long digit runs from wrapping round to a valid
      // character. The next step, at most 0x110000 * 16 + 15, still fits in 32 bits, and
      // AppendCodePoint turns the result into U+FFFD.
      cp = std::min<uint32_t>(cp * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
    }
    AppendCodePoint(out, cp);
    return semi + 1;
  }
  for (const Entity& e : kEntities)
    if (e.name == name) {
      AppendCodePoint(out, e.codePoint);
      return semi + 1;
    }
  return 0;
}

class PageReader {
 public:
  PageText Read(std::string_view html) {
    std::size_t i = 0;
    while (i < html.size()) {
      if (html[i] == '<') {
        i = Tag(html, i);
      } else if (html[i] == '&') {
        std::size_t used = DecodeEntity(html.substr(i + 1), text_);
        // When nothing was decoded the "&" stays as text and reading goes on right after it, so
        // "AT&T" comes through whole.
        if (used == 0) text_ += '&';
        i += used + 1;
      } else {
        Text(html[i++]);
      }
    }
    // Text after the last block tag has no tag to end it, so it is flushed here.
    Flush();
    // The first heading in page order stands in for a missing title, whatever its level.
    if (page_.title.empty())
      for (const PageBlock& b : page_.blocks)
        if (b.kind[0] == 'h') {
          page_.title = b.text;
          break;
        }
    // The page is moved out, so a reader serves for one page only.
    return std::move(page_);
  }

 private:
  // Reads the tag at `at`; returns where the text after it begins.
  std::size_t Tag(std::string_view html, std::size_t at) {
    if (html.substr(at, 4) == "<!--") {
      std::size_t end = html.find("-->", at + 4);
      return end == std::string_view::npos ? html.size() : end + 3;
    }
    std::size_t end = html.find('>', at);
    if (end == std::string_view::npos) return html.size();
    std::string_view inside = html.substr(at + 1, end - at - 1);
    bool closing = !inside.empty() && inside[0] == '/';
    if (closing) inside.remove_prefix(1);
    // The name ends at a blank or a slash, so "br/" and "p class=x" give "br" and "p".
    std::size_t nameEnd = inside.find_first_of(" \t\r\n/");
    std::string name = Lower(inside.substr(0, nameEnd));
    if (!closing && std::find(std::begin(kHiddenTags), std::end(kHiddenTags), name) != std::end(kHiddenTags)) {
      if (name == "head") return HeadEnd(html, end + 1);
      std::string closeTag = "</";
      closeTag.append(name);
      // The search uses a lowered copy, whose offsets match the source because Lower keeps the
      // length. The position returned is that of the closing tag itself, which the main loop then
      // reads and drops.
      std::size_t close = Lower(html.substr(end + 1)).find(closeTag);
      return close == std::string::npos ? html.size() : end + 1 + close;
    }
    if (name == "br") text_ += '\n';
    for (const BlockTag& block : kBlockTags) {
      if (block.tag != name) continue;
      // The flush must come before the kind changes, since the buffered text belongs to the old
      // block. In "<h1>A</h1>B", "A" is stored as "h1" and "B" as "p".
      Flush();
      kind_ = closing ? "p" : block.kind;
    }
    return end + 1;
  }

  // The head shows nothing but gives the title.
  std::size_t HeadEnd(std::string_view html, std::size_t from) {
    std::string lower = Lower(html.substr(from));
    std::size_t close = lower.find("</head");
    std::size_t title = lower.find("<title");
    // A title counts only when it starts before the head closes.
    if (title != std::string::npos && (close == std::string::npos || title < close)) {
      std::size_t start = lower.find('>', title);
      std::size_t stop = lower.find("</title", title);
      if (start != std::string::npos && stop != std::string::npos && start < stop) {
        // A second reader decodes the title's entities and collapses its blanks, so "Help &amp;
        // Tips" becomes "Help & Tips".
        PageReader inner;
        PageText t = inner.Read(html.substr(from + start + 1, stop - start - 1));
        for (const PageBlock& b : t.blocks) page_.title += b.text;
      }
    }
    // A head that is never closed hides the rest of the page.
    if (close == std::string::npos) return html.size();
    std::size_t end = lower.find('>', close);
    return end == std::string::npos ? html.size() : from + end + 1;
  }

  // Line ends in the source are blanks; only <br> breaks a line.
  void Text(char c) { text_ += c == '\n' ? ' ' : c; }

  // Ends the block being read: its blanks collapsed, line breaks kept.
  void Flush() {
    std::string collapsed;
    // A blank is held back until a visible character follows, so runs shrink to one and none is
    // left at either end of a line. "One  two<br> three" becomes "One two", a line break, then
    // "three".
    bool blank = false;
    for (char c : text_) {
      if (c == '\n') {
        while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
        collapsed += '\n';
        blank = false;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        blank = !collapsed.empty() && collapsed.back() != '\n';
      } else {
        if (blank) collapsed += ' ';
        blank = false;
        collapsed += c;
      }
    }
    while (!collapsed.empty() && (collapsed.back() == '\n' || collapsed.back() == ' ')) collapsed.pop_back();
    // Empty blocks are skipped, so "<ul><li>" adds nothing before the item's text. Past the limit,
    // text is dropped but the buffer is still cleared.
    if (!collapsed.empty() && page_.blocks.size() < kMaxBlocks) page_.blocks.push_back({kind_, collapsed});
    text_.clear();
  }

  static constexpr std::size_t kMaxBlocks = 2000;
  PageText page_;
  std::string text_;
  const char* kind_ = "p";
};

}  // namespace

PageText ReadPage(std::string_view html) { return PageReader().Read(html); }
