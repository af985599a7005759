// What a screen reader gets from a pane: the snapshot's queries in UTF-16
// units, one screen read per burst of questions, and the announcements of
// changed text and selection, which stop a minute after the last question.
#include "OrvaneApp/terminal/TerminalViewAccessibilityText.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using platform::MainLoop;
using platform::TestClock;
using testing::CallRecorder;
using testing::ViewFixture;
using Range = TerminalAccessibilityRange;
constexpr Range kUnavailable = TerminalAccessibleText::unavailable;

TEST(TerminalAccessibleText, LinesEndAtLineFeedsOnly) {
  const TerminalAccessibleText empty("");
  EXPECT_EQ(empty.lineCount(), 1);
  // Index 0 equals the length here; the end of the text is a valid position, and an empty text
  // still has its one line.
  EXPECT_EQ(empty.line(0), 0);
  EXPECT_EQ(empty.range(0), (Range{0, 0}));

  const TerminalAccessibleText closed("ab\n");
  EXPECT_EQ(closed.lineCount(), 1);
  EXPECT_EQ(closed.range(0), (Range{0, 3})) << "a closing line feed starts no line";
  EXPECT_EQ(closed.range(1), kUnavailable);
  EXPECT_EQ(TerminalAccessibleText("a\rb").lineCount(), 1);

  const TerminalAccessibleText two("a\nb");
  EXPECT_EQ(two.lineStarts(), (std::vector<int64_t>{0, 2}));
  const std::pair<int64_t, int64_t> lines[] = {{-1, kAccessibilityNotFound}, {0, 0}, {1, 0}, {2, 1}, {3, 1},
                                               {4, kAccessibilityNotFound}};
  for (const auto& [index, line] : lines) EXPECT_EQ(two.line(index), line) << index;
  EXPECT_EQ(two.range(1), (Range{2, 1}));
  EXPECT_EQ(two.range(2), kUnavailable);
  EXPECT_EQ(two.range(-1), kUnavailable);
  const TerminalAccessibleText many("a\nb\nc\nd");
  EXPECT_EQ(many.line(5), 2);
  EXPECT_EQ(many.range(3), (Range{6, 1}));
}

TEST(TerminalAccessibleText, RangesAreCheckedAndCountedInUtf16) {
  const TerminalAccessibleText abc("abc");
  EXPECT_EQ(abc.string({1, 2}), u"bc");
  // Only one unit is left after location 2, so a length of 5 is refused, not shortened.
  EXPECT_EQ(abc.string({2, 5}), std::nullopt);
  // A location at the very end is valid as long as the length is 0.
  EXPECT_EQ(abc.string({3, 0}), u"");
  EXPECT_EQ(abc.string({-1, 1}), std::nullopt);
  EXPECT_EQ(abc.string(kUnavailable), std::nullopt);

  // U+1F600 takes two units; e with a combining acute is one character.
  const TerminalAccessibleText wide("x\xf0\x9f\x98\x80" "e\xcc\x81");
  // The units are x at 0, the surrogate pair at 1 and 2, e at 3 and the accent at 4.
  EXPECT_EQ(wide.length(), 5);
  EXPECT_EQ(wide.composedRange(0), (Range{0, 1}));
  EXPECT_EQ(wide.composedRange(1), (Range{1, 2}));
  EXPECT_EQ(wide.composedRange(2), (Range{1, 2})) << "the second unit of the pair";
  EXPECT_EQ(wide.composedRange(4), (Range{3, 2}));
  EXPECT_EQ(wide.composedRange(5), kUnavailable);
  EXPECT_EQ(wide.string({1, 1})->size(), 1u) << "a split pair is copied as it is";
}

