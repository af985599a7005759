/*
 * Drives moves, presses and releases through a test surface and checks the selected range and
 * text, the bytes sent to the program and the actions the host recorded. Time comes from the
 * shared counter g_test_now_ns, which the tests advance by hand to place a click inside or outside
 * the repeat interval. Table tests build a new surface for each case, so no selection or click
 * count carries over, though the clock runs on.
 */
#include "engine/runtime/surface_mouse_button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/trigger.h"
#include "engine/runtime/surface_mouse_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {
namespace {

constexpr uint32_t kShift = PLINKET_INPUT_MODS_SHIFT;
constexpr uint32_t kLinkMods = plinket::input::kModCommandClick;

// One press and release at a zero-based cell. after_ms is the wait before the press; the default
// of 100 continues a click sequence.
struct Click {
  uint16_t col;
  uint32_t row;
  uint32_t mods = 0;
  uint64_t after_ms = 100;
  uint32_t fx = 2;  // pixel inside the cell
};

// The expected range is written as first column,row-last column,row with both ends included: in
// "hello big world" the word "big" is 6,0-8,0. Both strings are "none" without a selection.
struct ClickCase {
  const char* name;
  std::string_view screen;
  std::vector<Click> clicks;
  std::string_view selected;
  std::string_view text;
};

void run_clicks(std::span<const ClickCase> cases, uint16_t cols = 20, uint16_t rows = 5) {
  for (const ClickCase& c : cases) {
    MouseSurface m(cols, rows);
    m.feed(c.screen);
    for (const Click& k : c.clicks) {
      // The clock moves before the press, so each wait separates a click from the one before it;
      // milliseconds become nanoseconds.
      g_test_now_ns += k.after_ms * 1'000'000;
      m.move(k.col, k.row, k.mods, k.fx);
      // A left press is expected to stay unconsumed even when it selects; the result of the
      // release is not checked.
      EXPECT_FALSE(m.button(true, PLINKET_MOUSE_LEFT, k.mods)) << c.name;
      m.button(false, PLINKET_MOUSE_LEFT, k.mods);
    }
    EXPECT_EQ(m.selected(), c.selected) << c.name;
    EXPECT_EQ(m.selected_text(), c.text) << c.name;
  }
}

constexpr std::string_view kWords = "hello big world\r\nsecond line here";
// OSC 133 marks the parts of a shell session: A starts a prompt, B the input, C the output. Row 0
// is the prompt with "ls", rows 1 and 2 are the output, and row 3 is the next prompt.
constexpr std::string_view kCommand =
    "\x1b]133;A\x07$ \x1b]133;B\x07ls\r\n\x1b]133;C\x07one\r\ntwo\r\n\x1b]133;A\x07$ ";

TEST(SurfaceMouseButtonTest, ClickCounts) {
  // Waits of 100 and 300 ms continue a sequence and 600 ms ends it. For distance, 3 pixels within
  // a cell still count, while column 6 to column 8 does not. A line selection ends at its last
  // text cell, column 14 of 20.
  const ClickCase cases[] = {
      {"single click selects nothing", kWords, {{7, 0}}, "none", "none"},
      {"double click selects the word", kWords, {{7, 0}, {7, 0, 0, 300}}, "6,0-8,0", "big"},
      {"triple click selects the line", kWords, {{7, 0}, {7, 0}, {7, 0}}, "0,0-14,0", "hello big world"},
      {"a fourth click stays at the line",
       kWords,
       {{7, 0}, {7, 0}, {7, 0}, {7, 0}},
       "0,0-14,0",
       "hello big world"},
      {"a press 3 pixels off still counts", kWords, {{7, 0, 0, 100, 2}, {7, 0, 0, 100, 5}}, "6,0-8,0", "big"},
      {"more than a cell away starts anew", kWords, {{6, 0}, {8, 0, 0, 100, 5}}, "none", "none"},
      {"after the interval starts anew", kWords, {{7, 0}, {7, 0, 0, 600}}, "none", "none"},
      {"double click on spaces selects the run", "ab   cd", {{3, 0}, {3, 0}}, "2,0-4,0", "   "},
      {"double click on an empty cell selects nothing", kWords, {{18, 0}, {18, 0}}, "none", "none"},
      {"ctrl triple click selects the output",
       kCommand,
       {{1, 2}, {1, 2}, {1, 2, kLinkMods}},
       "0,1-2,2",
       "one\ntwo"},
      {"super triple click selects the output",
       kCommand,
       {{1, 2}, {1, 2}, {1, 2, plinket::input::kModSuper}},
       "0,1-2,2",
       "one\ntwo"},
      // The output unit finds nothing: the double click's word stays.
      {"ctrl triple click on the prompt selects nothing",
       kCommand,
       {{0, 0}, {0, 0}, {0, 0, kLinkMods}},
       "0,0-1,0",
       "$ "},
      {"double click on a link selects it",
       "at http://x.io/a b",
       {{8, 0}, {8, 0}},
       "3,0-15,0",
       "http://x.io/a"},
  };
  run_clicks(cases);
}

TEST(SurfaceMouseButtonTest, AFirstPressClearsTheSelectionAndTellsTheHost) {
  MouseSurface m;
  m.feed(kWords);
  m.click(7, 0);
  m.click(7, 0);
  ASSERT_EQ(m.selected_text(), "big");
  // Emptied so that the final comparison sees only what the next click sends: one selection change
  // and nothing else.
  m.app.host.actions.clear();
  m.click(2, 1, 0, 1000);
  EXPECT_EQ(m.selected(), "none");
  EXPECT_EQ(m.app.host.tags(), std::vector<int>{PLINKET_ACTION_SELECTION_CHANGED});
}

TEST(SurfaceMouseButtonTest, ShiftClickAfterTheIntervalExtends) {
  MouseSurface m;
  m.feed(kWords);
  m.click(7, 0);
  m.click(7, 0);  // "big", by words
  m.move(3, 1, kShift);
  // Moves the clock 600 ms on, past the repeat interval, so the shift-press extends and is
  // consumed.
  g_test_now_ns += 600'000'000;
  EXPECT_TRUE(m.button(true, PLINKET_MOUSE_LEFT, kShift));
  // The selection was begun by a double click and so grows by words: column 3 of row 1 lies inside
  // "second", and all of it is taken.
  EXPECT_EQ(m.selected_text(), "big world\nsecond");
}

TEST(SurfaceMouseButtonTest, ShiftClickWithinTheIntervalIsAClick) {
  MouseSurface m;
  m.feed(kWords);
  m.click(7, 0);
  m.click(7, 0);
  // The clock is not advanced here, so the shift-press is an ordinary click. It lands too far from
  // the last one to continue the sequence, and the selection goes.
  m.move(3, 1, kShift);
  EXPECT_FALSE(m.button(true, PLINKET_MOUSE_LEFT, kShift));
  EXPECT_EQ(m.selected(), "none");
}

TEST(SurfaceMouseButtonTest, TrackingProgramGetsTheButtons) {
  struct Case {
    const char* name;
    uint32_t mods;
    uint8_t capture;  // the program's shift-capture request: 0 none, 1 false, 2 true
    bool reported;
  };
  const Case cases[] = {
      {"plain press", 0, 0, true},
      {"shift selects instead", kShift, 0, false},
      {"shift captured by the program", kShift, 2, true},
  };
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed(kWords);
    // Two clicks select "big" first, so that the test can see the old selection go in each case.
    m.click(7, 0);
    m.click(7, 0);
    // Mode 1000 asks for button reports and mode 1006 for their SGR form.
    m.feed("\x1b[?1000h\x1b[?1006h");
    m.terminal().flags.mouse_shift_capture = c.capture;
    (void)m.ts.written();
    m.move(2, 1, c.mods);
    EXPECT_EQ(m.button(true, PLINKET_MOUSE_LEFT, c.mods), c.reported) << c.name;
    EXPECT_EQ(m.button(false, PLINKET_MOUSE_LEFT, c.mods), c.reported) << c.name;
    // SGR reports count cells from one, so column 2, row 1 is sent as 3;2. Shift adds 4 to the
    // button number 0, and the final letter is M for a press and m for a release.
    const std::string sgr = c.mods & kShift ? "\x1b[<4;3;2M\x1b[<4;3;2m" : "\x1b[<0;3;2M\x1b[<0;3;2m";
    EXPECT_EQ(m.ts.written(), c.reported ? sgr : "") << c.name;
    // Reported or not, the old selection goes; only a click starts a sequence.
    EXPECT_EQ(m.selected(), "none") << c.name;
    EXPECT_EQ(m.s.mouse.left_click_count, c.reported ? 0 : 1) << c.name;
  }
}

