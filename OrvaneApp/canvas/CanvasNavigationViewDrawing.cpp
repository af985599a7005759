// The navigator's drawing: the labels-style track with its viewport thumb,
// hover fill, separators, pin mark and boundary handle; the labels over
// it; the line style's thick and thin segments; and the attention marks,
// which are layers so that they can pulse without redrawing the bar.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/LayerDrawing.h"

namespace orvane {

using platform::makeRect;
using platform::Rect;

namespace {

using Color = CanvasNavigationView::Color;

// Sets the source for whatever is painted next. It stays set, so a caller that paints after
// another helper has to set its own colour again.
void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]); }

// Replaces the alpha rather than scaling it: a tint of alpha 0.5 taken to 0.45 ends at 0.45, not
// 0.225.
Color withAlpha(Color c, double alpha) {
  c[3] = alpha;
  return c;
}

// Drops any path left over on the context before adding its own, so it can be called between other
// drawing. The fill uses whichever fill rule is current and consumes the path.
void fillRounded(cairo_t* cr, Rect r, double radius, const Color& color) {
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, r, radius);
  setColor(cr, color);
  cairo_fill(cr);
}

// A clip can only shrink the one already in force, so callers put this between cairo_save and
// cairo_restore to get the wider clip back.
void clipRect(cairo_t* cr, Rect r) {
  cairo_new_path(cr);
  cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
  cairo_clip(cr);
}

// Halves away from zero, as the layout's whole points are taken.
double nearest(double x) { return std::round(x); }

// One panel asking is enough to mark the whole column. Only the presence of a value counts, so an
// empty message still marks it, and a column without panels is never marked.
bool needsAttention(const TerminalCanvasView::NavigationColumn& column) {
  return std::any_of(column.panels.begin(), column.panels.end(),
                     [](const CanvasPanelView* p) { return p->terminal().navigatorAttention().has_value(); });
}

// The system font at 13 points, centred, cut in the middle.
struct LabelText {
  // Holds the one reference that creating the layout gave, released in the destructor. Copying is
  // deleted because a second owner would release it twice.
  PangoLayout* layout;
  explicit LabelText(cairo_t* cr, const std::string& text) : layout(pango_cairo_create_layout(cr)) {
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    // An absolute size is in device units, so the label does not grow with the font resolution as
    // a size in typographic points would. Pango counts in fractions of a unit, hence the
    // PANGO_SCALE.
    pango_font_description_set_absolute_size(font, CanvasNavigationView::kLabelFontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // The layout took its own copy of the description in the line above, so this one has to be
    // freed here.
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
  }
  ~LabelText() { g_object_unref(layout); }
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;

  // The natural width of the text, but only until draw() sets a layout width; after that it would
  // be the width of the cut text. Measure first, then draw.
  double width() const {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return logical.width;
  }
  // Taken from the font's metrics and not from the text, so titles with and without descenders sit
  // on the same line. The sum is in Pango units and is rounded up after scaling: 15.3 becomes 16.
  double lineHeight() const {
    PangoContext* context = pango_layout_get_context(layout);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, pango_layout_get_font_description(layout), nullptr);
    const double height =
        double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return std::ceil(height / PANGO_SCALE);
  }
  // The layout width is what turns on the centring and the cut in the middle; without one Pango
  // lays out the full text on one line. The rectangle's height is not enforced, so clipping is up
  // to the caller.
  void draw(cairo_t* cr, Rect rect, const Color& color) {
    pango_layout_set_width(layout, int(rect.size.width * PANGO_SCALE));
    setColor(cr, color);
    cairo_move_to(cr, rect.minX(), rect.minY());
    platform::GraphicsContext::showLayout(cr, layout);
  }
};

}  // namespace

// The terminal that speaks for a column: the one with pane focus, otherwise the first panel's. It
// is null for a column without panels, which both labelAlpha() and the icon lookup must cope with.
CanvasTerminalPane* CanvasNavigationView::paneTerminal(const TerminalCanvasView::NavigationColumn& column) {
  for (CanvasPanelView* panel : column.panels) {
    if (panel->terminal().isPaneFocused()) return &panel->terminal();
  }
  return column.panels.empty() ? nullptr : &column.panels.front()->terminal();
}

