// The switcher panel painted as the backend paints it, view by view into
// one image: the pane frames in the window's background, the rows' text,
// and the selected row's highlight.
#include <cairo.h>
#include <gtest/gtest.h>

#include "OrvaneApp/goto/GoToController_test_util.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/ViewSnapshot.h"

namespace orvane::goto_test {
namespace {

// Every view's drawing at its place, top-left origin.
cairo_surface_t* paint(platform::View& root) {
  const platform::Size size = root.bounds().size;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
  cairo_t* cr = cairo_create(surface);
  for (const platform::SnapshotStep& step : platform::viewSnapshotSteps(root, size.height)) {
    if (step.kind != platform::SnapshotStep::Kind::drawing) continue;
    auto* view = const_cast<platform::View*>(step.view);
    cairo_save(cr);
    cairo_rectangle(cr, step.rect.origin.x, step.rect.origin.y, step.rect.size.width, step.rect.size.height);
    cairo_clip(cr);
    if (view->isFlipped()) {
      cairo_translate(cr, step.rect.origin.x, step.rect.origin.y);
    } else {
      cairo_translate(cr, step.rect.origin.x, step.rect.origin.y + step.rect.size.height);
      cairo_scale(cr, 1, -1);
    }
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    view->draw(view->bounds());
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

uint32_t pixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
}

bool anyInk(cairo_surface_t* surface, platform::Rect r, uint32_t background) {
  for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y) {
    for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x) {
      if (pixel(surface, x, y) != background) return true;
    }
  }
  return false;
}

TEST(GoToPanelDrawing, FramesTakeTheWindowBackgroundAndRowsShowTheirText) {
  Switcher s;
  WindowSettings settings;
  settings.background = WindowColor::bytes(0x20, 0x40, 0x60);
  s.window->updateSettings(settings);
  s.open(GoToScope::all, "pane");
  s.controller->setDetailsShown(true);
  s.controller->panel().displayIfNeeded();
  GoToContentView& content = s.controller->content();
  cairo_surface_t* image = paint(content);
  const uint32_t frame = 0xff204060;
  const platform::Rect list = content.listFrame->frame();
  EXPECT_EQ(
      pixel(image, int(list.origin.x + list.size.width) - 3, int(list.origin.y + list.size.height) - 12),
      frame);
  EXPECT_EQ(pixel(image, int(list.origin.x), int(list.origin.y)), 0u) << "the corner is rounded off";
  // The first item row (the top hit) sits under the header: its title is
  // drawn from 36 points in, and it is selected.
  const platform::Rect row = s.controller->list().rowRect(1);
  const double top = list.origin.y + GoToContentView::kListPadding + row.origin.y;
  EXPECT_TRUE(anyInk(image, {{list.origin.x + 36, top + 4}, {120, row.size.height - 8}},
                     pixel(image, int(list.origin.x) + 40, int(top) + 2)));
  EXPECT_NE(pixel(image, int(list.origin.x) + 8, int(top) + 20), frame) << "the highlight starts 6 points in";
  EXPECT_EQ(pixel(image, int(list.origin.x) + 3, int(top) + 20), frame);
  const platform::Rect preview = content.previewFrame->frame();
  EXPECT_EQ(pixel(image, int(preview.origin.x) + 140, int(preview.origin.y + preview.size.height) - 4),
            frame);
  cairo_surface_destroy(image);
}

// The scope tabs and the status line lie on the chrome colour, or on the
// panel's own background without one: their text is light over a dark one.
TEST(GoToPanelDrawing, TextOutsideTheFramesTakesTheAppearanceOfWhatIsBehindIt) {
  struct Case {
    std::optional<WindowRGB> chrome;
    bool darkPanel;
    bool lightText;
  } cases[] = {{WindowRGB{0.1, 0.1, 0.12}, false, true},
               {WindowRGB{0.95, 0.95, 0.95}, true, false},
               {std::nullopt, true, true},
               {std::nullopt, false, false}};
  for (const Case& c : cases) {
    Switcher s;
    s.host->chrome = c.chrome;
    s.open(GoToScope::all, "pane");
    s.controller->panel().setDarkAppearance(c.darkPanel);
    s.controller->panel().displayIfNeeded();
    GoToContentView& content = s.controller->content();
    cairo_surface_t* image = paint(content);
    // The palest or darkest of the status line's pixels against what is
    // behind it: the chrome, or mid-grey for the clear background.
    const platform::Rect status = content.status->frame();
    const auto green = [](uint32_t p) { return (p >> 24) == 0 ? 128 : int((p >> 8) & 0xff) * 255 / int(p >> 24); };
    const int behind = green(pixel(image, int(status.origin.x) - 2, int(status.origin.y) + 2));
    int reach = 0;
    for (int y = int(status.origin.y); y < int(status.maxY()); ++y) {
      for (int x = int(status.origin.x); x < int(status.maxX()); ++x) {
        const int ink = green(pixel(image, x, y));
        reach = std::max(reach, c.lightText ? ink - behind : behind - ink);
      }
    }
    EXPECT_GT(reach, 50) << "chrome " << c.chrome.has_value() << ", dark panel " << c.darkPanel;
    cairo_surface_destroy(image);
  }
}

}  // namespace
}  // namespace orvane::goto_test
