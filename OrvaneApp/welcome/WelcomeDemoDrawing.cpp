// Text goes through Pango with the desktop's sans-serif and monospaced
// faces at absolute sizes (a stage point is one logical pixel before the
// stage's scale).
#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"

#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <optional>

#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeDemoPictures.h"
#include "OrvaneApp/welcome/WelcomeDemoSamples.h"
#include "OrvaneApp/welcome/WelcomeDemoText.h"
#include "OrvaneApp/welcome/WelcomeLinksScene.h"
#include "OrvaneApp/welcome/WelcomeNotificationScene.h"
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"
#include "OrvaneApp/welcome/WelcomeShareCard.h"
#include "OrvaneApp/welcome/WelcomeSshScene.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {


using namespace welcome_drawing;

namespace {

// Pango measures in units of 1/PANGO_SCALE of a point; dividing as doubles keeps the fraction, so
// 1536 units come out as 1.5 and not 1.
Size logicalSize(const welcome_drawing::TextLayout& laid) {
  return {laid.logical.width / double(PANGO_SCALE), laid.logical.height / double(PANGO_SCALE)};
}

// Icon artwork read once per file and kept; none when it cannot be read.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Loaded once for the process; none where the file does not decode.
cairo_surface_t* artworkSurface(const std::filesystem::path& file) {
  static std::map<std::filesystem::path, std::unique_ptr<cairo_surface_t, SurfaceDeleter>> loaded;
  // A null entry counts as found, so a file that failed once is not read again. The map keeps
  // ownership: callers borrow the surface and must not destroy it.
  if (auto found = loaded.find(file); found != loaded.end()) return found->second.get();
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create_from_png(file.c_str()));
  // Cairo hands back an error surface rather than null when the read fails, so the status tells.
  // An empty image is refused too, since `appIcon` divides by its width and height.
  const bool usable = cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS &&
                      cairo_image_surface_get_width(surface.get()) > 0 &&
                      cairo_image_surface_get_height(surface.get()) > 0;
  if (!usable) surface.reset();
  return loaded.emplace(file, std::move(surface)).first->second.get();
}

}  // namespace

void WelcomeDemoDrawing::setColor(cairo_t* cr, Color color, double opacity) {
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
}

// A drawing of part of the stage leaves out the shapes wholly outside it
// before making their paths: clipped, they would paint nothing.
void WelcomeDemoDrawing::fillRect(cairo_t* cr, const Rect& rect, Color color, double radius) {
  // Set before the clip test, so that the context is left with the same source colour and an empty
  // path whether or not the shape is painted.
  setColor(cr, color);
  cairo_new_path(cr);
  if (outsideClip(cr, rect)) return;
  platform::GraphicsContext::addRoundedRect(cr, rect, radius);
  cairo_fill(cr);
}

