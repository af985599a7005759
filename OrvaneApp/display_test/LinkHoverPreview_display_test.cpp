// The floating preview of a file link as a user meets it: with Super held
// over a picture's path printed in the terminal, the picture shows beside
// the pointer a moment later, and letting go of Super takes it away; an
// Escape then takes it away too, and goes no further.
#include <cairo.h>

#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class LinkHoverPreviewDisplay : public OrvaneDisplay {
 protected:
  // A picture of one colour, as a file a program might print the path of.
  void picture(const fs::path& file, double red, double green, double blue) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
  }

  // The pixels of the colour in the application's pop-ups.
  size_t shownPixels(pid_t pid, unsigned long colour) {
    size_t count = 0;
    for (::Window popUp : x.popUpWindows(pid))
      for (unsigned long p : x.pixels(popUp)) count += XServer::distance(p, colour) < 40;
    return count;
  }
};

TEST_F(LinkHoverPreviewDisplay, APictureLinkShowsThePictureWhileCtrlIsHeld) {
  picture(home / "red.png", 1, 0, 0);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(pointAtPrinted(x, window, "\"$HOME/red.png\""));
  EXPECT_EQ(shownPixels(app.pid(), 0xff0000), 0u) << "a preview before Ctrl was held";

  holdKey(x, XK_Control_L, true);
  EXPECT_TRUE(waitFor([&] { return shownPixels(app.pid(), 0xff0000) > 160 * 120 / 2; }, 20s))
      << "the picture did not show";
  holdKey(x, XK_Control_L, false);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the preview stayed";
}

// Ctrl still held, a press of any button or a wheel notch takes the
// preview away: the text under it may move, or a menu show over it.
TEST_F(LinkHoverPreviewDisplay, APressOrAWheelNotchTakesThePreviewAway) {
  picture(home / "red.png", 1, 0, 0);
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const struct {
    const char* name;
    unsigned button;
  } cases[] = {{"a wheel notch", Button4}, {"the middle button", Button2}, {"the right button", Button3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(pointAtPrinted(x, window, "\"$HOME/red.png\""));
    holdKey(x, XK_Control_L, true);
    EXPECT_TRUE(waitFor([&] { return shownPixels(app.pid(), 0xff0000) > 160 * 120 / 2; }, 20s))
        << "the picture did not show";
    XTestFakeButtonEvent(x.display, c.button, True, CurrentTime);
    XTestFakeButtonEvent(x.display, c.button, False, CurrentTime);
    XSync(x.display, False);
    EXPECT_TRUE(waitFor([&] { return shownPixels(app.pid(), 0xff0000) == 0; }, 20s)) << "the preview stayed";
    holdKey(x, XK_Control_L, false);
    // The right button's menu goes with Escape once it has the keys: an
    // Escape pressed while it was still opening went to the terminal.
    ASSERT_TRUE(waitFor(
        [&] {
          x.key(XK_Escape, false);
          return waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 2s);
        },
        20s));
  }
}

// Escape while the picture shows only takes it away: the program under it
// hears nothing of that Escape, and the next Escape is the program's.
TEST_F(LinkHoverPreviewDisplay, EscapeTakesAShownPreviewAwayWithoutReachingTheProgram) {
  picture(home / "red.png", 1, 0, 0);
  // Reads the terminal's bytes, raw, until a "z".
  std::ofstream(home / "keys.py") << "import os, sys, tty\n"
                                     "home = os.environ['HOME']\n"
                                     "tty.setraw(0)\n"
                                     "open(home + '/ready', 'w').close()\n"
                                     "data = b''\n"
                                     "while not data.endswith(b'z'): data += os.read(0, 64)\n"
                                     "open(home + '/keys.tmp', 'wb').write(data)\n"
                                     "os.rename(home + '/keys.tmp', home + '/keys.txt')\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(pointAtPrinted(x, window, "\"$HOME/red.png\"; python3 $HOME/keys.py; stty sane"));
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); })) << "the reader did not start";

  holdKey(x, XK_Control_L, true);
  ASSERT_TRUE(waitFor([&] { return shownPixels(app.pid(), 0xff0000) > 160 * 120 / 2; }, 20s))
      << "the picture did not show";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return x.popUpWindows(app.pid()).empty(); }, 20s)) << "the preview stayed";
  holdKey(x, XK_Control_L, false);
  x.key(XK_Escape, false);
  x.type("z");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "keys.txt"); }, 20s)) << "the reader heard no z";
  EXPECT_EQ(readFile(home / "keys.txt"), "\x1bz");
}

}  // namespace
}  // namespace orvane::testing