// Returns a reference to the one shared reader, so assigning to it replaces the setting for every
// bar in the process. Callers write increasedContrast()(): the first call fetches the reader, the
// second asks it, afresh at each draw.
std::function<bool()>& CanvasNavigationView::increasedContrast() {
  // The desktop's high-contrast setting, as libadwaita follows it; a
  // change of it redraws the bar through the motion policy's listeners.
  static std::function<bool()> read = [] { return platform::DesktopAppearance::isHighContrast(); };
  return read;
}

// The ink that contrasts with the bar: white on a dark one, black on a light one.
Color CanvasNavigationView::labelColor(bool dark, double alpha) {
  return dark ? Color{1, 1, 1, alpha} : Color{0, 0, 0, alpha};
}
Color CanvasNavigationView::accentColor(bool dark) {
  return dark ? Color{0.039, 0.518, 1, 1} : Color{0, 0.478, 1, 1};
}
Color CanvasNavigationView::orangeColor(bool dark) {
  return dark ? Color{1, 0.624, 0.039, 1} : Color{1, 0.584, 0, 1};
}
Color CanvasNavigationView::blueColor(bool dark) { return accentColor(dark); }

// The first condition that holds decides: focus, then attention, then high contrast, then the
// tint, with the label colour standing in for a missing tint. The first number is the alpha of the
// thin part out of view, the second that of the thick part in view. A tint's own alpha is lost, as
// withAlpha() overwrites it when drawing.
CanvasNavigationView::LineTone CanvasNavigationView::lineTone(bool active, bool attention, bool dark,
                                                              bool contrast, std::optional<Color> tint) {
  if (active) return {accentColor(dark), 0.75, 1.0};
  if (attention) return {orangeColor(dark), 0.75, 1.0};
  if (contrast) return {labelColor(dark, 1), 0.8, 1.0};
  const Color color = tint.value_or(labelColor(dark, 1));
  return dark ? LineTone{color, 0.45, 0.85} : LineTone{color, 0.35, 0.75};
}

// Turns a dimming percentage into an opacity, with 25 when none is given. A dimming of 80 would
// leave 0.2, which is lifted to the minimum, or to 0.7 under high contrast, so that labels stay
// readable.
double CanvasNavigationView::inactiveAlpha(std::optional<int> dimming, bool contrast) {
  const double d = std::clamp(dimming.value_or(25), 0, 100);
  return std::max(1 - d / 100, contrast ? 0.7 : kMinimumInactiveAlpha);
}

// Intersects before insetting, so a piece that runs past the bounds still keeps its margin from
// the bounds' edge.
Rect CanvasNavigationView::inset(Rect rect, Rect bounds) {
  return rect.intersection(bounds).insetBy(Tint::activeInset, Tint::activeInset);
}

// A bar whose canvas is gone counts as light.
bool CanvasNavigationView::isDarkBar() const {
  const TerminalCanvasView* c = canvas();
  return c && c->windowChrome().dark;
}

// True when some of the canvas is out of view, so that a thumb has something to tell. Each
// comparison allows half a point, or rounding in the mapping would show a thumb over a canvas that
// fits.
bool CanvasNavigationView::showsViewport(const Columns& columns) const {
  const size_t p = pinnedCount(columns);
  const Rect v = viewportRect(columns);
  const Rect track = trackRect();
  // Without pinned columns the view is compared with both ends of the track.
  if (p == 0) return v.minX() > track.minX() + 0.5 || v.maxX() < track.maxX() - 0.5;
  // Pinned columns come first in the list, so the last of them is at p - 1. If the pinned part in
  // view ends before that column's piece does, the pinned columns themselves are cut.
  if (const auto pinned = pinnedRect(columns);
      pinned && pinned->maxX() < mapped(columns[p - 1].frame, columns).maxX() - 0.5) {
    return true;
  }
  // All columns are pinned and none is cut. This must come before columns[p] is read below.
  if (p >= columns.size()) return false;
  // The unpinned columns scroll on their own, so the view's left end is measured against the first
  // of them instead of the track's start.
  const Rect first = mapped(columns[p].frame, columns);
  return v.minX() > first.minX() + 0.5 || v.maxX() < track.maxX() - 0.5;
}

// Leaves out rectangles without width, so the two passes in drawTrack() get only shapes that cover
// something.
std::vector<Rect> CanvasNavigationView::viewportThumb(const Columns& columns) const {
  std::vector<Rect> out;
  for (const Rect& r : inViewRects(columns)) {
    if (r.size.width > 0) out.push_back(r);
  }
  return out;
}