TEST(SurfaceMouseButtonTest, MouseReportingOffKeepsTheButtons) {
  MouseSurface m;
  m.feed("\x1b[?1000h\x1b[?1006h");
  // The program still has tracking on; the configuration alone keeps the press from being
  // reported.
  m.derived.mouse_reporting = false;
  m.move(2, 1);
  EXPECT_FALSE(m.button(true));
  EXPECT_EQ(m.ts.written(), "");
}

// Hovering with ctrl over the URL makes the release a link click.
struct LinkClick : MouseSurface {
  LinkClick() : MouseSurface(30, 4) {}
  // The first move puts the pointer over the link before the press. A release_col other than col
  // turns the click into a drag.
  void hover_and_click(uint16_t col, uint32_t row, uint16_t release_col) {
    move(col, row, kLinkMods);
    button(true, PLINKET_MOUSE_LEFT, kLinkMods);
    move(release_col, row, kLinkMods);
    button(false, PLINKET_MOUSE_LEFT, kLinkMods);
  }
};

TEST(SurfaceMouseButtonTest, ReleaseOverALinkOpensIt) {
  LinkClick m;
  m.feed(
      "go https://example.com/p ok\r\nsee \x1b]8;;http://x.org/a\x07"
      "docs\x1b]8;;\x07");
  m.hover_and_click(8, 0, 8);
  m.hover_and_click(5, 1, 5);
  EXPECT_EQ(m.action_texts(PLINKET_ACTION_OPEN_URL),
            (std::vector<std::string>{"https://example.com/p", "http://x.org/a"}));
  std::vector<uint32_t> kinds;
  for (const RecordedAction& a : m.app.host.actions) {
    if (a.action.tag == PLINKET_ACTION_OPEN_URL) kinds.push_back(a.action.action.open_url.kind);
  }
  // The first URL is found in plain text and the second is set by OSC 8; the host can tell them
  // apart by kind, 0 and 3.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 3}));
}

