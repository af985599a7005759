// The terminal inspector as a user meets it: its key opens a window of its
// own for the focused terminal, titled after the pane, in which the
// inspector's panels are drawn, and the same key closes it again.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class InspectorDisplay : public OrvaneDisplay {
 protected:
  std::optional<::Window> inspectorOf(pid_t pid) {
    for (::Window window : x.windowsOf(pid))
      if (x.titleOf(window).starts_with("Terminal Inspector \u2014 ")) return window;
    return std::nullopt;
  }
};

TEST_F(InspectorDisplay, ItsKeyOpensAWindowWhereTheInspectorDrawsAndClosesItAgain) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("printf '\\e]0;probe\\a\\e[1mbold\\e[0m\\n'\n");

  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  std::optional<::Window> inspector;
  ASSERT_TRUE(waitFor([&] { return (inspector = inspectorOf(app.pid())).has_value(); }, 30s))
      << "no inspector window appeared";
  // The panels' text and frames stand out from the inspector's background.
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(*inspector) > 200; }, 30s)) << "nothing was drawn";

  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  EXPECT_TRUE(waitFor([&] { return !inspectorOf(app.pid()).has_value(); }, 30s)) << "the key left it open";
}

}  // namespace
}  // namespace orvane::testing