TEST(TerminalAccessibleText, SelectionIsPlacedOnlyWhereTheSuffixSaysItIs) {
  const TerminalAccessibleText abc("abc");
  // The suffix fixes the position by its length: "bc" is the last two of three units, so "b"
  // starts at 1. The refused rows each break one condition, such as a portion that differs from
  // the selection or a suffix that is not how the text ends.
  struct Case {
    const char* selected;
    const char* portion;
    const char* suffix;
    Range range;
  } cases[] = {
      {"b", "b", "bc", {1, 1}},
      {"b", "x", "bc", kUnavailable},
      {"b", "b", "xc", kUnavailable},
      {"", "", "c", kUnavailable},
      {"bc", "bc", "c", kUnavailable},  // a suffix shorter than the selection
      {"a", "a", "abcd", kUnavailable},
      {"abcd", "abcd", "abcd", kUnavailable},  // a suffix longer than the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(abc.selectionRange(c.selected, c.portion, c.suffix), c.range) << c.selected << "/" << c.suffix;
  }
}

// A pane running cat, with the screen reader's notifications counted.
struct ReaderFixture : ViewFixture {
  struct Environment : testing::TestEnvironment {
    int values = 0;
    int selections = 0;
    void postAccessibilityNotification(platform::View&, AccessibilityNotification kind) override {
      // Any kind other than valueChanged is counted as a selection change.
      ++(kind == AccessibilityNotification::valueChanged ? values : selections);
    }
  };
  std::shared_ptr<Environment> reader = std::make_shared<Environment>();

  ReaderFixture() : ViewFixture("cat") {
    environment = reader;
    // The base constructor has already run by now, so the counting environment is handed to the
    // view itself as well as stored in the fixture.
    view->setEnvironment(reader);
    enter();
  }
  // Returns once the typed text shows on the screen. It looks through readText, which does not
  // count as a screen reader's question, so typing does not prolong the checks for changes.
  void type(const std::string& text) {
    view->insertText(text);
    ASSERT_TRUE(testing::tickUntil([&] {
      auto screen = view->readText(TerminalTextRange::viewport());
      return screen && screen->find(text) != std::string::npos;
    }));
  }
};

// Moves the test clock and then drains the main loop, so work that has come due is done before the
// next expectation.
void wait(TestClock& clock, platform::DispatchDuration by) {
  clock.advance(by);
  MainLoop::runUntilIdle();
}

TEST(TerminalViewAccessibility, ABurstOfQuestionsSharesOneRead) {
  TestClock clock;
  ReaderFixture f;
  CallRecorder r;
  f.view->accessibilityValue();
  clock.advance(50ms);
  f.view->accessibilityNumberOfCharacters();
  EXPECT_EQ(r.count("read"), 1u);
  // This makes 150 ms since the first question, and the stored snapshot is no longer reused.
  clock.advance(100ms);
  f.view->accessibilityLine(0);
  EXPECT_EQ(r.count("read"), 2u);

  plinket_action_s render{};
  render.tag = PLINKET_ACTION_RENDER;
  // The clock stands still from here on, so the third read can only come from the drawn frame,
  // which drops the cached snapshot.
  f.view->handle(render);
  f.view->accessibilityLine(0);
  EXPECT_EQ(r.count("read"), 3u) << "a drawn frame makes the next question read again";
}

TEST(TerminalViewAccessibility, ChangedTextIsAnnouncedWhileTheReaderKeepsAsking) {
  TestClock clock;
  ReaderFixture f;
  EXPECT_EQ(f.view->accessibilityHelp(), TerminalView::kAccessibilityHelp);
  f.view->accessibilityValue();
  wait(clock, 600ms);
  EXPECT_EQ(f.reader->values, 0) << "what the reader has just read is no change";

  f.type("first");
  wait(clock, 500ms);
  EXPECT_EQ(f.reader->values, 1);
  wait(clock, 2s);
  EXPECT_EQ(f.reader->values, 1) << "the same text again is not announced";

  // With the earlier waits this is 63.1 seconds of test time since accessibilityValue was asked,
  // past the one-minute limit.
  wait(clock, 60s);
  f.type("second");
  wait(clock, 2s);
  EXPECT_EQ(f.reader->values, 1) << "a minute after the last question the view stops looking";

  // This answer already contains "second", so that text counts as known. Only "third" is announced
  // below, which is why the count goes to 2 and not 3.
  EXPECT_NE(f.view->accessibilityValue().find("second"), std::string::npos);
  f.type("third");
  wait(clock, 500ms);
  EXPECT_EQ(f.reader->values, 2) << "a new question starts the checks again";

  f.view->shutdown();
  wait(clock, 2s);
  EXPECT_EQ(f.reader->values, 2);
  EXPECT_EQ(f.view->accessibilityValue(), "") << "no surface answers from an empty snapshot";
}

