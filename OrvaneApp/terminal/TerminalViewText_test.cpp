// Text reads from a real surface: the program's output comes back as
// UTF-8 for each kind of range.
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using testing::ViewFixture;

// Runs real programs in a view and reads their text back by viewport, screen, cells and selection.
// A view has no surface before it enters a window or after shutdown, and every read then gives
// nullopt rather than empty text. Output arrives while the engine is ticked, so the first test
// waits for the last word before comparing.
plinket_point_s viewportCell(uint32_t x, uint32_t y) { return {PLINKET_POINT_VIEWPORT, PLINKET_POINT_COORD_EXACT, x, y}; }

TEST(TerminalViewText, EachRangeReadsWhatTheProgramPrinted) {
  ViewFixture f("sh -c 'printf \"h\\303\\251llo\\nworld\"; exec sleep 600'");
  f.enter();
  ASSERT_TRUE(testing::tickUntil([&] {
    auto text = f.view->readText(TerminalTextRange::viewport());
    return text && text->find("world") != std::string::npos;
  }));
  const std::string viewport = *f.view->readText(TerminalTextRange::viewport());
  // Twelve bytes, not eleven: the é takes two.
  EXPECT_EQ(viewport.substr(0, 12), "h\xc3\xa9llo\nworld");
  EXPECT_NE(f.view->readText(TerminalTextRange::screen())->find("h\xc3\xa9llo\nworld"), std::string::npos);
  // Both ends are included: columns 1 to 3 hold é, l and l.
  EXPECT_EQ(f.view->readTextData(TerminalTextRange::cells(viewportCell(1, 0), viewportCell(3, 0))),
            "\xc3\xa9ll");
  EXPECT_EQ(f.view->readText(TerminalTextRange::selection()), std::nullopt) << "nothing is selected";
}

TEST(TerminalViewText, AnEmptyScreenIsEmptyTextAndNoSurfaceIsNone) {
  ViewFixture f;
  for (const TerminalTextRange& range : {TerminalTextRange::screen(), TerminalTextRange::viewport(),
                                         TerminalTextRange::selection(),
                                         TerminalTextRange::cells(viewportCell(0, 0), viewportCell(1, 0))}) {
    EXPECT_EQ(f.view->readTextData(range), std::nullopt);
  }
  f.enter();
  // A surface with a blank screen gives an empty string, which is a successful read.
  EXPECT_EQ(f.view->readTextData(TerminalTextRange::viewport()), std::string());
  f.view->shutdown();
  EXPECT_EQ(f.view->readText(TerminalTextRange::viewport()), std::nullopt);
}

}  // namespace
}  // namespace orvane