// Paints the whole bar whatever part is dirty. Only the track or the line is painted here; the
// labels have their own entry, drawLabels(), so that they can lie over the attention marks.
void CanvasNavigationView::draw(const Rect&) {
  if (!canvas() || trackRect().size.width <= 0) return;
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  if (style() == Style::line) {
    drawLine(cr);
    return;
  }
  drawTrack(cr, canvasColumns(), increasedContrast()());
}

// Paints from back to front: track tint, thumb, hover fill, separators, pin mark, boundary handle.
// The order matters because most of these are translucent and each shows through the next.
void CanvasNavigationView::drawTrack(cairo_t* cr, const Columns& columns, bool contrast) {
  const bool dark = isDarkBar();
  const Rect track = trackRect();
  const auto focused = focusedColumnID(columns);
  const bool shows = showsViewport(columns);
  // Stays empty when everything is in view, which leaves the track evenly tinted and makes the
  // thumb pass below paint nothing.
  const std::vector<Rect> thumb = shows ? viewportThumb(columns) : std::vector<Rect>{};
  const Color trackColor = dark && !contrast ? Color{0, 0, 0, WorkspaceCard::darkFillAlpha}
                                             : labelColor(dark, contrast ? Tint::trackContrast : Tint::track);

  // The track is tinted everywhere but inside the thumb.
  cairo_save(cr);
  // The clip to the track comes first because of the even-odd fill that follows: a part of the
  // thumb outside the track would be enclosed only once and so be filled.
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, track, kTrackRadius);
  cairo_clip(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, track, kTrackRadius);
  for (const Rect& r : thumb) platform::GraphicsContext::addRoundedRect(cr, r, kTrackRadius);
  // Under this rule a point inside the track alone is enclosed once and filled, while one inside
  // the track and a thumb is enclosed twice and left bare. That keeps the track's tint from adding
  // up with the thumb's. The restore below brings the former rule back.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColor(cr, trackColor);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_new_path(cr);
  for (const Rect& r : thumb) platform::GraphicsContext::addRoundedRect(cr, r, kTrackRadius);
  setColor(cr, labelColor(dark, contrast ? Tint::viewportContrast : Tint::viewport));
  // The fill keeps the path so the same outline can be stroked. The 2 point line straddles the
  // edge, one point on each side, and the track clip has been lifted by now, so its outer half is
  // not cut off.
  if (contrast && shows) {
    cairo_fill_preserve(cr);
    setColor(cr, labelColor(dark, 1));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }

  // Clips to the track again, so that square separators, hover fills and handles near an end
  // follow its round corners.
  cairo_save(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, track, kTrackRadius);
  cairo_clip(cr);
  // One piece per column at the same index; the separators and the handle below rely on that.
  std::vector<Rect> pieces;
  for (const auto& column : columns) pieces.push_back(mapped(column.frame, columns));
  for (size_t i = 0; i < columns.size(); ++i) {
    // The focused column gets no hover fill, and during a resize no column does, even if the
    // pointer is still recorded over one.
    if (columns[i].id != hoveredColumn_ || columns[i].id == focused || resize_) continue;
    const WorkspaceCard::Fill hover = WorkspaceCard::hoverColor(dark);
    const Color color = hover.ink == WorkspaceCard::Ink::label   ? labelColor(dark, hover.alpha)
                        : hover.ink == WorkspaceCard::Ink::black ? Color{0, 0, 0, hover.alpha}
                                                                 : Color{1, 1, 1, hover.alpha};
    fillRounded(cr, inset(pieces[i], track), kTrackRadius - 2, color);
  }
  setColor(cr, labelColor(dark, contrast ? Tint::separatorContrast : Tint::separator));
  cairo_new_path(cr);
  // Starts at 1, as the first piece has nothing to be separated from. Each line is 1 point wide
  // and centred on the piece's start: a piece at 100 gets 99.5 to 100.5. The height is held at
  // zero because a negative one would draw upwards out of the track.
  for (size_t i = 1; i < pieces.size(); ++i) {
    cairo_rectangle(cr, pieces[i].minX() - 0.5, track.minY() + Tint::separatorInset, 1,
                    std::max(track.size.height - 2 * Tint::separatorInset, 0.0));
  }
  cairo_fill(cr);
  drawPinMark(cr, columns, contrast);
  // A hovered boundary wins; without one, the boundary being dragged keeps its handle even when
  // the pointer has left it.
  const std::optional<CanvasUUID> handle = hoveredBoundary_ ? hoveredBoundary_
                                           : resize_        ? std::optional(resize_->id)
                                                            : std::nullopt;
  for (size_t i = 0; handle && i < columns.size(); ++i) {
    if (columns[i].id != *handle) continue;
    // Centred on the end of the column's piece, so it lies half over the next one. At the track's
    // own edge the clip leaves only the inner half.
    const Rect r =
        makeRect(pieces[i].maxX() - Tint::handleSize.width / 2, track.midY() - Tint::handleSize.height / 2,
                 Tint::handleSize.width, Tint::handleSize.height);
    fillRounded(cr, r, Tint::handleSize.width / 2, labelColor(dark, contrast ? 1.0 : Tint::handle));
  }
  cairo_restore(cr);
}