TEST(SurfaceMouseButtonTest, ReleaseAfterDraggingOpensNothing) {
  LinkClick m;
  m.feed("go https://example.com/p ok");
  // The press is on the colon at column 8 and the release at column 12, so this is a drag: it
  // selects columns 8 to 11 and leaves out the "x" at 12.
  m.hover_and_click(8, 0, 12);
  EXPECT_TRUE(m.action_texts(PLINKET_ACTION_OPEN_URL).empty());
  EXPECT_EQ(m.selected_text(), "://e");
}

TEST(SurfaceMouseButtonTest, RelativeLinkPathsResolveAgainstTheWorkingDirectory) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "plinket-mouse-link-test";
  std::filesystem::create_directories(dir / "src");
  // A real file is needed, because a relative path is turned into a full one only when it exists;
  // src/gone.c is opened as written.
  std::ofstream(dir / "src" / "main.c") << "int main;";
  const config::LinkRule rules[] = {
      {"[a-z./]+\\.c", config::LinkAction::open, {config::LinkHighlightMode::hover_mods, kLinkMods}}};
  struct Case {
    std::string_view screen;
    std::string url;
  };
  const Case cases[] = {
      {"at ./src/main.c ok", (dir / "src" / "main.c").string()},
      {"at src/gone.c ok", "src/gone.c"},
  };
  for (const Case& c : cases) {
    LinkClick m;
    // The surface's present links are freed before the pointer to them is replaced by the test's
    // own rule.
    surface_links_free(m.derived.links);
    m.derived.links = *surface_links_compile(config::arena_allocator(*m.derived.arena), rules);
    ASSERT_TRUE(terminal::terminal_set_pwd(m.terminal(), dir.string()));
    m.feed(c.screen);
    m.hover_and_click(6, 0, 6);
    EXPECT_EQ(m.action_texts(PLINKET_ACTION_OPEN_URL), std::vector<std::string>{c.url}) << c.screen;
  }
  std::filesystem::remove_all(dir);
}

