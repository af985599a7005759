/*
 * Checks the HTML form by feeding escape sequences to a small test terminal and comparing the
 * complete formatted string. A table covers escaping, style runs, blanks and links on one row.
 * Separate tests cover explicit colours, the trim option and content that spans two pages. The
 * expected strings spell out the markup byte by byte, so a change to the page formatter's
 * prologue, run or link output has to be matched here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::terminal {
namespace formatter_html_test {

// The opening tag when neither background nor foreground is set; it must equal what the page
// prologue writes.
constexpr std::string_view kBlock = "<div style=\"font-family: monospace; white-space: pre;\">";

std::string block(std::string_view inner) { return std::string(kBlock) + std::string(inner) + "</div>"; }

struct HtmlCase {
  std::string_view name;
  std::string_view input;
  std::string_view inner;
};

// Blanks skipped by a cursor move appear as spaces inside the open run. A link whose scheme is not
// accepted loses its anchor but keeps its text, as does one with a space before the scheme.
constexpr HtmlCase kHtmlCases[] = {
    {"escapes", "<&\"'>", "&lt;&amp;&quot;&#39;&gt;"},
    {"above ascii", "\xc3\xa9\xf0\x9f\x98\x80", "&#233;&#128512;"},
    {"two runs", "\x1b[1ma\x1b[0;3mb",
     "<div style=\"display: inline;font-weight: bold;\">a</div>"
     "<div style=\"display: inline;font-style: italic;\">b</div>"},
    {"blanks inside a run", "\x1b[1ma\x1b[2Cb\x1b[0mc",
     "<div style=\"display: inline;font-weight: bold;\">a  b</div>c"},
    {"palette variable", "\x1b[31mr", "<div style=\"display: inline;color: var(--vt-palette-1);\">r</div>"},
    {"inverse", "\x1b[7mi", "<div style=\"display: inline;filter: invert(100%);\">i</div>"},
    {"decorations", "\x1b[4:3;9;53;5mu",
     "<div style=\"display: inline;text-decoration-line: underline line-through overline blink;"
     "text-decoration-style: wavy;\">u</div>"},
    {"adjacent links", "\x1b]8;;http://a\x1b\\x\x1b]8;;https://b?c&d\x1b\\y\x1b]8;;\x1b\\z",
     "<a href=\"http://a\">x</a><a href=\"https://b?c&amp;d\">y</a>z"},
    {"script link", "\x1b]8;;javascript:alert(1)\x1b\\x\x1b]8;;\x1b\\y", "xy"},
    {"upper-case scheme", "\x1b]8;;MAILTO:x@y\x1b\\m", "<a href=\"MAILTO:x@y\">m</a>"},
    {"scheme not at start", "\x1b]8;; http://a\x1b\\s", "s"},
    {"data link", "\x1b]8;;data:text/html,1\x1b\\d", "d"},
};

TEST(FormatterHtmlTest, Cells) {
  for (const HtmlCase& c : kHtmlCases) {
    SCOPED_TRACE(c.name);
    // One row of 20 columns holds every case, so no line break enters the output.
    StreamTerminalTest t(20, 1);
    t.feed(c.input);
    EXPECT_EQ(format_screen_text(t.screen(), {.format = FormatterFormat::html}), block(c.inner));
  }
}

TEST(FormatterHtmlTest, PaletteAndColours) {
  StreamTerminalTest t(10, 1);
  t.feed("\x1b[31mr");
  Palette palette = color_palette_builtin();
  // With a palette given, index 1 resolves to numbers, 0x12 and 0xab becoming 18 and 171; without
  // one the table above expects a CSS variable.
  palette[1] = {0x12, 0xab, 0x00};
  FormatterOptions options{.palette = &palette,
                           .background = config::Rgb{0, 0, 0x10},
                           .foreground = config::Rgb{0xff, 0xfe, 0xfd},
                           .format = FormatterFormat::html};
  EXPECT_EQ(format_screen_text(t.screen(), options),
            "<div style=\"font-family: monospace; white-space: pre;background-color: #000010;color: #fffefd;\">"
            "<div style=\"display: inline;color: rgb(18, 171, 0);\">r</div></div>");
}

TEST(FormatterHtmlTest, TrimChangesNothing) {
  StreamTerminalTest t(10, 3);
  // Holds trailing spaces, an empty row and a styled space, the places where trimming would show
  // if HTML applied it.
  t.feed("a b  \r\n\r\n \x1b[1m x ");
  FormatterOptions options{.format = FormatterFormat::html};
  std::string untrimmed = format_screen_text(t.screen(), options);
  options.trim = true;
  EXPECT_EQ(format_screen_text(t.screen(), options), untrimmed);
}

TEST(FormatterHtmlTest, OneBlockPerPage) {
  StreamTerminalTest t(10, 3);
  PageList& pages = t.screen().pages;
  while (pages.first->next == nullptr) t.feed("x\r\n");
  // The first page ends in "a" and a blank row, the second starts with "b";
  // the break carried over is written one "\n" fewer.
  PageNode* first = pages.first;
  Page& page = page_node_page(*first);
  auto last_row = static_cast<uint16_t>(page_node_rows(*first) - 1);
  page_cell(page, last_row - 1, 0) = cell_codepoint('a');
  // Clears the fed "x", so the page ends in a blank row.
  page_cell(page, last_row, 0) = Cell{};
  page_cell(page_node_page(*first->next), 0, 0) = cell_codepoint('b');
  Selection around = selection_untracked(Pin{.node = first, .y = static_cast<uint16_t>(last_row - 1)},
                                         Pin{.node = first->next, .y = 0, .x = 9}, false);
  // Row "a" leaves one break pending and the blank row makes it two. The end of the first page's
  // div already breaks the line, so one is taken off and a single newline opens the second block.
  EXPECT_EQ(format_screen_text(t.screen(), {.format = FormatterFormat::html}, around), block("a") + block("\nb"));
}

}  // namespace formatter_html_test
}  // namespace plinket::terminal