// Shared by both styles. The radius is half the mark's width, which gives it fully round ends, and
// nothing is painted when pinMarkRect() finds no place for it.
void CanvasNavigationView::drawPinMark(cairo_t* cr, const Columns& columns, bool contrast) const {
  const auto mark = pinMarkRect(columns);
  if (!mark) return;
  fillRounded(cr, *mark, Tint::pinMarkWidth / 2, labelColor(isDarkBar(), contrast ? 1.0 : Tint::pinMark));
}

void CanvasNavigationView::drawLine(cairo_t* cr) {
  // Keeps the canvas alive until the end of the draw, since canvas() only hands out a plain
  // pointer.
  const std::shared_ptr<View> strong = canvas_.lock();
  const TerminalCanvasView* c = canvas();
  if (!c) return;
  const Columns columns = c->navigationColumns();
  const NavigatorLineGeometry geometry = lineGeometry(columns);
  const bool dark = isDarkBar();
  const bool contrast = increasedContrast()();
  const std::optional<Color> tint = c->navigatorLineColor();
  const auto focused = focusedColumnID(columns);
  const Rect track = trackRect();
  const Rect b = bounds();
  for (size_t i = 0; i < columns.size() && i < geometry.segments.size(); ++i) {
    // These columns are drawn by their layers. Painting them here as well would show a steady line
    // through the pulse.
    if (needsAttention(columns[i])) continue;
    const auto seg = geometry.segments[i];
    const auto span = geometry.visibleFor(i);
    const LineTone tone = lineTone(columns[i].id == focused, false, dark, contrast, tint);
    const Rect inView = makeRect(span.minX, b.minY(), span.width(), b.size.height);

    // The thin line first, with the part in view cut out: the bounds and the in-view rectangle
    // together, clipped even-odd, leave only what is outside the view. For a segment from 0 to 100
    // seen up to 60, this paints 60 to 100 and the next block 0 to 60.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), b.size.width, b.size.height);
    cairo_rectangle(cr, inView.minX(), inView.minY(), inView.size.width, inView.size.height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // The clip is already taken, so the rule can go back to normal for the fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fillRounded(cr, makeRect(seg.minX, track.midY() - kLineThinHeight / 2, seg.width(), kLineThinHeight),
                kLineThinHeight / 2, withAlpha(tone.color, tone.off));
    cairo_restore(cr);

    // The bar is drawn at the segment's full length and cut by the clip, so it is round at the
    // column's real ends and square where the view cuts it. A span of zero width clips everything
    // away and leaves the thin line alone.
    cairo_save(cr);
    clipRect(cr, inView);
    fillRounded(cr, makeRect(seg.minX, track.midY() - kLineHeight / 2, seg.width(), kLineHeight),
                kLineHeight / 2, withAlpha(tone.color, tone.on));
    cairo_restore(cr);
  }
  drawPinMark(cr, columns, contrast);
  // The marks are moved with every draw, since scrolling or resizing changes the visible spans
  // without any change in which columns need attention.
  placeLineAttention(columns, geometry);
}

// Below 38 points a title would be little more than an ellipsis, so a sign for the kind of column
// takes its place. At exactly 38 the title is used.
std::string CanvasNavigationView::cellTitle(const TerminalCanvasView::NavigationColumn& column,
                                            double cellWidth) {
  if (cellWidth < 38) return column.preview ? "\u2295" : "\u203A_";
  return column.title;
}

