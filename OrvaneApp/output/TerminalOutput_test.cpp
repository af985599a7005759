// Captures from a real surface: the scopes, the selection's two forms and
// what a pane without a surface answers.
#include "OrvaneApp/output/TerminalOutput.h"

#include "OrvaneApp/output/TerminalScreenshot.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using testing::ViewFixture;

TEST(TerminalOutputTest, ScopesOfALiveTerminal) {
  ViewFixture f("sh -c 'printf \"first\\nsecond\"; exec sleep 600'");
  f.enter();
  // The word second is printed last, so once it is visible the whole output has arrived.
  ASSERT_TRUE(testing::tickUntil([&] {
    auto text = terminalCaptureOutput(*f.view, TerminalOutputScope::visible);
    return text && text->find("second") != std::string::npos;
  }));
  EXPECT_NE(terminalCaptureOutput(*f.view, TerminalOutputScope::all)->find("first\nsecond"),
            std::string::npos);
  EXPECT_TRUE(terminalCanCaptureOutput(*f.view, TerminalOutputScope::all));
  EXPECT_TRUE(terminalCanCaptureOutput(*f.view, TerminalOutputScope::visible));
  // Nothing has been selected yet, so the check, the plain capture and the styled selection must
  // all refuse, although the surface itself is alive.
  EXPECT_FALSE(terminalCanCaptureOutput(*f.view, TerminalOutputScope::selection));
  EXPECT_EQ(terminalCaptureOutput(*f.view, TerminalOutputScope::selection).error(),
            TerminalOutputError::unavailable);
  EXPECT_EQ(StyledSelection::make(*f.view).error(), TerminalOutputError::unavailable);

  auto shot = terminalScreenshot(*f.view, false, 1);
  ASSERT_TRUE(shot) << shot.error().message;
  // A PNG file begins with a byte that is not a letter, followed by the letters PNG, so the
  // comparison starts at offset 1.
  EXPECT_EQ(shot->png.substr(1, 3), "PNG");
  EXPECT_GT(shot->width, 16);
  EXPECT_FALSE(shot->truncated);

  // The view object outlives its surface, so the calls below are still valid. Scopes that worked a
  // moment ago must now answer unavailable as well.
  f.view->shutdown();
  for (auto scope :
       {TerminalOutputScope::all, TerminalOutputScope::visible, TerminalOutputScope::selection}) {
    EXPECT_FALSE(terminalCanCaptureOutput(*f.view, scope));
    EXPECT_EQ(terminalCaptureOutput(*f.view, scope).error(), TerminalOutputError::unavailable);
  }
  // The screenshot reports the same sentence that terminalOutputErrorMessage gives for
  // unavailable.
  EXPECT_EQ(terminalRenderScreenshot(*f.view, true, 1).error().message,
            "The requested terminal output is no longer available.");
}

TEST(TerminalOutputTest, OutputActions) {
  // The names are tried with and without the trailing colon, and both spellings must be found.
  EXPECT_EQ(terminalOutputExport("saveAllOutput:"), (TerminalOutputExport{TerminalOutputScope::all, false}));
  EXPECT_EQ(terminalOutputExport("openVisibleOutput"),
            (TerminalOutputExport{TerminalOutputScope::visible, true}));
  EXPECT_EQ(terminalOutputExport("openOutputSelection:"),
            (TerminalOutputExport{TerminalOutputScope::selection, true}));
  // An action outside the table gives none and not some default scope, so callers can tell that it
  // is not an output action.
  EXPECT_EQ(terminalOutputExport("copy:"), std::nullopt);
  EXPECT_EQ(terminalOutputErrorMessage(TerminalOutputError::busy),
            "Two terminal exports are already pending. Finish or cancel an export, then try again.");
}

}  // namespace
}  // namespace orvane
