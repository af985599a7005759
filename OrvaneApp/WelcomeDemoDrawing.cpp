// Text goes through Pango with the desktop's sans-serif and monospaced
// faces at absolute sizes (a stage point is one logical pixel before the
// stage's scale).
#include "OrvaneApp/WelcomeDemoDrawing.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "OrvaneApp/WelcomeDemoSamples.h"
#include "OrvaneApp/WelcomeNotificationScene.h"
#include "OrvaneApp/WelcomeShareCard.h"
#include "OrvaneApp/WelcomeSshScene.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

using platform::Point;
using platform::Rect;
using platform::Size;
using Palette = WelcomeDemo::Palette;
using Metrics = WelcomeDemo::Metrics;

namespace {

// A layout comes from pango_layout_new with one GObject reference, and the unique_ptr gives that
// reference back here, so early exits need no cleanup of their own.
struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// One context for every layout: the fonts are the same on every frame.
PangoContext* sharedContext() {
  // Created on the first call and kept until the process ends. Layouts refer to it, so a change
  // made to it by show() reaches measuring as well.
  static PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  return context;
}

// Builds the layout that both measuring and drawing use, so a measured size follows the same font
// and wrapping rules as the drawn text. Sizes come in as points and are multiplied by PANGO_SCALE
// (1024): a width of 84 becomes 86016 units. A width of zero or less sets no limit, and the text
// then breaks at its own newlines.
Layout makeLayout(std::string_view text, bool isMarkup, const WelcomeDemoDrawing::Font& font, double width,
                  WelcomeDemoDrawing::Align align, double lineSpacing) {
  Layout layout(pango_layout_new(sharedContext()));
  if (isMarkup) {
    // The length is passed because a string_view need not end in a null byte. Markup must be well
    // formed and escaped; Pango sets no text from markup it cannot parse.
    pango_layout_set_markup(layout.get(), text.data(), static_cast<int>(text.size()));
  } else {
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  }
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.mono ? "Monospace" : "Sans");
  // An absolute size is not multiplied by the font map's resolution, so 13 stays 13 units of the
  // cairo context whatever the desktop's DPI setting.
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout.get(), description);
  // The layout has taken its own copy of the description, so this one must be freed here.
  pango_font_description_free(description);
  if (width > 0) {
    // WORD_CHAR breaks between words and falls back to breaking inside a word that is wider than
    // the line by itself.
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  }
  if (align == WelcomeDemoDrawing::Align::centre)
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
  if (lineSpacing > 0) pango_layout_set_spacing(layout.get(), static_cast<int>(lineSpacing * PANGO_SCALE));
  return layout;
}

// Takes the logical extents, not the ink: they cover the full line height and the advance of
// spaces, which lets callers put one text right after another. The result is converted back from
// Pango units to points.
Size logicalSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
}

// Adds a circle to the current path without filling or stroking it. The new sub-path keeps cairo
// from joining an earlier current point to the start of the arc with a line.
void circlePath(cairo_t* cr, Point centre, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
}

// Height of one line of terminal text.
double monoLineHeight() {
  // Measured on the first call and then kept, since the terminal code asks for it on each line it
  // draws.
  static const double height = WelcomeDemoDrawing::measure("M", WelcomeDemoDrawing::monoFont()).height;
  return height;
}

}  // namespace

// The opacity multiplies the colour's own alpha and does not replace it: alpha 0.5 with opacity
// 0.22 gives 0.11. The source stays set on the context afterwards.
void WelcomeDemoDrawing::setColor(cairo_t* cr, Color color, double opacity) {
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
}

// Drops whatever path was pending, and cairo_fill clears the new one. The source colour is left
// changed, so callers that need the old one must save the context around the call.
void WelcomeDemoDrawing::fillRect(cairo_t* cr, const Rect& rect, Color color, double radius) {
  setColor(cr, color);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, rect, radius);
  cairo_fill(cr);
}

void WelcomeDemoDrawing::fillCircle(cairo_t* cr, Point centre, double diameter, Color color) {
  setColor(cr, color);
  cairo_new_path(cr);
  circlePath(cr, centre, diameter / 2);
  cairo_fill(cr);
}