TEST(SurfaceMouseButtonTest, RightClickActions) {
  struct Case {
    const char* name;
    RightClickAction action;
    uint16_t col;  // of the right press; "big" is selected at 6-8
    bool consumed;
    std::string_view selected;
  };
  // Column 7 lies inside the selected "big" and column 12 inside "world". Copy and paste clear the
  // selection although the press is outside it, and only the context menu leaves the press
  // unconsumed.
  const Case cases[] = {
      {"context menu inside the selection keeps it", RightClickAction::context_menu, 7, false, "6,0-8,0"},
      {"context menu outside selects the word", RightClickAction::context_menu, 12, false, "10,0-14,0"},
      {"ignore", RightClickAction::ignore, 12, true, "6,0-8,0"},
      {"copy clears the selection", RightClickAction::copy, 12, true, "none"},
      {"paste clears the selection", RightClickAction::paste, 12, true, "none"},
  };
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed(kWords);
    m.click(7, 0);
    m.click(7, 0);
    m.derived.right_click_action = c.action;
    m.move(c.col, 0);
    EXPECT_EQ(m.button(true, PLINKET_MOUSE_RIGHT), c.consumed) << c.name;
    EXPECT_EQ(m.selected(), c.selected) << c.name;
  }
}

TEST(SurfaceMouseButtonTest, PromptClickByArrowKeys) {
  struct Case {
    const char* name;
    bool application;
    uint16_t col;
    std::string_view sent;
  };
  // "$ " prompt, input "abcdef", cursor after "f" moved back to the "d".
  const Case cases[] = {
      {"three cells left", false, 2, "\x1b[D\x1b[D\x1b[D"},
      {"three cells left, application keys", true, 2, "\x1bOD\x1bOD\x1bOD"},
      {"on the prompt text: to the input's start", false, 0, "\x1b[D\x1b[D\x1b[D"},
      {"one right", false, 6, "\x1b[C"},
      {"past the end: just after the input", false, 15, "\x1b[C\x1b[C\x1b[C"},
      {"on the cursor", false, 5, ""},
  };
  // The prompt fills columns 0 and 1, the input 2 to 7, and the cursor stands at 5. Column 2 is
  // thus three steps left and column 6 one right; column 15 is cut to 8, just after the input,
  // three right.
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed(
        "\x1b]133;A;cl=line\x07$ \x1b]133;B\x07"
        "abcdef\x1b[3D");
    // Application cursor keys change the arrows from ESC [ to ESC O.
    if (c.application) m.feed("\x1b[?1h");
    (void)m.ts.written();
    m.click(c.col, 0);
    EXPECT_EQ(m.ts.written(), c.sent) << c.name;
  }
}

TEST(SurfaceMouseButtonTest, PromptClickEvents) {
  struct Case {
    const char* name;
    std::string_view option;
    std::string_view sent;
  };
  const Case cases[] = {
      {"absolute row", "click_events=1", "\x1b[<0;4;3M"},
      {"row counted from the prompt", "click_events=2", "\x1b[<0;4;2M"},
  };
  // "out" is on row 0, the first prompt on row 1 and its continuation on row 2. A click at column
  // 3, row 2 is sent as 4;3 when counted from the screen's top, and as 4;2 when counted from the
  // prompt's row.
  for (const Case& c : cases) {
    MouseSurface m;
    m.feed("out\r\n\x1b]133;A;");
    m.feed(c.option);
    m.feed(
        "\x07$ \x1b]133;B\x07"
        "ab\r\n\x1b]133;A;k=s\x07> \x1b]133;B\x07"
        "cd");
    (void)m.ts.written();
    m.click(3, 2);
    EXPECT_EQ(m.ts.written(), c.sent) << c.name;
  }
}

TEST(SurfaceMouseButtonTest, MiddleClickPasteNeedsASelectionClipboard) {
  MouseSurface m;
  m.move(1, 1);
  // The press is neither consumed nor passed on to the host as an action.
  EXPECT_FALSE(m.button(true, PLINKET_MOUSE_MIDDLE));
  EXPECT_TRUE(m.app.host.actions.empty());
}

}  // namespace
}  // namespace plinket::runtime