// An emphasised label is fully opaque. Otherwise the terminal's own dimming decides, and a column
// without a terminal falls back on the default of 25, giving 0.75.
double CanvasNavigationView::labelAlpha(const TerminalCanvasView::NavigationColumn& column, bool emphasised,
                                        bool contrast) const {
  if (emphasised) return 1;
  const CanvasTerminalPane* terminal = paneTerminal(column);
  return inactiveAlpha(terminal ? std::optional(terminal->inactiveDimming()) : std::nullopt, contrast);
}

void CanvasNavigationView::drawLabels(cairo_t* cr) const {
  const TerminalCanvasView* c = canvas();
  const Rect track = trackRect();
  if (style() != Style::labels || !c || track.size.width <= 0) return;
  const bool dark = isDarkBar();
  const bool contrast = increasedContrast()();
  const Columns columns = c->navigationColumns();
  const auto focused = focusedColumnID(columns);
  const size_t pinned = pinnedCount(columns);
  const std::vector<Rect> viewportRects = showsViewport(columns) ? inViewRects(columns) : std::vector<Rect>{};
  const auto icons = c->navigationSettings().icons;
  if (icons != CanvasNavigationSettings::Icons::none) {
    // Notes the programs this draw is about to show, so that the watch can tell a later change
    // from what is on screen. With icons off nothing shown depends on a program, and the watch is
    // not woken.
    drawnPrograms_ = programsSeen();
    wakeProgramWatch();
  }

  cairo_save(cr);
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, track, kTrackRadius);
  cairo_clip(cr);
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto& column = columns[i];
    const Rect cell = mapped(column.frame, columns);
    const bool active = column.id == focused;
    LabelText text(cr, cellTitle(column, cell.size.width));
    // Pinned columns are emphasised like the focused one, but only the focused one gets the dot.
    const double alpha = labelAlpha(column, active || i < pinned, contrast);
    const Color color = labelColor(dark, alpha);
    const double lineHeight = text.lineHeight();
    // Six points of margin on each side: a cell of 50 leaves 38 for the text, and one under 12
    // leaves none.
    const Rect textRect = makeRect(cell.minX() + 6, cell.midY() - lineHeight / 2,
                                   std::max(cell.size.width - 12, 0.0), lineHeight);
    // Zero for other columns, so the centring sums below serve cells with and without a dot.
    const double dotSpace = active ? Tint::activeDot + Tint::activeDotGap : 0;
    const auto dot = [&](double x) {
      if (!active) return;
      cairo_new_path(cr);
      cairo_arc(cr, x + Tint::activeDot / 2, cell.midY(), Tint::activeDot / 2, 0, 2 * M_PI);
      setColor(cr, accentColor(dark));
      cairo_fill(cr);
    };
    const std::optional<CellIcon> icon = cellIcon(paneTerminal(column), icons);
    // Dereferences the icon, so it may only be called in the branches that have checked it. The
    // icon takes the label's alpha and dims along with the text.
    const auto drawIconIn = [&](double x, double side) {
      drawIcon(cr, *icon, makeRect(x, cell.midY() - side / 2, side, side), alpha, dark, contrast, viewportRects);
    };

    cairo_save(cr);
    clipRect(cr, cell);
    // Too narrow for a title, the cell shows its icon alone, shrunk to leave 6 points free. At a
    // width of 16 that is at most 10, the smallest icon drawn; a focused cell must also fit its
    // dot, and if that pushes the icon below 10 the dot stands alone.
    if (icon && cell.size.width >= 16 && cell.size.width < 38) {
      const double side = std::min(cell.size.width - 6 - dotSpace, kIconSide - 4);
      if (side < 10) {
        dot(nearest(cell.midX() - Tint::activeDot / 2));
      } else {
        const double x0 = nearest(cell.midX() - (dotSpace + side) / 2);
        dot(x0);
        drawIconIn(x0 + dotSpace, side);
      }
    } else if (icon && cell.size.width >= kIconMinimumWidth) {
      // Dot, icon, a gap of 6 and the title are centred as one group. The title gets its natural
      // width or whatever is left, and is cut in the middle if that is less. Cells between 38
      // points and kIconMinimumWidth skip this and show the title without an icon.
      const double textWidth =
          std::min(std::max(textRect.size.width - dotSpace - kIconSide - 6, 0.0), std::ceil(text.width()));
      const double x0 = nearest(textRect.midX() - (dotSpace + kIconSide + 6 + textWidth) / 2);
      dot(x0);
      drawIconIn(x0 + dotSpace, kIconSide);
      text.draw(cr, makeRect(x0 + dotSpace + kIconSide + 6, textRect.minY(), textWidth, lineHeight), color);
    } else if (active) {
      // The same centring without an icon. With 80 points of room, a dot space of 10 and a title
      // of 40, the group is 50 wide and starts 25 left of the middle.
      const double textWidth =
          std::min(std::max(textRect.size.width - dotSpace, 0.0), std::ceil(text.width()));
      // Under 8 points there is no room for a legible letter, so only the dot is drawn.
      if (textWidth < 8) {
        dot(nearest(cell.midX() - Tint::activeDot / 2));
      } else {
        const double x0 = nearest(textRect.midX() - (dotSpace + textWidth) / 2);
        dot(x0);
        text.draw(cr, makeRect(x0 + dotSpace, textRect.minY(), textWidth, lineHeight), color);
      }
    } else {
      // No group to centre here: the layout centres the text within the rectangle itself.
      text.draw(cr, textRect, color);
    }
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