TEST(TerminalViewAccessibility, ABurstOfSelectionChangesIsOneAnnouncement) {
  TestClock clock;
  ReaderFixture f;
  plinket_action_s changed{};
  changed.tag = PLINKET_ACTION_SELECTION_CHANGED;
  // The changes come at 0, 50 and 100 ms. Nothing has been announced at 150 ms, and the single
  // announcement has arrived by 200 ms, 100 ms after the last change.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.view->handle(changed));
    wait(clock, 50ms);
  }
  EXPECT_EQ(f.reader->selections, 0);
  wait(clock, 50ms);
  EXPECT_EQ(f.reader->selections, 1);
  wait(clock, 1s);
  EXPECT_EQ(f.reader->selections, 1);

  // The announcement is still pending when the pane shuts down, and shutdown has to keep it from
  // being posted.
  f.view->handle(changed);
  f.view->shutdown();
  wait(clock, 1s);
  EXPECT_EQ(f.reader->selections, 1) << "a closed pane announces nothing";
}

// The engine's selection, as a test sets it.
struct FakeSelection {
  // The state is static because read is installed as a plain function and has no parameter that
  // could carry the test's data.
  static inline plinket_text_result_s result{};
  static inline std::string text;
  static bool read(plinket_surface_t, plinket_text_result_s* out) {
    *out = result;
    // Hands out a heap copy, so a result never points into the string that the test reassigns
    // between calls.
    out->text = strdup(text.c_str());
    out->text_length = text.size();
    return true;
  }
};

TEST(TerminalViewAccessibility, TheSelectionIsPlacedInTheSnapshotOrReportedUnplaced) {
  ReaderFixture f;
  f.type("hello");
  const uint32_t columns = plinket_surface_size(f.view->surface()).columns;
  ASSERT_GT(columns, 2u);
  CallRecorder r;
  terminalSurfaceCalls().read_selection = FakeSelection::read;
  const std::string screen = f.view->accessibilityValue();
  const auto hello = static_cast<int64_t>(screen.find("hello"));
  // A failed find gives npos, which the cast turns into -1, so this also catches text that is not
  // on the screen.
  ASSERT_GE(hello, 0);
  // The cells of "ell" on the row that holds the typed text.
  const auto row = static_cast<uint32_t>(std::count(screen.begin(), screen.begin() + hello, '\n'));
  // On the first row rfind gives npos, and adding 1 wraps it to 0, the start of that row.
  const auto column = static_cast<uint32_t>(hello - static_cast<int64_t>(screen.rfind('\n', hello) + 1));
  // The start counts cells row by row, and the extra 1 skips the "h": row 1, column 0 with 80
  // columns gives 81. The length is the distance from the first cell to the last, so 2 covers the
  // three cells of "ell".
  FakeSelection::result = {.top_left_x = 0, .top_left_y = 0, .offset_start = row * columns + column + 1,
                           .offset_length = 2};

  FakeSelection::text = "ell";
  auto selection = f.view->accessibilitySelection();
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, "ell");
  // The search gave a byte offset; it equals the UTF-16 index as long as the text before it is
  // ASCII.
  EXPECT_EQ(selection->range, (Range{hello + 1, 3}));

  // The cells still hold "ell", so the engine's text and the screen disagree and no range can be
  // given.
  FakeSelection::text = "elk";
  EXPECT_EQ(f.view->accessibilitySelectedText(), "elk") << "the text is still reported";
  EXPECT_EQ(f.view->accessibilitySelectedTextRange(), kUnavailable);

  FakeSelection::text = "ell";
  FakeSelection::result.top_left_x = -1;
  EXPECT_EQ(f.view->accessibilitySelectedTextRange(), kUnavailable) << "off-screen";

  FakeSelection::text = "";
  EXPECT_EQ(f.view->accessibilitySelection(), std::nullopt);
}

}  // namespace
}  // namespace orvane
