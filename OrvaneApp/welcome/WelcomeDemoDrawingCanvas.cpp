// The demonstration's terminal window: title bar with the navigator, the
// workspace rail, and the panned row of terminal columns.
#include <cairo.h>
#include <fmt/format.h>

#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeDemoPictures.h"
#include "OrvaneApp/welcome/WelcomeDemoSamples.h"

namespace orvane {

using namespace welcome_drawing;
using Scene = WelcomeCanvasScene;

namespace {

// A chevron pointing right, centred at `centre`, about 11 points tall.
void chevron(cairo_t* cr, Point centre, Color color) {
  cairo_new_path(cr);
  cairo_move_to(cr, centre.x - 2.5, centre.y - 5);
  cairo_line_to(cr, centre.x + 2.5, centre.y);
  cairo_line_to(cr, centre.x - 2.5, centre.y + 5);
  WelcomeDemoDrawing::setColor(cr, color);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// One caret of the rail, 26 × 26 at `origin`.
void railCaret(cairo_t* cr, Point origin, bool active, std::optional<Color> color) {
  const Rect frame{origin, {26, 26}};
  if (active) WelcomeDemoDrawing::fillRect(cr, frame, Palette::control, 6);
  chevron(cr, {frame.midX(), frame.midY()}, color.value_or(Color{1, 1, 1, active ? 0.92 : 0.45}));
}

// A title cut in the middle to fit `width`.
std::string fitted(std::string_view title, const WelcomeDemoDrawing::Font& font, double width) {
  std::string shown(title);
  if (WelcomeDemoDrawing::measure(shown, font).width <= width) return shown;
  size_t keep = title.size();
  while (keep > 1) {
    --keep;
    const size_t head = (keep + 1) / 2, tail = keep / 2;
    shown = std::string(title.substr(0, head)) + "\u2026" + std::string(title.substr(title.size() - tail));
    if (WelcomeDemoDrawing::measure(shown, font).width <= width) return shown;
  }
  return "\u2026";
}


// Where the navigator's track starts in the title bar.
constexpr Point kTrackOrigin{Metrics::trackX, (Metrics::barHeight - Metrics::trackHeight) / 2};

// A label of the navigator laid out in its track: its title fitted to its
// room, and where its content starts.
struct PlacedLabel {
  WelcomeDemoDrawing::Font font;
  std::string title;
  Size size;
  double start = 0;
  Rect bounds;  // the divider, the dot and the title, with room for the glyphs' ink
};

PlacedLabel placeLabel(const Scene::Label& label) {
  PlacedLabel placed;
  const double width = std::max(label.right - label.left, 0.0);
  placed.font = {12, label.active};
  const double room = std::max(width - 16 - (label.dot ? 11 : 0), 0.0);
  placed.title = fitted(label.title, placed.font, room);
  placed.size = WelcomeDemoDrawing::measure(placed.title, placed.font);
  const double content = placed.size.width + (label.dot ? 11 : 0);
  placed.start = label.left + (width - content) / 2;
  placed.bounds = Rect{{label.left, 0}, {width + 1, Metrics::trackHeight}}
                      .unionWith({{placed.start, 0}, {content, Metrics::trackHeight}})
                      .insetBy(-4, -4);
  return placed;
}

}  // namespace

Rect WelcomeDemoDrawing::navigatorLabelBounds(const Scene::Label& label) {
  return placeLabel(label).bounds.offsetBy(kTrackOrigin.x, kTrackOrigin.y);
}

Rect WelcomeDemoDrawing::navigatorTrack() { return {kTrackOrigin, {Scene::trackWidth, Metrics::trackHeight}}; }

void WelcomeDemoDrawing::navigator(cairo_t* cr, const Scene::Navigator& nav) {
  cairo_save(cr);
  cairo_translate(cr, kTrackOrigin.x, kTrackOrigin.y);
  fillRect(cr, {{0, 0}, {Scene::trackWidth, Metrics::trackHeight}}, Palette::track, Metrics::radius);
  fillRect(cr, {{nav.viewportX, 0}, {nav.viewportWidth, Metrics::trackHeight}}, Palette::raised, Metrics::radius);
  for (const Scene::Label& label : nav.labels) {
    const PlacedLabel placed = placeLabel(label);
    withOpacity(cr, label.opacity, placed.bounds, [&] {
      if (label.divider) fillRect(cr, {{label.left, 7}, {1, Metrics::trackHeight - 14}}, {1, 1, 1, 0.18});
      double x = placed.start;
      if (label.dot) {
        fillCircle(cr, {x + 3, Metrics::trackHeight / 2}, 6, Palette::blue);
        x += 11;
      }
      text(cr, {x, (Metrics::trackHeight - placed.size.height) / 2}, placed.title, placed.font,
           {1, 1, 1, label.active ? 0.95 : 0.6});
    });
  }
  cairo_restore(cr);
}

void WelcomeDemoDrawing::rail(cairo_t* cr, const std::vector<Scene::Caret>& carets, double height,
                              std::optional<Color> caretColor, int count, std::optional<Color> countColor) {
  double y = Metrics::barHeight + 2;
  for (size_t i = 0; i < carets.size(); ++i) {
    railCaret(cr, {8, y}, carets[i].active, i == 0 ? caretColor : std::nullopt);
    y += 26 + 4;
  }
  if (count < 1) return;
  const Rect badge{{8, height - 12 - 26}, {26, 26}};
  fillRect(cr, badge, countColor ? faded(*countColor, 0.22) : Color{1, 1, 1, 0.14}, 6);
  const std::string label = std::to_string(count);
  const Font font{11, true};
  const Size size = measure(label, font);
  text(cr, {badge.midX() - size.width / 2, badge.midY() - size.height / 2}, label, font,
       countColor.value_or(Color{1, 1, 1, 0.85}));
}

void WelcomeDemoDrawing::terminalLines(cairo_t* cr, const Rect& frame,
                                       const std::vector<WelcomeTerminalsScene::Line>& lines) {
  ClipTo clip(cr, frame, 0);
  double y = frame.minY() + Metrics::padding.height;
  for (const WelcomeTerminalsScene::Line& line : lines) {
    // A part of the stage redrawn as a terminal prints holds a few lines.
    if (!outsideClip(cr, {{frame.minX(), y}, {frame.size.width, monoLineHeight()}})) {
      double x = frame.minX() + Metrics::padding.width;
      for (const WelcomeTerminalsScene::Run& run : line.runs)
        x += text(cr, {x, y}, run.text, monoFont(), run.color).width;
      if (line.cursor) blockCursor(cr, {x, y}, monoLineHeight());
    }
    y += monoLineHeight() + Metrics::lineSpacing;
  }
}

void WelcomeDemoDrawing::sshTerminal(cairo_t* cr, const WelcomeSshScene::Frame& f, const Rect& pane) {
  double y = pane.origin.y + Metrics::padding.height;
  const std::string localPrompt = WelcomeDemo::promptText("website", "");
  for (const WelcomeSshScene::Line& line : f.lines) {
    if (outsideClip(cr, {{pane.minX(), y}, {pane.size.width, monoLineHeight()}})) {
      y += monoLineHeight() + Metrics::lineSpacing;
      continue;
    }
    double x = pane.origin.x + Metrics::padding.width;
    if (!line.remote && line.text.starts_with(localPrompt)) {
      // The local prompt's folder in its own colour.
      x += text(cr, {x, y}, "website", monoFont(), Palette::directory).width;
      x += text(cr, {x, y}, line.text.substr(7), monoFont(), Palette::text).width;
    } else {
      if (!line.prompt.empty())
        x += text(cr, {x, y}, line.prompt, monoFont(), line.remote ? Palette::green : Palette::text).width;
      x += text(cr, {x, y}, line.text, monoFont(), Palette::text).width;
    }
    if (line.cursor) blockCursor(cr, {x, y}, monoLineHeight());
    y += monoLineHeight() + Metrics::lineSpacing;
  }
}

void WelcomeDemoDrawing::columnContent(cairo_t* cr, const WelcomeDemoFrame& frame,
                                       const WelcomeDemoFrame::Column& column, const Rect& pane) {
  const Scene::ColumnContent& content = column.content;
  switch (content.kind) {
    case Scene::Content::sample:
      terminal(cr, pane, content.sample, content.building);
      return;
    case Scene::Content::sql:
      terminalLines(cr, pane, WelcomeTerminalsScene::sqlTerminal(pane.size.width, cellWidth()));
      return;
    case Scene::Content::linked:
      if (frame.links) linkedTerminal(cr, *frame.links, pane);
      return;
    case Scene::Content::agent:
      terminalLines(cr, pane, column.lines);
      return;
    case Scene::Content::build:
      terminalLines(cr, pane, column.lines);
      withOpacity(cr, column.borderOpacity, pane,
                  [&] { strokeInside(cr, pane, Metrics::radius, 2, Palette::blue); });
      return;
    case Scene::Content::ssh:
      if (frame.ssh) sshTerminal(cr, *frame.ssh, pane);
      return;
  }
}

namespace {

// The name of a row of columns that draws the same wherever it is panned
// to, for its picture; none for a row with a column that fades or whose
// content moves.
std::optional<std::string> stillRow(const std::vector<WelcomeDemoFrame::Column>& columns) {
  std::string key = "panned columns";
  for (const WelcomeDemoFrame::Column& column : columns) {
    const Scene::ColumnContent& content = column.content;
    if (column.opacity < 1 || (content.kind != Scene::Content::sample && content.kind != Scene::Content::sql)) {
      return std::nullopt;
    }
    key += fmt::format(" {}:{}:{}:{}", static_cast<int>(content.kind), content.sample, content.building,
                       column.column.width);
  }
  return key;
}

// The device pixels the terminal area covers whole.
DeviceBox wholeAreaPixels(cairo_t* cr) {
  double x0 = Metrics::area.minX(), y0 = Metrics::area.minY(), x1 = Metrics::area.maxX(), y1 = Metrics::area.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  return {std::ceil(x0), std::ceil(y0), std::floor(x1), std::floor(y1)};
}

}  // namespace

void WelcomeDemoDrawing::columns(cairo_t* cr, const WelcomeDemoFrame& frame, double pan) {
  // A pane paints inside itself alone: one the clip leaves out is not laid
  // out, as at the pixels along the area's edge drawn apart.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const Rect reach{{x0, y0}, {x1 - x0, y1 - y0}};
  double x = Metrics::area.minX() - pan;
  for (const WelcomeDemoFrame::Column& column : frame.window->columns) {
    const Rect pane{{x, Metrics::area.minY()}, {column.column.width, Metrics::area.size.height}};
    x += column.column.width + Metrics::gap;
    if (reach.intersection(pane).isEmpty()) continue;
    withOpacity(cr, column.opacity, pane, [&] {
      ClipTo clip(cr, pane, Metrics::radius);
      fillRect(cr, pane, Palette::terminal);
      columnContent(cr, frame, column, pane);
    });
  }
}

void WelcomeDemoDrawing::pannedColumns(cairo_t* cr, const WelcomeDemoFrame& frame) {
  const WelcomeDemoFrame::TerminalWindow& window = *frame.window;
  double perPoint = 1, unused = 0, deviceScale = 1;
  cairo_user_to_device_distance(cr, &perPoint, &unused);
  cairo_surface_get_device_scale(cairo_get_target(cr), &deviceScale, &unused);
  const double shift = window.pan * perPoint;
  const std::optional<std::string> row = stillRow(window.columns);
  // On a window at twice the scale, text laid out for a picture's pixels
  // lands elsewhere than in a drawing through the window's scale.
  if (!row || deviceScale != 1 || perPoint <= 0 || std::abs(shift - std::round(shift)) < 1e-6) {
    return columns(cr, frame, window.pan);
  }
  // Moving, the row lands on whole pixels, as painted once in a picture:
  // less than half a pixel from where it is, every pixel as the columns
  // drawn straight there paint it.
  const double pixels = std::round(shift);
  // The area's edge pixels that it covers in part take the columns drawn
  // straight: a picture's pixel blended in part would come out a step of
  // 255 apart.
  const DeviceBox outside = deviceBoxOf(cr, Metrics::area), inside = wholeAreaPixels(cr);
  const auto straight = [&](double x0, double y0, double x1, double y1) {
    if (x0 >= x1 || y0 >= y1) return;
    cairo_save(cr);
    clipToDevice(cr, x0, y0, x1, y1);
    columns(cr, frame, pixels / perPoint);
    cairo_restore(cr);
  };
  straight(outside.x0, outside.y0, outside.x1, inside.y0);
  straight(outside.x0, inside.y1, outside.x1, outside.y1);
  straight(outside.x0, inside.y0, inside.x0, inside.y1);
  straight(inside.x1, inside.y0, outside.x1, inside.y1);
  cairo_save(cr);
  clipToDevice(cr, inside.x0, inside.y0, inside.x1, inside.y1);
  cairo_translate(cr, Metrics::area.minX(), Metrics::area.minY());
  cairo_matrix_t at;
  cairo_get_matrix(cr, &at);
  // Whole pixels from the row's place unpanned, so that every moment of
  // the pan shows the one picture.
  at.x0 -= pixels;
  cairo_set_matrix(cr, &at);
  double width = -Metrics::gap;
  for (const WelcomeDemoFrame::Column& column : window.columns) width += column.column.width + Metrics::gap;
  const Size size{std::max(width, 0.0), Metrics::area.size.height};
  drawPicture(cr, *row, size, at, [&](cairo_t* picture) {
    fillRect(picture, {{0, 0}, size}, Palette::chrome);
    cairo_translate(picture, -Metrics::area.minX(), -Metrics::area.minY());
    columns(picture, frame, 0);
  });
  cairo_restore(cr);
}

void WelcomeDemoDrawing::terminalWindow(cairo_t* cr, const WelcomeDemoFrame& frame) {
  if (!frame.window) return;
  const WelcomeDemoFrame::TerminalWindow& window = *frame.window;
  // On the stage's background, which is its own.
  windowButtons(cr, Metrics::barHeight / 2);
  navigator(cr, window.chrome.navigator);
  rail(cr, window.chrome.carets, WelcomeDemo::stage.height, std::nullopt, 0, std::nullopt);

  if (!window.overview) {
    cairo_save(cr);
    cairo_rectangle(cr, Metrics::area.minX(), Metrics::area.minY(), Metrics::area.size.width,
                    Metrics::area.size.height);
    cairo_clip(cr);
    pannedColumns(cr, frame);
    cairo_restore(cr);
  } else {
    overviewLayer(cr, *window.overview);
  }
  // The cover stays inside the pane it dims.
  if (frame.ssh)
    withOpacity(cr, frame.ssh->coverOpacity, Metrics::area, [&] { uploadCover(cr, *frame.ssh); });
}

}  // namespace orvane