// The drawing function paints first, so the layers come out on top of it.
void CanvasNavigationView::Overlay::draw(const Rect& dirtyRect) {
  if (drawing) drawing(dirtyRect);
  if (platform::layerPaints(*layer))
    platform::drawLayer(platform::GraphicsContext::current(), *layer, bounds());
  frames_.wake();
}

// Layers are edited directly, so whoever changes them calls this afterwards to have the overlay
// drawn again.
void CanvasNavigationView::Overlay::layerChanged() {
  setNeedsDisplay();
  frames_.wake();
}

// Reuses a column's layer so that its running pulse is not restarted. A new layer is attached at
// once but not yet recorded: the caller must pass it on to replaceAttentionLayers(), or nothing
// would detach it later.
std::shared_ptr<platform::Layer> CanvasNavigationView::attentionLayer(const CanvasUUID& id) {
  if (const auto found = attentionLayers_.find(id); found != attentionLayers_.end()) return found->second;
  auto layer = std::make_shared<platform::Layer>();
  attentionView_->layer->addSublayer(layer);
  return layer;
}

// Takes the full new set. Layers whose column is gone or no longer needs attention are detached
// before the old map, the only record of them here, is overwritten.
void CanvasNavigationView::replaceAttentionLayers(
    std::map<CanvasUUID, std::shared_ptr<platform::Layer>> marks) {
  for (const auto& [id, layer] : attentionLayers_) {
    if (!marks.contains(id)) layer->removeFromSuperlayer();
  }
  attentionLayers_ = std::move(marks);
  attentionView_->layerChanged();
}

// Brings the marks in line with the columns that need attention. In the labels style each mark is
// one fill over the column's piece, and the overlay takes the track's frame and round corners to
// clip it.
void CanvasNavigationView::updateAttentionLayers(const Columns& columns) {
  if (style() == Style::line) {
    updateLineAttention(columns);
    return;
  }
  attentionView_->setFrame(trackRect());
  attentionView_->layer->cornerRadius = kTrackRadius;
  attentionView_->layer->masksToBounds = true;
  const bool animate = AmbientMotion::mayMove(window() ? std::optional(window()->isVisible()) : std::nullopt);
  const Rect track = trackRect();
  std::map<CanvasUUID, std::shared_ptr<platform::Layer>> marks;
  for (const auto& column : columns) {
    if (!needsAttention(column)) continue;
    const std::shared_ptr<platform::Layer> layer = attentionLayer(column.id);
    // Removes the thin and thick parts that the line style may have left on a reused layer. The
    // list is copied first because each removal changes the layer's own.
    for (const auto sub = layer->sublayers(); const auto& s : sub) s->removeFromSuperlayer();
    layer->cornerRadius = 0;
    layer->masksToBounds = false;
    const Rect piece = mapped(column.frame, columns);
    // Layer frames count from the overlay's corner, which here is the track's: with the track at
    // 12, a piece at 212 gets a frame at 200.
    layer->frame = makeRect(piece.minX() - track.minX(), piece.minY() - track.minY(), piece.size.width,
                            piece.size.height);
    layer->backgroundColor = blueColor(isDarkBar());
    pulse(*layer, 0.5, 0.22, !animate);
    marks[column.id] = layer;
  }
  replaceAttentionLayers(std::move(marks));
}

