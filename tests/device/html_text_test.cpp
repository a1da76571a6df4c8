// A help page read as the viewer shows it: the title, blocks by their tags,
// blanks collapsed, character references decoded, and nothing of scripts, styles
// or comments.
#include <gtest/gtest.h>

#include "html_text.h"

namespace {

TEST(HtmlText, APageBecomesItsTitleAndBlocks) {
  PageText page = ReadPage(
      "<html><head><title>Tavro &amp; Help</title><style>p{color:red}</style></head><body>"
      "<h1>The  setup</h1><!-- not shown --><p>One\n  line<br>and &lt;another&gt; &#x263A;&#9731;</p>"
      "<script>alert('x')</script><ul><li>First</li><li>Second <a href='http://example.org'>link</a></li></ul>"
      "<p>&#0;&#xD800;&bogus;</p></body></html>");
  EXPECT_EQ(page.title, "Tavro & Help");
  struct Block {
    const char* kind;
    const char* text;
  } expected[] = {
      {"h1", "The setup"},
      {"p", "One line\nand <another> \u263a\u2603"},
      {"li", "First"},
      {"li", "Second link"},
      {"p", "\ufffd\ufffd&bogus;"},
  };
  ASSERT_EQ(page.blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(page.blocks[i].kind, expected[i].kind) << i;
    EXPECT_EQ(page.blocks[i].text, expected[i].text) << i;
  }
}

TEST(HtmlText, APageWithoutTitleTakesItsFirstHeadingAndAnUnendedTagEndsIt) {
  PageText page = ReadPage("<p>intro</p><h2>Buttons</h2><p>cut <b");
  EXPECT_EQ(page.title, "Buttons");
  ASSERT_EQ(page.blocks.size(), 3u);
  EXPECT_EQ(page.blocks[2].text, "cut");
}

}  // namespace