// Paints four stacked black shapes, largest first, each at a quarter of `opacity`, so the darkness
// builds up towards the shape. With a blur of 12 they reach 6, 4.5, 3 and 1.5 points beyond the
// offset shape. `Under::opaqueShape` is a promise that the caller then covers `shape` with an
// opaque fill: the middle is left unpainted and would otherwise show as a hole.
void WelcomeDemoDrawing::shadow(cairo_t* cr, const Rect& shape, double radius, double blur, Point offset,
                                double opacity, Under under) {
  // Well inside the shape's rounded corners and its edge's blended pixels.
  const Rect covered = shape.insetBy(radius + 2, radius + 2);
  const bool cut = under == Under::opaqueShape && covered.size.width > 0 && covered.size.height > 0;
  // A drawing of a part the shape covers whole shows none of it.
  if (under == Under::opaqueShape && welcome_drawing::clipInside(cr, shape, radius)) return;
  // Saving the state does not save the path in cairo, so the early return clears it itself, as the
  // fills below would.
  if (outsideClip(cr, shadowedBounds(shape, blur, offset))) return cairo_new_path(cr);
  cairo_save(cr);
  // Under the even-odd rule the inner rectangle added to a ring's path becomes its hole. It must
  // lie inside the ring: parts of it sticking out would be painted instead. The inset of radius +
  // 2 keeps it there for an offset of 6 with a radius of 10, for instance.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Rings of falling opacity stand in for the blur.
  constexpr int steps = 4;
  for (int i = steps; i >= 1; --i) {
    const double spread = blur * i / steps / 2;
    setColor(cr, {0, 0, 0, opacity / steps});
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, shape.offsetBy(offset.x, offset.y).insetBy(-spread, -spread),
                                              radius + spread);
    if (cut) cairo_rectangle(cr, covered.minX(), covered.minY(), covered.size.width, covered.size.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Like `fillRect`, leaves the colour set and the path empty when it skips; `windowButtons` and
// `statusRing` copy that end state in their own early returns.
void WelcomeDemoDrawing::fillCircle(cairo_t* cr, Point centre, double diameter, Color color) {
  setColor(cr, color);
  cairo_new_path(cr);
  if (outsideClip(cr, {{centre.x - diameter / 2, centre.y - diameter / 2}, {diameter, diameter}})) return;
  circlePath(cr, centre, diameter / 2);
  cairo_fill(cr);
}

Size WelcomeDemoDrawing::measure(std::string_view text, const Font& font, double width) {
  return logicalSize(textLayoutToMeasure(text, {font, width}));
}

void WelcomeDemoDrawing::beginText(cairo_t* cr) { textBegin(cr); }

Size WelcomeDemoDrawing::text(cairo_t* cr, Point at, std::string_view text, const Font& font, Color color,
                              double width, Align align, double lineSpacing) {
  return show(cr, at, text, false, font, color, width, align, lineSpacing);
}

Size WelcomeDemoDrawing::markup(cairo_t* cr, Point at, std::string_view markup, const Font& font, Color color,
                                double width, Align align, double lineSpacing) {
  return show(cr, at, markup, true, font, color, width, align, lineSpacing);
}

// `at` is the top-left corner of the layout's logical box. The logical size comes back even when
// nothing is painted, so callers that place the next run or line by it lay out the same whichever
// part of the stage is drawn.
Size WelcomeDemoDrawing::show(cairo_t* cr, Point at, std::string_view text, bool isMarkup, const Font& font,
                              Color color, double width, Align align, double lineSpacing) {
  const welcome_drawing::TextLayout& laid = textLayoutToDraw(cr, text, {font, width, align, lineSpacing, isMarkup});
  // A drawing of part of the stage leaves out text whose glyphs lie
  // outside it: shaped already, it would still be rasterised glyph by glyph.
  const PangoRectangle& ink = laid.ink;
  // The ink box is relative to the layout's origin and can reach past the logical box, as a
  // slanted glyph may, so it decides what can be seen.
  const Rect inked{{at.x + ink.x / double(PANGO_SCALE), at.y + ink.y / double(PANGO_SCALE)},
                   {ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE)}};
  if (!outsideClipByPixels(cr, inked)) {
    cairo_save(cr);
    setColor(cr, color);
    cairo_move_to(cr, at.x, at.y);
    platform::GraphicsContext::showLayout(cr, laid.layout);
    cairo_restore(cr);
  }
  return logicalSize(laid);
}

const WelcomeDemoDrawing::Font& WelcomeDemoDrawing::monoFont() {
  static const Font font{Metrics::fontSize, false, true};
  return font;
}

// One M stands for every column because the face is monospaced. Measured on the first call and
// kept for the process.
double WelcomeDemoDrawing::cellWidth() {
  static const double width = measure("M", monoFont()).width;
  return width;
}

// `right` is the circle's right edge, not its centre: with 100 the 24-point circle is centred at x
// 88. The cross is two diagonals over it, 8 points across.
void WelcomeDemoDrawing::windowButtons(cairo_t* cr, double centreY, double right) {
  constexpr double diameter = WelcomeDemo::Metrics::closeSize;
  constexpr double arm = 4;
  const Point centre{right - diameter / 2, centreY};
  if (outsideClip(cr, {{right - diameter, centreY - diameter / 2}, {diameter, diameter}})) {
    // As the circle leaves the context.
    setColor(cr, WelcomeDemo::Palette::control);
    return cairo_new_path(cr);
  }
  fillCircle(cr, centre, diameter, WelcomeDemo::Palette::control);
  cairo_save(cr);
  setColor(cr, WelcomeDemo::Palette::text);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, centre.x - arm, centre.y - arm);
  cairo_line_to(cr, centre.x + arm, centre.y + arm);
  cairo_move_to(cr, centre.x + arm, centre.y - arm);
  cairo_line_to(cr, centre.x - arm, centre.y + arm);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// `hand` must be the value the placement was made with, because the unit sizes repeat those in
// `WelcomeDemo::pointer`: a hand's frame of 24 by 28 drawn as an arrow would be stretched by 24/18
// across. A full press gives a scale of 0.86, so the arrow's 18 points become 15.48.
void WelcomeDemoDrawing::pointer(cairo_t* cr, const WelcomeDemo::PointerPlacement& placement, bool hand) {
  // Drawn in a unit box of the cursor's own size, then scaled into its frame.
  const Size unit = hand ? Size{24, 28} : Size{18, 26};
  if (outsideClip(cr, pointerBounds(placement))) return cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, placement.frame.origin.x, placement.frame.origin.y);
  cairo_scale(cr, placement.frame.size.width / unit.width, placement.frame.size.height / unit.height);
  cairo_new_path(cr);
  if (hand) {
    // A raised index finger over a rounded palm.
    platform::GraphicsContext::addRoundedRect(cr, {{6, 1}, {5, 15}}, 2.5);
    platform::GraphicsContext::addRoundedRect(cr, {{3, 11}, {18, 15}}, 5);
  } else {
    // The arrow's tip is at (4, 3), the offset `WelcomeDemo::pointer` takes off the target, so
    // unpressed the tip lies exactly on the target.
    const double points[][2] = {{4, 3},     {4, 21},    {8.5, 16.5}, {11.5, 23.5},
                                {14, 22.5}, {11, 15.5}, {17, 15.5}};
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A faint full circle, an arc over it for `fill`, and a dot in the middle. Angles in cairo grow
// clockwise on a y-down surface, so the arc starts at twelve o'clock and a fill of 0.25 ends at
// three; values outside 0 to 1 are clamped. `opacity` touches the arc alone, so a pulsing ring
// keeps its track and dot steady.
void WelcomeDemoDrawing::statusRing(cairo_t* cr, Point origin, Color color, double fill, double opacity) {
  const Point centre{origin.x + 7, origin.y + 7};
  constexpr double radius = 6;  // inside the 14-point frame with the 2-point line
  if (outsideClip(cr, {origin, {14, 14}})) {
    // As the dot leaves the context.
    setColor(cr, color);
    return cairo_new_path(cr);
  }
  cairo_save(cr);
  cairo_set_line_width(cr, 2);
  cairo_new_path(cr);
  circlePath(cr, centre, radius);
  setColor(cr, color, 0.22);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  fill = std::clamp(fill, 0.0, 1.0);
  // Round caps could turn an arc of no length into a dot at the top.
  if (fill > 0) {
    const double top = -std::numbers::pi / 2;
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, top, top + fill * 2 * std::numbers::pi);
    setColor(cr, color, opacity);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  fillCircle(cr, centre, 5, color);
}

// Directory and command are two runs in different colours, the second placed at the width the
// first returned. The cursor goes after both, so an empty command puts it just past the " % ".
// Returns the height to step down by, at least 16 with a cursor.
double WelcomeDemoDrawing::prompt(cairo_t* cr, Point origin, std::string_view directory,
                                  std::string_view command, bool cursor) {
  const Font& font = monoFont();
  const Size folder = text(cr, origin, directory, font, Palette::directory);
  std::string rest = " % ";
  rest += command;
  const Size tail = text(cr, {origin.x + folder.width, origin.y}, rest, font, Palette::text);
  const double height = std::max(folder.height, tail.height);
  if (cursor) blockCursor(cr, {origin.x + folder.width + tail.width, origin.y}, height);
  return std::max(height, cursor ? 16.0 : 0.0);
}

void WelcomeDemoDrawing::terminalText(cairo_t* cr, const Rect& frame, const std::vector<std::string>& lines) {
  cairo_save(cr);
  cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
  cairo_clip(cr);
  double y = frame.origin.y + Metrics::padding.height;
  for (const std::string& line : lines) {
    text(cr, {frame.origin.x + Metrics::padding.width, y}, line, monoFont(), Palette::text);
    y += monoLineHeight() + Metrics::lineSpacing;
  }
  cairo_restore(cr);
}

void WelcomeDemoDrawing::pageHeader(cairo_t* cr, Point origin, std::string_view title,
                                    std::string_view subtitle) {
  const Size heading = text(cr, origin, title, {26, true, false}, Palette::text);
  if (!subtitle.empty())
    text(cr, {origin.x, origin.y + heading.height + 6}, subtitle, {13}, Palette::secondary);
}

// A finished command, its output and a fresh prompt with the cursor. `overviewLayer` keeps
// pictures of this by tile number, so what it draws must depend on its arguments alone.
void WelcomeDemoDrawing::terminal(cairo_t* cr, const Rect& frame, size_t index, bool building) {
  const WelcomeDemoSamples::Terminal sample = WelcomeDemoSamples::terminal(index, building);
  cairo_save(cr);
  cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
  cairo_clip(cr);
  const double x = frame.origin.x + Metrics::padding.width;
  double y = frame.origin.y + Metrics::padding.height;
  y += prompt(cr, {x, y}, sample.folder, sample.command, false) + Metrics::lineSpacing;
  for (const std::string& line : sample.lines) {
    text(cr, {x, y}, line, monoFont(), Palette::text);
    y += monoLineHeight() + Metrics::lineSpacing;
  }
  prompt(cr, {x, y}, sample.folder, "", true);
  cairo_restore(cr);
}

void WelcomeDemoDrawing::stage(cairo_t* cr, const WelcomeDemo& demo, const Rect& offered) {
  stage(cr, frame(demo), offered);
}

// The scale comes from the width alone: 480 points offered give 0.5 and a drawing 270 high,
// whatever `offered`'s height. Callers with a frame at hand use this overload; the other builds
// the frame from the demo first.
void WelcomeDemoDrawing::stage(cairo_t* cr, const WelcomeDemoFrame& frame, const Rect& offered) {
  const double s = WelcomeDemo::scale(offered.size.width);
  cairo_save(cr);
  // Measured, until it draws text, as the text around it, as when the
  // window drew it in one piece.
  beginText(cr);
  cairo_translate(cr, offered.origin.x, offered.origin.y);
  cairo_scale(cr, s, s);
  cairo_rectangle(cr, 0, 0, WelcomeDemo::stage.width, WelcomeDemo::stage.height);
  cairo_clip(cr);
  if (frame.darkBackground) fillRect(cr, {{0, 0}, WelcomeDemo::stage}, Palette::chrome);
  for (WelcomeDemo::Layer l : frame.layers) layer(cr, frame, l);
  cairo_restore(cr);
}

// Where a layer draws from an optional part of the frame, an absent part paints nothing. The drag
// ghost and the SSH pointer share one function and one part, told apart by the flag.
void WelcomeDemoDrawing::layer(cairo_t* cr, const WelcomeDemoFrame& frame, WelcomeDemo::Layer layer) {
  using Layer = WelcomeDemo::Layer;
  switch (layer) {
    case Layer::shareCard:
      shareCard(cr);
      return;
    case Layer::notificationDemo:
      if (frame.notifications) notificationDemo(cr, *frame.notifications);
      return;
    case Layer::terminalWindow:
      terminalWindow(cr, frame);
      return;
    case Layer::sshDragGhost:
    case Layer::sshPointer:
      if (frame.ssh) sshOverlay(cr, *frame.ssh, layer == Layer::sshDragGhost);
      return;
    case Layer::linkFlow:
      if (frame.links) linkFlow(cr, *frame.links);
      return;
    case Layer::overviewKeycap:
      if (frame.keycap) overviewKeycap(cr, *frame.keycap);
      return;
    case Layer::settingsDemo:
      if (frame.settings) settingsDemo(cr, *frame.settings);
      return;
    case Layer::helpDemo:
      helpDemo(cr, frame);
      return;
  }
}

// Rows are placed by the scene's fixed line height, not by measured text: the first name is one
// step under the prompt, the next two, and the closing prompt one step under the last name. With
// no names it follows the first prompt directly.
void WelcomeDemoDrawing::linkedTerminal(cairo_t* cr, const WelcomeLinksScene::Frame& f, const Rect& pane) {
  const double x = pane.origin.x + Metrics::padding.width;
  double y = pane.origin.y + Metrics::padding.height;
  const double step = WelcomeLinksScene::lineHeight + Metrics::lineSpacing;
  prompt(cr, {x, y}, "files", "ls --hyperlink -1F", false);
  for (const WelcomeLinksScene::Name& name : f.names) {
    y += step;
    const Size size = text(cr, {x, y}, name.text, monoFont(), name.hovered ? Palette::blue : Palette::text);
    if (name.hovered) fillRect(cr, {{x, y + size.height - 2}, {size.width, 1}}, Palette::blue);
  }
  prompt(cr, {x, y + step}, "files", "", true);
  if (f.pathLabel) {
    const Font font{11};
    const Size size = measure(*f.pathLabel, font);
    // Built up from the pane's bottom: 8 points of margin, then 4 of padding below and above the
    // text. Text 14 high makes a label 22 high whose top is 30 above the pane's edge.
    const Rect label{{pane.minX() + 8, pane.maxY() - 8 - size.height - 8},
                     {size.width + 14, size.height + 8}};
    fillRect(cr, label, Palette::popover, 5);
    strokeInside(cr, label, 5, 1, Palette::line);
    text(cr, {label.minX() + 7, label.minY() + 4}, *f.pathLabel, font, {1, 1, 1, 0.85});
  }
}

namespace {

// A 42-point title bar over 260 points of content. `linkPreview` repeats both numbers, in the
// bar's centre line at 21 and in the content area, so they have to change together.
const Rect linkPreviewWindow{WelcomeLinksScene::previewOrigin, {540, 42 + 260}};

// Under the window, 10 points down.
Rect linkPreviewShadow(const Rect& window) { return window.offsetBy(0, 10).insetBy(-6, -6); }

}  // namespace

// The shadow reaches 6 points out at the sides and 16 below, but starts 4 under the window's top,
// so the union is 552 by 318 for a window of 540 by 302. A smaller box would cut the shadow off
// the kept picture.
Rect WelcomeDemoDrawing::linkPreviewBounds() {
  return linkPreviewWindow.unionWith(linkPreviewShadow(linkPreviewWindow));
}

void WelcomeDemoDrawing::linkFlow(cairo_t* cr, const WelcomeLinksScene::Frame& f) {
  withOpacity(cr, f.pointerOpacity, pointerBounds(f.pointer), [&] { pointer(cr, f.pointer, true); });
  const Rect& window = linkPreviewWindow;
  withOpacity(cr, f.previewOpacity, [&] {
    // What the preview shows is all in its key.
    const std::string key =
        fmt::format("link preview {} {} {}", static_cast<int>(f.preview), f.previewTitle, f.openLabel);
    // Opacity and scale stay out of the key because they are applied to the finished picture.
    // Whatever else `linkPreview` comes to read from the frame has to join the key, or an old
    // picture would be painted. Scaling is about the window's centre, not that of the larger
    // bounds.
    drawScaled(cr, key, linkPreviewBounds(), f.previewScale, {window.midX(), window.midY()},
               [&](cairo_t* picture) { linkPreview(picture, f, window); });
  });
}

void WelcomeDemoDrawing::linkPreview(cairo_t* cr, const WelcomeLinksScene::Frame& f, const Rect& window) {
  fillRect(cr, linkPreviewShadow(window), {0, 0, 0, 0.2}, 20);
  fillRect(cr, window, Palette::popover, 14);
  strokeInside(cr, window, 14, 1, {1, 1, 1, 0.14});
  // Title bar: close and zoom buttons, the name, share and the open button.
  const double bar = window.minY() + 21;
  fillCircle(cr, {window.minX() + 14 + 8, bar}, 16, Palette::secondary);
  fillCircle(cr, {window.minX() + 14 + 34, bar}, 16, Palette::secondary);
  const Font title{13, true};
  text(cr, {window.minX() + 14 + 52, bar - measure(f.previewTitle, title).height / 2}, f.previewTitle, title,
       Palette::text);
  const Font small{12};
  const Size open = measure(f.openLabel, small);
  const Rect button{{window.maxX() - 14 - open.width - 20, bar - open.height / 2 - 4},
                    {open.width + 20, open.height + 8}};
  fillRect(cr, button, Palette::line, button.size.height / 2);
  text(cr, {button.minX() + 10, button.minY() + 4}, f.openLabel, small, Palette::text);
  fillRect(cr, {{button.minX() - 10 - 14, bar - 8}, {14, 16}}, Palette::secondary, 3);

  const Rect area{{window.minX(), window.minY() + 42}, {540, 260}};
  using Preview = WelcomeLinksScene::Preview;
  switch (f.preview) {
    case Preview::image:
      appIcon(cr, {{area.midX() - 110, area.midY() - 110}, {220, 220}});
      break;
    case Preview::folder: {
      const Rect folder{{area.midX() - 160, area.midY() - 50}, {140, 100}};
      fillRect(cr, folder, Palette::blue, 10);
      text(cr, {folder.maxX() + 26, area.midY() - 40}, "assets", {24}, Palette::text);
      text(cr, {folder.maxX() + 26, area.midY() - 4}, "Folder", {13}, Palette::secondary);
      text(cr, {folder.maxX() + 26, area.midY() + 16}, "3 items \u00B7 1.8 MB", {13}, Palette::secondary);
      break;
    }
    case Preview::text: {
      const Rect page{{area.midX() - 255, area.midY() - 120}, {510, 240}};
      fillRect(cr, page, Palette::terminal, 4);
      double y = page.minY() + 20;
      constexpr std::string_view lines[] = {
          "Release notes", "A little more room to work.", "\u2022 Extend your terminal workspace.",
          "\u2022 Turn selected output into a table.", "\u2022 Preview files without opening an app."};
      for (size_t n = 0; n < std::size(lines); ++n) {
        // The heading keeps 4 more points below it.
        y += text(cr, {page.minX() + 20, y}, lines[n], monoFont(), Palette::text).height + 8 +
             (n == 0 ? 4 : 0);
      }
      break;
    }
  }
}

// Works in coordinates of the terminal area, whose corner is moved to (0, 0), and stacks from the
// bottom: group boxes, the other miniatures, the anchor, the cursor. `motion.amount` runs the
// zoom: at 0 or below no boxes are painted, in between they are faded by it, and from 1 on they
// are drawn directly.
void WelcomeDemoDrawing::overviewLayer(cairo_t* cr, const WelcomeDemoFrame::Overview& overview) {
  using Scene = WelcomeOverviewScene;
  const Scene::Motion& motion = overview.motion;
  const Scene::Layout& l = Scene::layout();
  cairo_save(cr);
  cairo_translate(cr, Metrics::area.minX(), Metrics::area.minY());
  const Rect whole{{0, 0}, Metrics::area.size};
  cairo_rectangle(cr, 0, 0, whole.size.width, whole.size.height);
  cairo_clip(cr);
  // The terminal window leaves the area the stage's background.
  // Each group's box reaches past its row, and its label lies inside it.
  const auto box = [&](size_t k) { return l.groups[k].insetBy(-10, -9); };
  const auto groups = [&](cairo_t* gcr) {
    for (size_t k = 0; k < l.groups.size(); ++k) {
      const Rect g = l.groups[k];
      const bool selected = static_cast<int>(k) == motion.selectedWorkspace;
      const Rect r = box(k);
      fillRect(gcr, r, selected ? Color{kAccent.red, kAccent.green, kAccent.blue, 0.1} : Color{1, 1, 1, 0.03},
               12);
      strokeInside(gcr, r, 12, 2, selected ? kAccent : Color{1, 1, 1, 0.18});
      const Font font{12, true};
      const std::string_view label = Scene::groupLabels[k];
      const Size size = measure(label, font);
      // The label is centred in a 16-point line that starts 15 above the group's bottom: a label
      // 14 high begins 14 above it. The box reaches 9 below the group, so the label stays inside.
      text(gcr, {g.midX() - size.width / 2, g.maxY() - 15 + (16 - size.height) / 2}, label, font,
           selected ? kAccent : Color{1, 1, 1, 0.6});
    }
  };
  if (motion.amount >= 1) {
    groups(cr);
  } else if (motion.amount > 0) {
    // The boxes keep their place as they fade: a picture of them on the
    // device's pixels, painted at each frame's opacity.
    const Rect boxes = box(0).unionWith(box(l.groups.size() - 1));
    cairo_save(cr);
    cairo_translate(cr, boxes.minX(), boxes.minY());
    cairo_matrix_t here;
    cairo_get_matrix(cr, &here);
    // The picture's own origin is the union's corner, so the content is shifted back by the same
    // amount and `groups` can use the coordinates it uses on the stage. The selected workspace is
    // in the key because it changes the colours; the amount is not, being the paint opacity.
    drawPicture(
        cr, fmt::format("overview groups {}", motion.selectedWorkspace), boxes.size, here,
        [&](cairo_t* picture) {
          cairo_translate(picture, -boxes.minX(), -boxes.minY());
          groups(picture);
        },
        motion.amount);
    cairo_restore(cr);
  }
  // A miniature's terminal is at its largest where it fills the area.
  cairo_matrix_t largest;
  // Taken before the miniature's own scale, so a kept terminal picture has the pixels for a
  // full-size area and is scaled down for smaller tiles.
  cairo_get_matrix(cr, &largest);
  // One miniature, in a layer its caller gives it.
  auto miniature = [&](int tile) {
    const Scene::Miniature m = Scene::miniature(tile, motion);
    const Rect c = m.frame;
    cairo_save(cr);
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, c, 6);
    cairo_clip(cr);
    cairo_translate(cr, c.minX(), c.minY());
    // One factor for both axes, so a miniature's frame has to keep the area's 906 to 476
    // proportion; a frame 453 wide gives 0.5 and needs 238 points of height.
    const double s = c.size.width / whole.size.width;
    cairo_scale(cr, s, s);
    drawPicture(cr, fmt::format("overview miniature {}", tile), whole.size, largest, [&](cairo_t* picture) {
      fillRect(picture, whole, Palette::terminal);
      terminal(picture, whole, static_cast<size_t>(tile), false);
    });
    cairo_restore(cr);
    if (m.highlighted) {
      strokeInside(cr, c, 6, 2.5, kAccent);
    } else {
      strokeInside(cr, c, 6, 1, {1, 1, 1, 0.14});
    }
    const double b = m.badgeSide;
    const Rect badge{{c.midX() - b / 2, c.midY() - b / 2}, {b, b}};
    const auto& program = WelcomeOverviewScene::programs.at(static_cast<size_t>(tile));
    const auto plate = [&](cairo_t* pcr, const Rect& square, double side) {
      fillRect(pcr, square, {0, 0, 0, 0.75}, side * 0.26);
      programIcon(pcr, program.logo, program.symbol, program.color, square, side * 0.5, 0);
    };
    const auto dot = [&] {
      if (tile == 5) fillCircle(cr, {badge.maxX() + 2 - 4, badge.minY() - 2 + 4}, 8, Palette::green);
    };
    // At either end of the zoom the badge is drawn directly at its own size rather than scaled
    // from a kept picture.
    if (motion.amount <= 0 || motion.amount >= 1) {
      // The dot at the badge's corner reaches 2 points out.
      return withOpacity(cr, m.badgeOpacity, badge.insetBy(-4, -4), [&] {
        plate(cr, badge, b);
        dot();
      });
    }
    // As the grid zooms, the badge scales as the miniature does: one
    // picture of it at its largest, painted at the context's scale
    // wherever it is, and faded as it paints. The dot keeps its size.
    const auto scaledPlate = [&](double opacity) {
      constexpr double L = Scene::largestBadge;
      drawSquarePicture(
          cr, fmt::format("overview badge {}", tile), badge, L,
          [&](cairo_t* picture) { plate(picture, {{0, 0}, {L, L}}, L); }, opacity);
    };
    if (tile != 5) return scaledPlate(m.badgeOpacity);
    // The dot overlaps the plate, so the two are painted solid into one layer and faded together;
    // faded apart, the plate would show through the dot.
    withOpacityInPixels(cr, m.badgeOpacity, badge.insetBy(-4, -4), [&] {
      scaledPlate(1);
      dot();
    });
  };
  // The others stay inside their own tiles; the anchor goes above them
  // while it grows or shrinks.
  std::vector<int> others;
  for (int tile = 0; tile < static_cast<int>(l.tiles.size()); ++tile) {
    if (tile != motion.anchor) others.push_back(tile);
  }
  // They share no pixel: a layer each, only as large as the miniature,
  // paints as one layer for them all would.
  for (const int tile : others) {
    const Scene::Miniature m = Scene::miniature(tile, motion);
    withOpacityInPixels(cr, m.opacity, m.frame, [&] { miniature(tile); });
  }
  withOpacity(cr, Scene::miniature(motion.anchor, motion).opacity, [&] { miniature(motion.anchor); });
  const Scene::Cursor& cursor = overview.cursor;
  withOpacity(cr, cursor.opacity, pointerBounds(cursor.pointer), [&] { pointer(cr, cursor.pointer); });
  cairo_restore(cr);
}

namespace {

constexpr WelcomeDemoDrawing::Font keycapFont{15, true};

}  // namespace

// Hangs from its top-right corner and so grows leftwards with the chord: text 100 by 18 makes a
// cap of 132 by 38. `drawn` adds the 3 points the shadow drops below, 41 in height, and is the box
// to fade and picture by.
WelcomeDemoDrawing::Keycap WelcomeDemoDrawing::keycapPlace(const WelcomeOverviewScene::Keycap& k) {
  const Size size = measure(k.text, keycapFont);
  const double width = size.width + 32;
  const Rect cap{{k.topRight.x - width, k.topRight.y}, {width, size.height + 20}};
  return {cap, cap.unionWith(cap.offsetBy(0, 3))};
}

void WelcomeDemoDrawing::overviewKeycap(cairo_t* cr, const WelcomeOverviewScene::Keycap& k) {
  const Keycap place = keycapPlace(k);
  const Rect cap = place.cap;
  // The scale is about the centre of the cap's face, not of the taller `drawn`, so the face keeps
  // its middle as its size changes.
  withOpacity(cr, k.opacity, place.drawn, [&] {
    // Its picture is kept by the chord it shows.
    drawScaled(cr, "overview keycap " + k.text, place.drawn, k.scale, {cap.midX(), cap.midY()}, [&](cairo_t* picture) {
      fillRect(picture, cap.offsetBy(0, 3), {0, 0, 0, 0.4}, 10);
      fillRect(picture, cap, Palette::control, 10);
      strokeInside(picture, cap, 10, 1, Palette::line);
      text(picture, {cap.minX() + 16, cap.minY() + 10}, k.text, keycapFont,
           Palette::text);
    });
  });
}

namespace {

const WelcomeDemoDrawing::Font uploadTitleFont{13, true}, uploadCaptionFont{11}, uploadButtonFont{13};

}  // namespace

// Adds up the card from top to bottom, then centres it in the pane. With a title 16 high, a
// caption of 14 and button text of 16 it is 110 high, its progress part starts 38 down and is 28
// high, and the button begins 8 under that and ends 12 above the card's bottom. `uploadCover`
// draws by the same steps, so a gap changed in one must change in the other.
WelcomeDemoDrawing::UploadCard WelcomeDemoDrawing::uploadCard(const WelcomeSshScene::Frame& f) {
  const Rect pane = Metrics::area;
  const double titleHeight = measure(f.cardTitle, uploadTitleFont).height,
               captionHeight = measure(f.caption, uploadCaptionFont).height;
  const double height =
      14 + titleHeight + 8 + 6 + 8 + captionHeight + 8 + measure("Cancel", uploadButtonFont).height + 8 + 12;
  const Rect card{{pane.midX() - 210, pane.midY() - height / 2}, {420, height}};
  return {card,
          {{card.minX() + 16, card.minY() + 14 + titleHeight + 8},
           {card.size.width - 32, 6 + 8 + captionHeight}}};
}

void WelcomeDemoDrawing::uploadCover(cairo_t* cr, const WelcomeSshScene::Frame& f) {
  const Rect pane = Metrics::area;
  cairo_save(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, pane, Metrics::radius);
  cairo_clip(cr);
  fillRect(cr, pane, {0, 0, 0, 0.25});
  const UploadCard placed = uploadCard(f);
  const Rect card = placed.card;
  const Size cancel = measure("Cancel", uploadButtonFont);
  shadow(cr, card, 10, 12, {0, 5}, 0.35, Under::opaqueShape);
  fillRect(cr, card, Palette::popover, 10);
  strokeInside(cr, card, 10, 1, {1, 1, 1, 0.12});
  const double x = placed.progress.minX(), width = placed.progress.size.width;
  text(cr, {x, card.minY() + 14}, f.cardTitle, uploadTitleFont, Palette::text);
  double y = placed.progress.minY();
  fillRect(cr, {{x, y}, {width, 6}}, {1, 1, 1, 0.15}, 3);
  fillRect(cr, {{x, y}, {width * std::clamp(f.uploadProgress, 0.0, 1.0), 6}}, kAccent, 3);
  y += 6 + 8;
  text(cr, {x, y}, f.caption, uploadCaptionFont, Palette::secondary);
  y = placed.progress.maxY() + 8;
  const Rect face{{x + width - cancel.width - 24, y}, {cancel.width + 24, cancel.height + 8}};
  fillRect(cr, face, {1, 1, 1, 0.14}, 6);
  text(cr, {face.minX() + 12, face.minY() + 4}, "Cancel", uploadButtonFont, Palette::text);
  cairo_restore(cr);
}

namespace {

const WelcomeDemoDrawing::Font ghostFont{12};

}  // namespace

// As wide as the wider of the icon's 56-point box and the name's capsule, so a name 60 by 15 gives
// 72 by 76. `sshOverlay` centres both in this width and uses the same 56 and 3 points to place the
// name.
Rect WelcomeDemoDrawing::sshGhostBounds(const WelcomeSshScene::Frame& f) {
  const Size name = measure("report.csv", ghostFont);
  return {f.ghostOrigin, {std::max(56.0, name.width + 12), 56 + 3 + name.height + 2}};
}

void WelcomeDemoDrawing::sshOverlay(cairo_t* cr, const WelcomeSshScene::Frame& f, bool ghost) {
  const Rect bounds = ghost ? sshGhostBounds(f) : pointerBounds(f.pointer);
  withOpacity(cr, ghost ? f.ghostOpacity : f.pointerOpacity, bounds, [&] {
    if (ghost) {
      // The dragged file: a document icon over its name on an accent capsule.
      const Size name = measure("report.csv", ghostFont);
      const double width = bounds.size.width;
      const Rect page{{f.ghostOrigin.x + (width - 44) / 2, f.ghostOrigin.y + 2}, {44, 52}};
      fillRect(cr, page, {1, 1, 1, 1}, 5);
      text(cr, {page.minX() + 8, page.minY() + 30}, "CSV", {11, true}, Palette::green);
      const Rect label{{f.ghostOrigin.x + (width - name.width - 12) / 2, f.ghostOrigin.y + 56 + 3},
                       {name.width + 12, name.height + 2}};
      fillRect(cr, label, kAccent, label.size.height / 2);
      text(cr, {label.minX() + 6, label.minY() + 1}, "report.csv", ghostFont, {1, 1, 1, 1});
    } else {
      pointer(cr, f.pointer);
    }
  });
}

double WelcomeDemoDrawing::notificationLineTop(size_t n) {
  // The prompt is one line of the same font.
  const double top = Metrics::area.minY() + Metrics::padding.height;
  return top + double(n) * (monoLineHeight() + Metrics::lineSpacing);
}

// Places the list without drawing it, for `notificationDemo` and `activityListContent` to share.
// Its bottom is fixed at 528 and it grows upwards. With text heights of 16, 15 and 14 a row takes
// 71 points, or 82 with a progress bar, so one of each gives 16 + 4 + 71 + 82 = 173 and a top at
// 355.
WelcomeDemoDrawing::ActivityList WelcomeDemoDrawing::activityList(const WelcomeNotificationScene::Frame& f) {
  constexpr double listWidth = 420;
  const double titleHeight = measure("M", {13, true}).height, detailHeight = measure("M", {12}).height,
               smallHeight = measure("M", {11}).height;
  auto rowHeight = [&](const WelcomeNotificationScene::ActivityRow& row) {
    return 10 + titleHeight + 3 + detailHeight + 3 + (row.progress ? 8 + 3 : 0) + smallHeight + 10;
  };
  // The gaps number one less than the rows; without the test for an empty list the unsigned
  // subtraction would wrap to a huge height.
  double listHeight = 16 + 4.0 * (f.rows.empty() ? 0 : f.rows.size() - 1);
  for (const auto& row : f.rows) listHeight += rowHeight(row);
  ActivityList placed;
  placed.list = {{Metrics::railWidth + 9, WelcomeDemo::stage.height - 12 - listHeight}, {listWidth, listHeight}};
  double y = placed.list.minY() + 8;
  for (const auto& row : f.rows) {
    const Rect frame{{placed.list.minX() + 8, y}, {listWidth - 16, rowHeight(row)}};
    placed.rows.push_back(frame);
    // At the end of the title's line, 12 points in from the row's edge.
    placed.rings.push_back({{frame.maxX() - 12 - 14, frame.minY() + 10 + (titleHeight - 14) / 2}, {14, 14}});
    y += rowHeight(row) + 4;
  }
  placed.textLeft = placed.list.minX() + 8 + 12 + 28 + 12;
  for (size_t n = 0; n < f.rows.size(); ++n) {
    const Rect& frame = placed.rows[n];
    const double top = frame.minY() + 10 + titleHeight + 3;
    placed.details.push_back({{placed.textLeft, top}, {frame.maxX() - placed.textLeft, detailHeight}});
    // A row without progress gets an empty rectangle, so that index n means the same row in all
    // four lists.
    placed.bars.push_back(f.rows[n].progress ? Rect{{placed.textLeft, top + detailHeight + 3 + 2},
                                                    {frame.maxX() - 12 - placed.textLeft, 4}}
                                             : Rect{});
  }
  return placed;
}

namespace {

// Names what the activity list's rows show, every value of them: rows
// alike give the same name.
std::string activityListKey(const WelcomeNotificationScene::Frame& f) {
  // Must take in whatever `activityListContent` draws from a row, or the kept picture goes stale.
  // The list's place needs no entry, as it follows from the rows.
  std::string key = "activity list";
  const auto text = [&](const std::string& value) {
    key += value;
    // The terminator keeps neighbours apart: "ab", "c" and "a", "bc" would otherwise join into one
    // name.
    key.push_back('\0');
  };
  // Raw bytes tell apart values that differ in the last bit, where printed digits might round them
  // together. They are of fixed length and need no terminator.
  const auto number = [&](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  const auto color = [&](const Color& c) {
    for (const double v : {c.red, c.green, c.blue, c.alpha}) number(v);
  };
  for (const WelcomeNotificationScene::ActivityRow& row : f.rows) {
    for (const std::string* value : {&row.program, &row.symbol, &row.title, &row.state, &row.age, &row.detail,
                                     &row.place}) {
      text(*value);
    }
    for (const Color* c : {&row.color, &row.stateColor, &row.ringColor, &row.progressColor}) color(*c);
    for (const double v : {row.fill, row.ringOpacity, row.progress.value_or(-1)}) number(v);
    key.push_back(char(row.waiting));
    // Tells a missing progress, written as -1 above, from a real -1.
    key.push_back(char(row.progress.has_value()));
  }
  return key;
}

}  // namespace

// Stacks the slide from back to front: title bar and rail, the terminal pane, the activity list,
// the pointer, and the banner over them. Places for the list and banner come from `activityList`
// and `notificationBanner`, while the frame carries the opacities that fade list, pointer and
// banner in and out.
void WelcomeDemoDrawing::notificationDemo(cairo_t* cr, const WelcomeDemoFrame::Notifications& notifications) {
  using Scene = WelcomeNotificationScene;
  const Scene::Frame& f = notifications.scene;
  windowButtons(cr, Metrics::barHeight / 2);
  navigator(cr, notifications.chrome.navigator);
  rail(cr, notifications.chrome.carets, WelcomeDemo::stage.height, f.railAccent, 2, f.railAccent);

  const Rect pane = Metrics::area;
  fillRect(cr, pane, Palette::terminal, Metrics::radius);
  {
    cairo_save(cr);
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, pane, Metrics::radius);
    cairo_clip(cr);
    const double x = pane.minX() + Metrics::padding.width;
    prompt(cr, {x, notificationLineTop(0)}, "analytics", "python import.py", false);
    for (size_t n = 1; n < f.terminalLines.size(); ++n) {
      const double y = notificationLineTop(n);
      if (outsideClip(cr, {{x, y}, {pane.maxX() - x, monoLineHeight()}})) continue;
      const Size size = text(cr, {x, y}, f.terminalLines[n], monoFont(), Palette::text);
      if (f.questionCursor && n + 1 == f.terminalLines.size()) {
        blockCursor(cr, {x + size.width, y}, size.height);
      }
    }
    cairo_restore(cr);
  }

  // The activity list, its bottom 12 points above the stage's, grown out of
  // its bottom-leading corner.
  const ActivityList placed = activityList(f);
  const Rect list = placed.list;
  // Scaled down about a corner, it stays where it is drawn at full size;
  // its layer starts where it does, so that the scaled picture filters
  // alike whatever part of the stage is drawn.
  withOpacityInPixels(cr, f.listAppearance, shadowedBounds(list, 14, {0, 6}), [&] {
    // As it opens the list grows a little each tick while its rows change
    // only with the job's percentage: painted again only when they do.
    drawScaled(cr, activityListKey(f), shadowedBounds(list, 14, {0, 6}), f.listScale, {list.minX(), list.maxY()},
               [&](cairo_t* picture) { activityListContent(picture, f, placed); });
  });
  withOpacity(cr, f.pointerOpacity, pointerBounds(f.pointer), [&] { pointer(cr, f.pointer); });

  const Font small{11};
  const double lineHeight = measure("M", {13}).height;
  const Rect banner = notificationBanner(f);
  withOpacity(cr, f.bannerOpacity, shadowedBounds(banner, 14, {0, 6}), [&] {
    // Without `Under::opaqueShape`: the banner's fill has an alpha of 0.97, so a hole in the
    // shadow would show through it.
    shadow(cr, banner, 18, 14, {0, 6}, 0.4);
    fillRect(cr, banner, {0x32 / 255.0, 0x32 / 255.0, 0x34 / 255.0, 0.97}, 18);
    strokeInside(cr, banner, 18, 1, {1, 1, 1, 0.12});
    appIcon(cr, {{banner.minX() + 14, banner.minY() + 14}, {40, 40}});
    const double x = banner.minX() + 14 + 40 + 12;
    double y = banner.minY() + 14;
    text(cr, {x, y}, "Orvane", {13, true}, Palette::text);
    const Size now = measure("now", small);
    text(cr, {banner.maxX() - 14 - now.width, y + (lineHeight - now.height) / 2}, "now", small,
         Palette::secondary);
    y += lineHeight + 3;
    text(cr, {x, y}, "A program is blocked", {13, true}, Palette::text);
    y += lineHeight + 3;
    text(cr, {x, y}, "Approve the next batch", {13}, Palette::secondary);
  });
}

Rect WelcomeDemoDrawing::notificationBanner(const WelcomeNotificationScene::Frame& frame) {
  // Three 13-point lines, the two 3-point gaps between them and 14 above and below: 82 for a line
  // height of 16. The steps `notificationDemo` takes down the banner must add up to the same.
  return {frame.bannerOrigin, {358, 14 + 3 * measure("M", {13}).height + 6 + 14}};
}

// Draws by the rectangles in `placed`, which must come from `activityList` for the same frame,
// since rows and rings are read by row number. The text steps within a row repeat the ones counted
// there.
void WelcomeDemoDrawing::activityListContent(cairo_t* cr, const WelcomeNotificationScene::Frame& f,
                                             const ActivityList& placed) {
  using Scene = WelcomeNotificationScene;
  const Font title{13, true}, detail{12}, small{11};
  const double titleHeight = measure("M", title).height, detailHeight = measure("M", detail).height;
  const Rect list = placed.list;
  shadow(cr, list, 10, 14, {0, 6}, 0.4, Under::opaqueShape);
  fillRect(cr, list, Palette::popover, 10);
  strokeInside(cr, list, 10, 1, {1, 1, 1, 0.14});
  for (size_t n = 0; n < f.rows.size(); ++n) {
    const Scene::ActivityRow& row = f.rows[n];
    const Rect frame = placed.rows[n];
    // A drawing of another row's part leaves this one out.
    if (outsideClip(cr, frame)) continue;
    if (n == 0) fillRect(cr, frame, Palette::field, 7);
    const double left = frame.minX() + 12, right = frame.maxX() - 12;
    programIcon(cr, row.program, row.symbol, row.color, {{left, frame.minY() + 10}, {28, 22}}, 22);
    const double x = placed.textLeft;
    double line = frame.minY() + 10;
    const double titleWidth = text(cr, {x, line}, row.title, title, Palette::text).width;
    text(cr, {x + titleWidth, line}, "  \u00B7 " + row.state, title, row.stateColor);
    statusRing(cr, placed.rings[n].origin, row.ringColor, row.fill, row.ringOpacity);
    const Size age = measure(row.age, small);
    text(cr, {right - 14 - 6 - age.width, line + (titleHeight - age.height) / 2}, row.age, small,
         Palette::secondary);
    line += titleHeight + 3;
    text(cr, {x, line}, row.detail, detail, Palette::text);
    line += detailHeight + 3;
    if (row.progress) {
      const Rect bar{{x, line + 2}, {right - x, 4}};
      fillRect(cr, bar, {1, 1, 1, 0.15}, 2);
      fillRect(cr, {bar.origin, {bar.size.width * std::clamp(*row.progress, 0.0, 1.0), 4}}, row.progressColor,
               2);
      // The same 11 points `activityList` adds to the height of a row with progress.
      line += 8 + 3;
    }
    text(cr, {x, line}, row.place, small, Palette::secondary);
  }
}

void WelcomeDemoDrawing::appIcon(cairo_t* cr, const Rect& frame, AppIcon icon) {
  // The enumerator's value is the index, so its order and that of the images must agree.
  appIcon(cr, frame, appIconImages()[static_cast<size_t>(icon)]);
}

// Falls back to the drawn prompt tile both when no image is given and when its file could not be
// read, which `artworkSurface` reports as null.
void WelcomeDemoDrawing::appIcon(cairo_t* cr, const Rect& frame, const std::optional<AppIconImage>& image) {
  if (cairo_surface_t* artwork = image ? artworkSurface(image->artwork) : nullptr) {
    // The artwork fills the icon's rounded inner square, whatever its own size.
    const double unit = frame.size.width / AppIconImage::kSize;
    const Rect inner{{frame.minX() + AppIconImage::kArtworkInset * unit,
                      frame.minY() + AppIconImage::kArtworkInset * unit},
                     {AppIconImage::kArtworkSize * unit, AppIconImage::kArtworkSize * unit}};
    cairo_save(cr);
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, inner, AppIconImage::kCornerRadius * unit);
    cairo_clip(cr);
    cairo_translate(cr, inner.minX(), inner.minY());
    cairo_scale(cr, inner.size.width / cairo_image_surface_get_width(artwork),
                inner.size.height / cairo_image_surface_get_height(artwork));
    // Set after the scale, because cairo ties a source to the transform in force when it is set;
    // set earlier, the artwork would be painted without the scale.
    cairo_set_source_surface(cr, artwork, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  // A rounded dark tile with a prompt, inset as the icon grid insets its artwork.
  const double unit = frame.size.width / 320;
  // On a 320-unit grid: a 40-point icon has a unit of 0.125, so a tile of 33 inset by 3.5, corners
  // of 7 and text of size 15.
  const Rect tile = frame.insetBy(28 * unit, 28 * unit);
  fillRect(cr, tile, Palette::terminal, 56 * unit);
  text(cr, {tile.origin.x + 40 * unit, tile.origin.y + 60 * unit}, ">_", {120 * unit, true, true},
       Palette::text);
}

void WelcomeDemoDrawing::shareCard(cairo_t* cr) {
  using Card = WelcomeShareCard;
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(0, 0, WelcomeDemo::stage.width, WelcomeDemo::stage.height);
  const Color a = Card::gradientTopLeading, b = Card::gradientBottomTrailing;
  cairo_pattern_add_color_stop_rgba(gradient, 0, a.red, a.green, a.blue, a.alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, b.red, b.green, b.blue, b.alpha);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the source, so this gives up just the one made here.
  cairo_pattern_destroy(gradient);
  fillCircle(cr, Card::centre, Card::haloDiameter, Card::halo);
  const Rect icon = Card::iconFrame;
  fillRect(cr, icon.insetBy(28, 28).offsetBy(Card::iconShadow.offset.x, Card::iconShadow.offset.y),
           {0, 0, 0, Card::iconShadow.opacity}, 56);
  appIcon(cr, icon, Card::icon);
  const double badge = Card::heartPointSize + 2 * Card::badgePadding;
  fillCircle(cr, {Card::badgeCentre.x, Card::badgeCentre.y + Card::badgeShadow.offset.y}, badge,
             {0, 0, 0, Card::badgeShadow.opacity});
  fillCircle(cr, Card::badgeCentre, badge, {1, 1, 1, 1});
  // A heart of two arcs meeting at a point.
  const Point c = Card::badgeCentre;
  const double r = Card::heartPointSize / 4;
  cairo_new_path(cr);
  cairo_move_to(cr, c.x, c.y + 2.2 * r);
  // Angles run clockwise from the right. The first arc goes from lower left over the top to the
  // middle, the second from the middle over the top to lower right, and straight lines join them
  // to the tip. For a size of 40, r is 10: lobes centred 10 left and right and 4 up, the tip 22
  // down, 40 wide in all.
  cairo_arc(cr, c.x - r, c.y - 0.4 * r, r, 0.75 * std::numbers::pi, 2 * std::numbers::pi);
  cairo_arc(cr, c.x + r, c.y - 0.4 * r, r, std::numbers::pi, 2.25 * std::numbers::pi);
  cairo_close_path(cr);
  setColor(cr, Card::heart);
  cairo_fill(cr);
}

}  // namespace orvane