// In the line style the overlay covers the whole bar without clipping, so the marks use the bar's
// own coordinates.
void CanvasNavigationView::updateLineAttention(const Columns& columns) {
  attentionView_->setFrame(bounds());
  attentionView_->layer->cornerRadius = 0;
  attentionView_->layer->masksToBounds = false;
  const bool animate = AmbientMotion::mayMove(window() ? std::optional(window()->isVisible()) : std::nullopt);
  std::map<CanvasUUID, std::shared_ptr<platform::Layer>> marks;
  for (const auto& column : columns) {
    if (!needsAttention(column)) continue;
    const std::shared_ptr<platform::Layer> layer = attentionLayer(column.id);
    // A pair of children means the layer was already built for this style: the first is the thin
    // line, the second the thick one. Anything else is rebuilt.
    if (layer->sublayers().size() != 2) {
      for (const auto sub = layer->sublayers(); const auto& s : sub) s->removeFromSuperlayer();
      layer->addSublayer(std::make_shared<platform::Layer>());
      layer->addSublayer(std::make_shared<platform::Layer>());
    }
    // Pulses the parent, so both parts fade together.
    pulse(*layer, 1.0, 0.45, !animate);
    marks[column.id] = layer;
  }
  replaceAttentionLayers(std::move(marks));
  // Has to follow the replacement, because it looks the layers up in attentionLayers_.
  placeLineAttention(columns, lineGeometry(columns));
}

// Only moves and colours existing marks; it neither creates layers nor touches the pulse, so
// drawLine() can call it at every draw.
void CanvasNavigationView::placeLineAttention(const Columns& columns, const NavigatorLineGeometry& line) {
  if (attentionLayers_.empty() || !canvas()) return;
  const auto focused = focusedColumnID(columns);
  const bool dark = isDarkBar();
  const bool contrast = increasedContrast()();
  const Rect track = trackRect();
  for (size_t i = 0; i < columns.size() && i < line.segments.size(); ++i) {
    const auto found = attentionLayers_.find(columns[i].id);
    // Passes over columns without a mark, and over marks not yet rebuilt with the two parts this
    // style needs.
    if (found == attentionLayers_.end() || found->second->sublayers().size() != 2) continue;
    platform::Layer& layer = *found->second;
    const auto seg = line.segments[i];
    // Focus still outranks attention, so a focused column's mark pulses in the accent colour. No
    // tint is passed since lineTone() never gets that far with attention set.
    const LineTone tone = lineTone(columns[i].id == focused, true, dark, contrast, std::nullopt);
    layer.frame = makeRect(seg.minX, track.minY(), seg.width(), track.size.height);
    // Clears the fill the labels style may have given this layer.
    layer.backgroundColor.reset();
    layer.masksToBounds = false;
    platform::Layer& thin = *layer.sublayers()[0];
    thin.frame = makeRect(0, (track.size.height - kLineThinHeight) / 2, seg.width(), kLineThinHeight);
    thin.cornerRadius = kLineThinHeight / 2;
    thin.backgroundColor = withAlpha(tone.color, tone.off);
    platform::Layer& thick = *layer.sublayers()[1];
    const auto span = line.visibleFor(i);
    // The visible span held within the segment: a segment from 300 to 400 with a view ending at
    // 360 gives a thick part from 0 to 60 in the layer. Without an overlap the width is held at
    // zero.
    const double lo = std::max(span.minX, seg.minX);
    const double hi = std::min(span.maxX, seg.maxX);
    thick.frame = makeRect(lo - seg.minX, 0, std::max(hi - lo, 0.0), track.size.height);
    // Square ends where the view cuts the column.
    thick.cornerRadius = hi - lo >= seg.width() - 0.5 ? kLineHeight / 2 : 0;
    // The thick part lies over the thin one, and both tones possible here have full opacity in
    // view, so the thin line does not show through.
    thick.backgroundColor = withAlpha(tone.color, tone.on);
  }
  attentionView_->layerChanged();
}

}  // namespace orvane