// Needs no cairo context. The temporary layout lives until the end of the full expression, so the
// raw pointer is valid while logicalSize() reads it.
Size WelcomeDemoDrawing::measure(std::string_view text, const Font& font, double width) {
  return logicalSize(makeLayout(text, false, font, width, Align::leading, 0).get());
}

// Draws the string literally, so a "<" or "&" appears as itself; markup() is the variant that has
// Pango parse them. Both return the logical size, which callers use to place what follows.
Size WelcomeDemoDrawing::text(cairo_t* cr, Point at, std::string_view text, const Font& font, Color color,
                              double width, Align align, double lineSpacing) {
  return show(cr, at, text, false, font, color, width, align, lineSpacing);
}

Size WelcomeDemoDrawing::markup(cairo_t* cr, Point at, std::string_view markup, const Font& font, Color color,
                                double width, Align align, double lineSpacing) {
  return show(cr, at, markup, true, font, color, width, align, lineSpacing);
}

Size WelcomeDemoDrawing::show(cairo_t* cr, Point at, std::string_view text, bool isMarkup, const Font& font,
                              Color color, double width, Align align, double lineSpacing) {
  const Layout layout = makeLayout(text, isMarkup, font, width, align, lineSpacing);
  // The shared context takes over this target's transform and font options, and the layout must
  // then be told that its context changed. Without both calls before drawing, glyphs could be laid
  // out for the scale of an earlier target.
  pango_cairo_update_context(cr, sharedContext());
  pango_layout_context_changed(layout.get());
  cairo_save(cr);
  setColor(cr, color);
  // Pango puts the layout's top-left corner, not its baseline, at the current point, so "at" is
  // the upper left of the text box.
  cairo_move_to(cr, at.x, at.y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  return logicalSize(layout.get());
}

// Regular weight, monospaced. The static object lets callers hold the reference for as long as
// they like.
const WelcomeDemoDrawing::Font& WelcomeDemoDrawing::monoFont() {
  static const Font font{Metrics::fontSize, false, true};
  return font;
}

// In a monospaced face one glyph's advance is that of a cell, so "M" stands for any column. The
// block cursors take their width from it.
double WelcomeDemoDrawing::cellWidth() {
  static const double width = measure("M", monoFont()).width;
  return width;
}

// The origin is the top-left corner of the first button, while fillCircle() wants centres, hence
// the half diameter added on both axes.
void WelcomeDemoDrawing::windowButtons(cairo_t* cr, Point origin) {
  constexpr double diameter = 13.5;
  constexpr uint32_t colours[] = {0xFF5F57, 0xFEBC2E, 0x28C840};
  double x = origin.x + diameter / 2;
  for (uint32_t colour : colours) {
    fillCircle(cr, {x, origin.y + diameter / 2}, diameter, WelcomeDemo::hex(colour));
    // Centres lie 22.5 points apart, leaving gaps of 9: from an origin at x 18 they fall at 24.75,
    // 47.25 and 69.75.
    x += diameter + 9;
  }
}

void WelcomeDemoDrawing::pointer(cairo_t* cr, const WelcomeDemo::PointerPlacement& placement, bool hand) {
  // Drawn in a unit box of the cursor's own size, then scaled into its frame.
  const Size unit = hand ? Size{24, 28} : Size{18, 26};
  // The scale applies to the outline too: an arrow in a 36 by 52 frame is drawn at twice its unit
  // size, so its 1.2 line comes out 2.4 wide.
  cairo_save(cr);
  cairo_translate(cr, placement.frame.origin.x, placement.frame.origin.y);
  cairo_scale(cr, placement.frame.size.width / unit.width, placement.frame.size.height / unit.height);
  cairo_new_path(cr);
  if (hand) {
    // A raised index finger over a rounded palm.
    platform::GraphicsContext::addRoundedRect(cr, {{6, 1}, {5, 15}}, 2.5);
    platform::GraphicsContext::addRoundedRect(cr, {{3, 11}, {18, 15}}, 5);
  } else {
    const double points[][2] = {{4, 3},     {4, 21},    {8.5, 16.5}, {11.5, 23.5},
                                {14, 22.5}, {11, 15.5}, {17, 15.5}};
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The fill keeps the path so that the white outline can be stroked along the same shape.
  // Stroking second leaves the full line width visible over the black.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Draws three parts around one centre: a faint full track, an arc for the progress and a solid
// dot. The origin is the top-left corner of the 14-point frame. The opacity affects the arc alone;
// the track has a fixed 0.22 and the dot the plain colour.
void WelcomeDemoDrawing::statusRing(cairo_t* cr, Point origin, Color color, double fill, double opacity) {
  const Point centre{origin.x + 7, origin.y + 7};
  constexpr double radius = 6;  // inside the 14-point frame with the 2-point line
  cairo_save(cr);
  cairo_set_line_width(cr, 2);
  cairo_new_path(cr);
  circlePath(cr, centre, radius);
  setColor(cr, color, 0.22);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  // Values beyond the range show as an empty or a full ring. At zero the arc is skipped
  // altogether, because its round caps would still leave a spot at the top.
  fill = std::clamp(fill, 0.0, 1.0);
  if (fill > 0) {
    // Angles grow clockwise here because y points down, and minus a quarter turn is twelve
    // o'clock. A fill of 0.25 therefore runs from twelve to three o'clock.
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

// Draws the directory and then the rest of the line right after its measured width, and returns
// the height used so that the caller can move down to the next line.
double WelcomeDemoDrawing::prompt(cairo_t* cr, Point origin, std::string_view directory,
                                  std::string_view command, bool cursor) {
  const Font& font = monoFont();
  const Size folder = text(cr, origin, directory, font, Palette::directory);
  // The trailing space counts in the measured width, so with an empty command the cursor stands
  // one space after the percent sign.
  std::string rest = " % ";
  rest += command;
  const Size tail = text(cr, {origin.x + folder.width, origin.y}, rest, font, Palette::text);
  const double height = std::max(folder.height, tail.height);
  if (cursor) {
    constexpr double cursorHeight = 16;
    fillRect(cr,
             {{origin.x + folder.width + tail.width, origin.y + (height - cursorHeight) / 2},
              {cellWidth(), cursorHeight}},
             Palette::cursor);
  }
  return std::max(height, cursor ? 16.0 : 0.0);
}

// Lines advance by a fixed step of line height plus spacing whatever their content, so an empty
// string still takes up a row. The clip cuts off rows that run past the frame.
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
  // The subtitle hangs 6 points below the measured heading, so it moves down if the heading's font
  // is taller. An empty one draws nothing.
  if (!subtitle.empty())
    text(cr, {origin.x, origin.y + heading.height + 6}, subtitle, {13}, Palette::secondary);
}

// Shows a finished command: a prompt with the sample's command, its output, then a fresh prompt
// waiting for input.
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
  // The closing prompt has the same folder, no command and the block cursor, so it marks where
  // typing would go on. Its returned height is not needed, as nothing follows.
  prompt(cr, {x, y}, sample.folder, "", true);
  cairo_restore(cr);
}

// Sets up the coordinates that the layers rely on: after this, (0, 0) is the stage's corner and
// lengths are stage points. The scale comes from the offered width alone; the offered height has
// no influence.
void WelcomeDemoDrawing::stage(cairo_t* cr, const WelcomeDemo& demo, const Rect& offered) {
  const double s = WelcomeDemo::scale(offered.size.width);
  cairo_save(cr);
  // Translation comes before scaling so that the offset is read in the caller's units. The clip
  // comes after both and is therefore given in stage units.
  cairo_translate(cr, offered.origin.x, offered.origin.y);
  cairo_scale(cr, s, s);
  cairo_rectangle(cr, 0, 0, WelcomeDemo::stage.width, WelcomeDemo::stage.height);
  cairo_clip(cr);
  if (demo.hasDarkBackground()) fillRect(cr, {{0, 0}, WelcomeDemo::stage}, Palette::chrome);
  // Layers are painted in the order the demo lists them, so a later one covers an earlier one.
  for (WelcomeDemo::Layer l : demo.layers()) layer(cr, demo, l);
  cairo_restore(cr);
}

void WelcomeDemoDrawing::layer(cairo_t* cr, const WelcomeDemo& demo, WelcomeDemo::Layer layer) {
  using Layer = WelcomeDemo::Layer;
  switch (layer) {
    case Layer::shareCard:
      shareCard(cr);
      return;
    case Layer::notificationDemo:
      notificationDemo(cr, demo);
      return;
    case Layer::terminalWindow:
      terminalWindow(cr, demo);
      return;
    case Layer::sshDragGhost:
      sshOverlay(cr, demo, true);
      return;
    case Layer::sshPointer:
      sshOverlay(cr, demo, false);
      return;
    case Layer::settingsDemo:
    case Layer::helpDemo:
    case Layer::linkFlow:
    case Layer::overviewKeycap:
      // Their scenes are not drawn yet: the stage shows its background.
      return;
  }
}

namespace {

// The imitated window's title bar and workspace rail around the columns.
void windowChrome(cairo_t* cr, std::string_view title) {
  using D = WelcomeDemoDrawing;
  // The 13.5 is the button diameter from windowButtons() and must change with it, or the buttons
  // leave the middle of the bar.
  D::windowButtons(cr, {18, (Metrics::barHeight - 13.5) / 2});
  const Rect track{{Metrics::trackX, (Metrics::barHeight - Metrics::trackHeight) / 2},
                   {260, Metrics::trackHeight}};
  D::fillRect(cr, track, Palette::track, Metrics::trackHeight / 2);
  D::text(cr, {track.origin.x + 14, track.origin.y + 6}, title, {12}, Palette::secondary);
  D::fillRect(cr,
              {{0, Metrics::barHeight}, {Metrics::railWidth, WelcomeDemo::stage.height - Metrics::barHeight}},
              Palette::sidebar);
  // The separator is given the stage's whole height although it starts below the bar; the surplus
  // falls outside the stage's clip.
  D::fillRect(cr, {{Metrics::railWidth, Metrics::barHeight}, {1, WelcomeDemo::stage.height}}, Palette::line);
}

}  // namespace

void WelcomeDemoDrawing::terminalWindow(cairo_t* cr, const WelcomeDemo& demo) {
  const Rect area = Metrics::area;
  // The gap is taken from the left side only: moving the origin and narrowing by the same amount
  // keeps the right edge in place.
  const Rect pane{{area.origin.x + Metrics::gap, area.origin.y},
                  {area.size.width - Metrics::gap, area.size.height}};
  // The ssh slide plays a scripted session from its scene's frame; any other slide that shows this
  // layer gets the first sample terminal.
  if (demo.slide == WelcomeSlide::ssh) {
    const WelcomeSshScene::Frame f = WelcomeSshScene::frame(demo);
    windowChrome(cr, f.columnTitle);
    fillRect(cr, pane, Palette::terminal, Metrics::radius);
    double y = pane.origin.y + Metrics::padding.height;
    for (const WelcomeSshScene::Line& line : f.lines) {
      double x = pane.origin.x + Metrics::padding.width;
      if (!line.prompt.empty()) {
        // The prompt's width moves x on, so the text follows it directly and a cursor follows the
        // text. A line without a prompt starts at the padding.
        x += text(cr, {x, y}, line.prompt, monoFont(), line.remote ? Palette::green : Palette::text).width;
      }
      x += text(cr, {x, y}, line.text, monoFont(), Palette::text).width;
      if (line.cursor)
        fillRect(cr, {{x, y + (monoLineHeight() - 16) / 2}, {cellWidth(), 16}}, Palette::cursor);
      y += monoLineHeight() + Metrics::lineSpacing;
    }
    if (f.coverOpacity > 0) {
      // The upload card over a dimmed pane.
      cairo_save(cr);
      // The dimming and the card are drawn into a group at full strength and then faded as one
      // picture. Fading them one by one would let the dimming and the pane show through the card.
      // At a cover opacity of 0.5 the 0.35 black ends up at 0.175.
      cairo_push_group(cr);
      fillRect(cr, pane, {0, 0, 0, 0.35}, Metrics::radius);
      const Rect card{{pane.midX() - 170, pane.midY() - 50}, {340, 100}};
      fillRect(cr, card, Palette::popover, 12);
      text(cr, {card.origin.x + 20, card.origin.y + 18}, f.cardTitle, {13, true}, Palette::text);
      const Rect bar{{card.origin.x + 20, card.origin.y + 50}, {300, 6}};
      fillRect(cr, bar, Palette::field, 3);
      // The filled part is a share of the 300-point track, so a progress of 0.4 is 120 points
      // wide. The value has to lie between 0 and 1 for the bar to stay on its track.
      fillRect(cr, {bar.origin, {bar.size.width * f.uploadProgress, bar.size.height}}, Palette::blue, 3);
      text(cr, {card.origin.x + 20, card.origin.y + 66}, f.caption, {11}, Palette::secondary);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, f.coverOpacity);
      cairo_restore(cr);
    }
    return;
  }
  windowChrome(cr, WelcomeDemoSamples::allTitles()[0]);
  fillRect(cr, pane, Palette::terminal, Metrics::radius);
  terminal(cr, pane, 0, false);
}

// Computes the same scene frame as terminalWindow() from the same demo, which keeps the overlay in
// step with the window under it. The flag picks both what is drawn and which opacity fades it.
void WelcomeDemoDrawing::sshOverlay(cairo_t* cr, const WelcomeDemo& demo, bool ghost) {
  const WelcomeSshScene::Frame f = WelcomeSshScene::frame(demo);
  cairo_save(cr);
  cairo_push_group(cr);
  if (ghost) {
    // The dragged file: a document icon with its name.
    const Rect page{{f.ghostOrigin.x + 20, f.ghostOrigin.y}, {44, 54}};
    fillRect(cr, page, {1, 1, 1, 1}, 5);
    // The label is centred in 84 points from the ghost's origin. Its middle, 42, is also the
    // middle of the page, which starts at 20 and is 44 wide.
    text(cr, {f.ghostOrigin.x, page.maxY() + 6}, "report.csv", {12}, Palette::text, 84, Align::centre);
  } else {
    pointer(cr, f.pointer);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, ghost ? f.ghostOpacity : f.pointerOpacity);
  cairo_restore(cr);
}

// Paints from back to front: the window, the activity list, the banner and last the pointer, which
// has to pass over all of them. The list, banner and pointer are each drawn as a group, so that
// their overlapping parts fade together.
void WelcomeDemoDrawing::notificationDemo(cairo_t* cr, const WelcomeDemo& demo) {
  const WelcomeNotificationScene::Frame f = WelcomeNotificationScene::frame(demo);
  windowChrome(cr, WelcomeDemoSamples::allTitles()[0]);
  const Rect pane{{Metrics::area.origin.x + Metrics::gap, Metrics::area.origin.y},
                  {Metrics::area.size.width - Metrics::gap, Metrics::area.size.height}};
  fillRect(cr, pane, Palette::terminal, Metrics::radius);
  terminalText(cr, pane, f.terminalLines);
  if (f.railAccent) fillCircle(cr, {Metrics::railWidth / 2, Metrics::barHeight + 24}, 10, *f.railAccent);

  if (f.listAppearance > 0) {
    // The activity list rises from the rail, scaled about its bottom-leading corner.
    const Rect list{{Metrics::railWidth + 8, 160}, {420, 52.0 * f.rows.size() + 16}};
    cairo_save(cr);
    // Points pass through these three calls from last to first: the corner goes to zero, is
    // scaled, and goes back. The corner thus stays put, and at a scale of 0.5 the right edge lies
    // 210 points from it where it would be 420.
    cairo_translate(cr, list.minX(), list.maxY());
    cairo_scale(cr, f.listScale, f.listScale);
    cairo_translate(cr, -list.minX(), -list.maxY());
    cairo_push_group(cr);
    fillRect(cr, list, Palette::popover, 12);
    double y = list.origin.y + 8;
    for (const WelcomeNotificationScene::ActivityRow& row : f.rows) {
      statusRing(cr, {list.origin.x + 14, y + 6}, row.ringColor, row.fill, row.ringOpacity);
      text(cr, {list.origin.x + 38, y + 2}, row.title, {13, true}, Palette::text);
      text(cr, {list.origin.x + 38, y + 22}, row.detail, {11}, Palette::secondary);
      text(cr, {list.maxX() - 110, y + 2}, row.state, {11}, row.stateColor);
      text(cr, {list.maxX() - 40, y + 2}, row.age, {11}, Palette::secondary);
      if (row.progress) {
        const Rect bar{{list.origin.x + 38, y + 42}, {list.size.width - 60, 3}};
        fillRect(cr, bar, Palette::field, 1.5);
        fillRect(cr, {bar.origin, {bar.size.width * *row.progress, 3}}, row.progressColor, 1.5);
      }
      // A row takes 52 points whether or not it has a progress bar, matching the list's height:
      // three rows need 3 * 52 + 16 = 172, with 8 points spare above and below.
      y += 52;
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, f.listAppearance);
    cairo_restore(cr);
  }
  if (f.bannerOpacity > 0) {
    const Rect banner{f.bannerOrigin, {320, 64}};
    cairo_save(cr);
    cairo_push_group(cr);
    fillRect(cr, banner, Palette::popover, 14);
    text(cr, {banner.origin.x + 16, banner.origin.y + 12}, "Orvane", {13, true}, Palette::text);
    // front() on an empty vector is undefined, so without rows the banner keeps just its heading.
    if (!f.rows.empty()) {
      text(cr, {banner.origin.x + 16, banner.origin.y + 34}, f.rows.front().title, {12}, Palette::secondary);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, f.bannerOpacity);
    cairo_restore(cr);
  }
  if (f.pointerOpacity > 0) {
    cairo_save(cr);
    cairo_push_group(cr);
    pointer(cr, f.pointer);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, f.pointerOpacity);
    cairo_restore(cr);
  }
}

void WelcomeDemoDrawing::appIcon(cairo_t* cr, const Rect& frame) {
  // A rounded dark tile with a prompt, inset as the icon grid insets its artwork.
  const double unit = frame.size.width / 320;
  const Rect tile = frame.insetBy(28 * unit, 28 * unit);
  // All measures are for an icon 320 points wide and shrink with it: at 160 the unit is 0.5, the
  // corner radius 28 and the text size 60.
  fillRect(cr, tile, Palette::terminal, 56 * unit);
  text(cr, {tile.origin.x + 40 * unit, tile.origin.y + 60 * unit}, ">_", {120 * unit, true, true},
       Palette::text);
}

// Covers the whole clip with a diagonal gradient, then stacks halo, icon shadow, icon, badge
// shadow, badge and heart. Each shadow has to come before the shape that covers it.
void WelcomeDemoDrawing::shareCard(cairo_t* cr) {
  using Card = WelcomeShareCard;
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(0, 0, WelcomeDemo::stage.width, WelcomeDemo::stage.height);
  const Color a = Card::gradientTopLeading, b = Card::gradientBottomTrailing;
  cairo_pattern_add_color_stop_rgba(gradient, 0, a.red, a.green, a.blue, a.alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, b.red, b.green, b.blue, b.alpha);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the pattern while it is the source, so this gives up
  // just the one from its creation.
  cairo_pattern_destroy(gradient);
  fillCircle(cr, Card::centre, Card::haloDiameter, Card::halo);
  const Rect icon = Card::iconFrame;
  // The inset of 28 and the radius of 56 are those of appIcon() at a unit of 1, so the shadow has
  // the tile's outline when the icon frame is 320 wide.
  fillRect(cr, icon.insetBy(28, 28).offsetBy(Card::iconShadow.offset.x, Card::iconShadow.offset.y),
           {0, 0, 0, Card::iconShadow.opacity}, 56);
  appIcon(cr, icon);
  const double badge = Card::heartPointSize + 2 * Card::badgePadding;
  fillCircle(cr, {Card::badgeCentre.x, Card::badgeCentre.y + Card::badgeShadow.offset.y}, badge,
             {0, 0, 0, Card::badgeShadow.opacity});
  fillCircle(cr, Card::badgeCentre, badge, {1, 1, 1, 1});
  // A heart of two arcs meeting at a point.
  const Point c = Card::badgeCentre;
  // Two circles of this radius side by side span four radii, which makes the heart as wide as its
  // point size.
  const double r = Card::heartPointSize / 4;
  cairo_new_path(cr);
  cairo_move_to(cr, c.x, c.y + 2.2 * r);
  // The left arc runs from its lower left over the top to the centre line, where the right arc
  // begins and mirrors it. Cairo adds the line from the tip to the first arc, and closing the path
  // adds the other side. With a size of 40, r is 10: the tip is 22 below the centre and the notch
  // 4 above it.
  cairo_arc(cr, c.x - r, c.y - 0.4 * r, r, 0.75 * std::numbers::pi, 2 * std::numbers::pi);
  cairo_arc(cr, c.x + r, c.y - 0.4 * r, r, std::numbers::pi, 2.25 * std::numbers::pi);
  cairo_close_path(cr);
  setColor(cr, Card::heart);
  cairo_fill(cr);
}

}  // namespace orvane
