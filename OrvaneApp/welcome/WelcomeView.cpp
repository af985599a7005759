/*
 * Paints the welcome window around its demonstration stage and turns clicks, keys and screen
 * reader presses into calls on the model. The model's observer asks for a redraw; draw then takes
 * one snapshot of the moment, hands its frame to the stage, paints the rest and starts the ticks,
 * which from then on update the stage alone. All geometry comes from one fixed layout of 800 × 720
 * points, scaled down on the way to the screen and back up for pointer positions. Painting, hit
 * testing and accessibility must therefore use the same layout, including whether it has a play
 * button.
 */
#include "OrvaneApp/welcome/WelcomeView.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeDemoPictures.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Rect;

namespace {

constexpr double kWidth = 800;
constexpr double kHeight = 720;
constexpr uint16_t kReturnKey = 36;
constexpr uint16_t kPeriodKey = 60;

// Line heights of the system font at a size.
constexpr double line(double size) { return std::ceil(size * 1.2); }

// Centred across the full layout width: the stage, 640 wide, starts at (800 - 640) / 2 = 80.
Rect centred(double y, double width, double height) { return {{(kWidth - width) / 2, y}, {width, height}}; }

using Draw = WelcomeDemoDrawing;
using Color = WelcomeDemo::Color;
using welcome_drawing::faded;
using Font = Draw::Font;

// The desktop's colours for the window's own controls.
struct Colors {
  Color background, label, secondary, accent, control;
  static Colors of(bool dark) {
    if (dark)
      return {WelcomeDemo::hex(0x323232),
              {1, 1, 1, 0.85},
              {1, 1, 1, 0.55},
              WelcomeDemo::hex(0x0A84FF),
              {1, 1, 1, 0.16}};
    return {WelcomeDemo::hex(0xECECEC),
            {0, 0, 0, 0.85},
            {0, 0, 0, 0.5},
            WelcomeDemo::hex(0x007AFF),
            {0, 0, 0, 0.08}};
  }
};


// A line of text centred in a rectangle.
void centredText(cairo_t* cr, const Rect& r, std::string_view text, const Font& font, Color color) {
  // The text is measured without a width limit, so it stays on one line, and one wider than the
  // rectangle sticks out equally on both sides.
  const platform::Size size = Draw::measure(text, font);
  Draw::text(cr, {r.midX() - size.width / 2, r.midY() - size.height / 2}, text, font, color);
}

void button(cairo_t* cr, const Rect& r, std::string_view title, Color fill, Color ink) {
  Draw::fillRect(cr, r, fill, 6);
  centredText(cr, r, title, {13}, ink);
}

std::string escaped(std::string_view text) {
  // The length is passed because a string_view need not end in a null byte. GLib allocates the
  // result, so it is copied and then released with g_free.
  char* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

// The message with its link runs in the accent colour, underlined.
std::string messageMarkup(const std::vector<ChangelogContent::Run>& runs, Color accent) {
  std::string out;
  for (const ChangelogContent::Run& run : runs) {
    if (!run.link) {
      // Plain runs are escaped too: a bare < or & in a chord or text would otherwise be read as
      // markup.
      out += escaped(run.text);
      continue;
    }
    // Room for "#", six hex digits and the closing null. The accent's opacity is left out;
    // 0x0A84FF comes out as #0A84FF.
    char colour[8];
    g_snprintf(colour, sizeof colour, "#%02X%02X%02X", unsigned(std::lround(accent.red * 255)),
               unsigned(std::lround(accent.green * 255)), unsigned(std::lround(accent.blue * 255)));
    out += "<span foreground=\"" + std::string(colour) + "\" underline=\"single\">" + escaped(run.text) +
           "</span>";
  }
  return out;
}

// The extra line spacing of the message: 4 points, less when a long text
// in a wide face would otherwise run into the navigation row.
double messageSpacing(const std::vector<ChangelogContent::Run>& runs, const WelcomeView::Layout& l) {
  constexpr double spacing = 4;
  std::string plain;
  for (const ChangelogContent::Run& run : runs) plain += run.text;
  const Font font{14};
  // Measured wrapped to the message's width but without extra spacing, so dividing by the height
  // of a single line gives the number of lines.
  const double height = Draw::measure(plain, font, l.slideMessage.size.width).height;
  const double lines = std::max(1.0, std::round(height / Draw::measure("M", font).height));
  // A single line has no gap to adjust, and the division by lines - 1 below would be by zero.
  if (lines < 2) return spacing;
  const double available = l.back.minY() - 4 - l.slideMessage.minY();
  return std::clamp((available - height) / (lines - 1), 0.0, spacing);
}

}  // namespace

WelcomeView::WelcomeView(std::shared_ptr<WelcomeModel> model, welcome::ChordText chords, std::function<void()> finish)
    : View(Rect{{0, 0}, {kWidth, kHeight}}),
      model_(std::move(model)),
      chords_(std::move(chords)),
      finish_(std::move(finish)) {
  // The stage starts with its unscaled frame; layout() later fits it to the view's real size.
  stage_ = std::make_shared<WelcomeStageView>(layout(false).stage);
  addSubview(stage_);
  // The callback holds a bare pointer to this view, so the destructor has to remove it: the model
  // is shared and can outlive the view.
  observer_ = model_->addObserver([this] { setNeedsDisplay(); });
}

WelcomeView::~WelcomeView() {
  model_->removeObserver(observer_);
  // Several megabytes, kept for the demonstration alone.
  welcome_drawing::releasePictures();
}

double WelcomeView::fit() const {
  const platform::Size size = bounds().size;
  // An empty view counts as unscaled, which keeps unscaled() from dividing by zero.
  if (size.width <= 0 || size.height <= 0) return 1;
  // The tighter side decides, so proportions are kept. A view of 568 × 512 gives min(1, 0.71,
  // 0.711) = 0.71; a larger view stays at 1.
  return std::min({1.0, size.width / kWidth, size.height / kHeight});
}

platform::Point WelcomeView::unscaled(platform::Point point) const {
  const double s = fit();
  return {point.x / s, point.y / s};
}

Rect WelcomeView::scaled(const Rect& rect) const {
  const double s = fit();
  return {{rect.origin.x * s, rect.origin.y * s}, {rect.size.width * s, rect.size.height * s}};
}

// The stage on whole points, which its drawing keeps whole pixels on.
void WelcomeView::layout() {
  const Rect stage = scaled(layout(false).stage);
  // The edges are rounded, not the size, so each edge lies within half a point of its scaled
  // place. At 0.71 the stage runs from 56.8 to 511.2 across, which becomes 57 to 511, a width of
  // 454.
  const double left = std::round(stage.minX()), top = std::round(stage.minY());
  stage_->setFrame({{left, top}, {std::round(stage.maxX()) - left, std::round(stage.maxY()) - top}});
}

void WelcomeView::setDarkAppearance(bool dark) {
  dark_ = dark;
  setNeedsDisplay();
}

void WelcomeView::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  // The redraw is also what starts the ticks again when motion returns, because they stop while it
  // is reduced.
  setNeedsDisplay();
}

WelcomeView::Layout WelcomeView::layout(bool showsPlayPause) {
  Layout l;
  // y runs down the column, each step adding an item's height and the gap below it. The title
  // comes to 89, the subtitle to 132, the stage to 171 and the message to 592. The message ends at
  // 636, 12 points above the navigation row, so added height anywhere here eats into that gap.
  double y = 34;
  l.icon = centred(y, 48, 48);
  y += 48 + 7;
  l.title = centred(y, 600, line(30));
  y += line(30) + 7;
  l.subtitle = centred(y, 600, line(14));
  y += line(14) + 22;
  l.stage = centred(y, WelcomeDemo::tourSize.width, WelcomeDemo::tourSize.height);
  y += WelcomeDemo::tourSize.height + 23;
  l.slideTitle = centred(y, 640, line(23));
  y += line(23) + 10;
  l.slideMessage = centred(y, 550, std::max(44.0, 2 * line(14) + 4));

  // From the bottom: the footer, then the navigation row.
  const double footerHeight = 18;
  // The footer starts at 720 - 14 - 18 = 688 and the row above it at 688 - 12 - 28 = 648, whatever
  // the column above takes up.
  const double footerY = kHeight - 14 - footerHeight;
  l.checkbox = {{40, footerY}, {220, footerHeight}};
  l.footnote = {{kWidth - 40 - 280, footerY}, {280, footerHeight}};
  const double rowHeight = 28;
  const double rowY = footerY - 12 - rowHeight;
  l.back = {{40, rowY}, {80, rowHeight}};
  l.primary = {{kWidth - 40 - 110, rowY}, {110, rowHeight}};
  // Each dot gets a square of 17 points, so it can be hit a little beside its mark. Ten squares
  // and nine gaps of 9 make 251, starting at 274.5. The ten here must agree with the size of the
  // dots array.
  constexpr double dot = 7 + 2 * 5;
  const double dotsWidth = 10 * dot + 9 * 9;
  double x = (kWidth - dotsWidth) / 2;
  for (auto& d : l.dots) {
    d = {{x, rowY + (rowHeight - dot) / 2}, {dot, dot}};
    x += dot + 9;
  }
  if (showsPlayPause) l.playPause = Rect{{kWidth - 22 - 26, 34}, {26, 26}};
  return l;
}

std::string WelcomeView::dotLabel(WelcomeSlide slide) {
  // Raw values count from zero and the label from one: the overview slide has raw value 1 and
  // reads "Slide 2 of 10".
  return "Slide " + std::to_string(welcome::rawValue(slide) + 1) + " of " +
         std::to_string(welcome::kSlides.size()) + ": " + std::string(welcome::info(slide).title);
}

std::vector<ChangelogContent::Run> WelcomeView::message(WelcomeSlide slide) const {
  const std::string detail = welcome::detailText(slide, chords_);
  if (slide != WelcomeSlide::share) return {{detail}};
  // The last occurrence of the address is cut off and added again as a link run. The text has to
  // end with the address, since nothing after it is carried over.
  const size_t at = detail.rfind(welcome::kSiteURL);
  ChangelogContent::Run link{std::string(welcome::kSiteURL)};
  link.link = std::string(welcome::kSiteURL);
  return {{detail.substr(0, at)}, link};
}

bool WelcomeView::showsPlayPause() const { return !reduceMotion_ && model_->slide() != WelcomeSlide::share; }

WelcomeDemo WelcomeView::demo(WelcomeModel::Date now) const {
  WelcomeDemo demo;
  demo.slide = model_->slide();
  demo.reduceMotion = reduceMotion_;
  // Only the overview slide's key cap shows it; the lookup runs every tick.
  if (demo.slide == WelcomeSlide::overview) demo.overviewChord = chords_("canvasOverview:");
  // With motion reduced the clock is not consulted at all: the slide stands at its own still
  // frame, whatever the time.
  demo.elapsed = reduceMotion_ ? welcome::info(demo.slide).stillFrame : model_->elapsed(now);
  return demo;
}

bool WelcomeView::timelinePaused() const {
  return !model_->isPlaying() || reduceMotion_ || model_->slide() == WelcomeSlide::share;
}

WelcomeStageView::Content WelcomeView::stageContent(const WelcomeDemo& demo) const {
  const Colors c = Colors::of(dark_);
  // The window's colours travel with the frame, so a change of appearance reaches the stage even
  // while the demonstration stands still.
  return {Draw::frame(demo), c.background, faded(c.label, 0.18)};
}

WelcomeView::Drawing WelcomeView::drawing(WelcomeModel::Date now) const {
  const WelcomeSlide slide = model_->slide();
  const auto& info = welcome::info(slide);
  Drawing d;
  // The time is passed in, so everything built from one Drawing shows the same moment.
  d.demo = demo(now);
  d.timelinePaused = timelinePaused();
  d.slideTitle = std::string(info.title);
  d.message = message(slide);
  d.backEnabled = slide != WelcomeSlide::extend;
  d.primaryTitle = slide == WelcomeSlide::share ? "Get Started" : "Continue";
  d.selectedDot = welcome::rawValue(slide);
  // Whether the symbol is set also decides the layout: paint, the tool tip and the accessibility
  // list ask for a play button frame only when it is there.
  if (showsPlayPause()) {
    d.playPauseSymbol = model_->isPlaying() ? "pause.fill" : "play.fill";
    d.playPauseLabel = model_->isPlaying() ? "Pause animation" : "Play animation";
  }
  d.dontShowAgain = model_->dontShowAgain();
  return d;
}

void WelcomeView::paint(cairo_t* cr, const Drawing& d) const {
  const Colors c = Colors::of(dark_);
  const Layout l = layout(d.playPauseSymbol.has_value());
  cairo_save(cr);
  Draw::beginText(cr);
  // The stage covers its middle opaque: left transparent there, the
  // window's image gives the toolkit nothing to draw under a frame of the
  // stage but its edges.
  constexpr double edge = WelcomeStageView::cornerRadius + 2;
  // The hole is smaller than the stage by the corner radius and 2 points on each side, so the
  // background still lies behind the rounded corners.
  const Rect covered = l.stage.insetBy(edge, edge);
  // The whole view, whatever it is scaled by: the window has no background
  // of its own under it.
  const double f = fit();
  // The context is already scaled by f, so the bounds are divided by it to reach the view's edges.
  // At 0.71 a view 512 high becomes about 721 layout points, slightly more than the layout's 720.
  const Rect all{{bounds().minX() / f, bounds().minY() / f}, {bounds().size.width / f, bounds().size.height / f}};
  cairo_save(cr);
  // With the even-odd rule the inner rectangle is left out of the fill. The default rule would
  // fill it as well, both rectangles being drawn in the same direction.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(cr);
  cairo_rectangle(cr, all.minX(), all.minY(), all.size.width, all.size.height);
  cairo_rectangle(cr, covered.minX(), covered.minY(), covered.size.width, covered.size.height);
  Draw::setColor(cr, c.background);
  cairo_fill(cr);
  cairo_restore(cr);
  Draw::appIcon(cr, l.icon);
  centredText(cr, l.title, heading, {30, true}, c.label);
  centredText(cr, l.subtitle, subtitle, {14}, c.secondary);

  // The stage draws itself over its shadow.
  Draw::shadow(cr, l.stage, WelcomeStageView::cornerRadius, 10, {0, 5}, 0.18, Draw::Under::opaqueShape);

  centredText(cr, l.slideTitle, d.slideTitle, {23, true}, c.label);
  Draw::markup(cr, l.slideMessage.origin, messageMarkup(d.message, c.accent), {14}, c.secondary,
               l.slideMessage.size.width, Draw::Align::centre, messageSpacing(d.message, l));

  const double backOpacity = d.backEnabled ? 1 : 0.4;
  button(cr, l.back, "Back", faded(c.control, backOpacity), faded(c.label, backOpacity));
  button(cr, l.primary, d.primaryTitle, c.accent, {1, 1, 1, 1});
  for (size_t i = 0; i < l.dots.size(); ++i) {
    // The dot's index is compared with the slide's raw value, so the dots stand in the order of
    // the enumeration.
    const bool shown = static_cast<int>(i) == d.selectedDot;
    Draw::fillCircle(cr, {l.dots[i].midX(), l.dots[i].midY()}, 7,
                     shown ? c.accent : faded(c.secondary, 0.25));
  }

  const Rect box{{l.checkbox.minX(), l.checkbox.midY() - 7}, {14, 14}};
  if (d.dontShowAgain) {
    Draw::fillRect(cr, box, c.accent, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, box.minX() + 3.5, box.midY());
    cairo_line_to(cr, box.minX() + 6, box.maxY() - 3.5);
    cairo_line_to(cr, box.maxX() - 3, box.minY() + 3.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  } else {
    Draw::fillRect(cr, box, c.control, 3);
  }
  const Font small{12};
  Draw::text(cr, {box.maxX() + 6, l.checkbox.midY() - Draw::measure(checkboxTitle, small).height / 2},
             checkboxTitle, small, c.label);
  const Font note{11};
  // Measured first because the note ends at the right edge of its frame, in line with the primary
  // button above.
  const platform::Size noteSize = Draw::measure(footnote, note);
  Draw::text(cr, {l.footnote.maxX() - noteSize.width, l.footnote.midY() - noteSize.height / 2}, footnote,
             note, c.secondary);

  if (l.playPause) {
    // The symbol at 11 points in the middle of its frame.
    const Rect glyph{{l.playPause->midX() - 5.5, l.playPause->midY() - 5.5}, {11, 11}};
    // Two bars of 3.5 in a glyph 11 wide leave a gap of 4 between them; any other symbol is
    // painted as the play triangle.
    if (d.playPauseSymbol == "pause.fill") {
      Draw::fillRect(cr, {glyph.origin, {3.5, 11}}, c.secondary, 1);
      Draw::fillRect(cr, {{glyph.maxX() - 3.5, glyph.minY()}, {3.5, 11}}, c.secondary, 1);
    } else {
      cairo_new_path(cr);
      cairo_move_to(cr, glyph.minX() + 1, glyph.minY());
      cairo_line_to(cr, glyph.maxX(), glyph.midY());
      cairo_line_to(cr, glyph.minX() + 1, glyph.maxY());
      cairo_close_path(cr);
      Draw::setColor(cr, c.secondary);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

void WelcomeView::draw(const Rect&) {
  // Kept as a member and used for the stage, the painting and the decision to tick, so these agree
  // even if the clock moves on meanwhile.
  lastDrawn_ = drawing(model_->now());
  // The stage, drawn after this view in the same pass, shows the same moment.
  showOnStage(stageContent(lastDrawn_->demo));
  // Without a current context nothing is painted, but the stage's content and the ticks are still
  // brought up to date.
  if (cairo_t* cr = platform::GraphicsContext::current()) {
    cairo_save(cr);
    cairo_scale(cr, fit(), fit());
    paint(cr, *lastDrawn_);
    cairo_restore(cr);
  }
  // A new slide, a pause or a new look starts its ticks afresh: a tick
  // waiting out a still stretch of what was shown comes too late for it.
  if (!lastDrawn_->timelinePaused) scheduleTick(1);
}

// While the timeline runs it looks at the demonstration on the grid of 30
// ticks a second, waking only for the ticks whose frame paints otherwise:
// one that differs only where nothing shows (a pointer outside the stage,
// an unseen preview's contents) leaves the stage as it is.
void WelcomeView::scheduleTick(int ticks) {
  // Raising the number makes every callback still waiting a stale one, so repeated draws never
  // leave two chains of ticks running side by side.
  const uint64_t generation = ++tickGeneration_;
  // A weak pointer, so a waiting tick neither keeps a closed view alive nor touches one that is
  // gone.
  std::weak_ptr<View> weak = weak_from_this();
  const auto tick =
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(frameInterval));
  platform::DispatchQueue::main().asyncAfter(ticks * tick, [weak, generation] {
    auto self = std::static_pointer_cast<WelcomeView>(weak.lock());
    if (self && self->tickGeneration_ == generation) self->tick();
  });
}

int WelcomeView::ticksUntilChange(WelcomeDemo demo, const WelcomeDemoFrame& shown, double pixelsPerPoint) {
  const double from = demo.elapsed;
  for (int ticks = 1; ticks < kTicksLookedAhead; ++ticks) {
    // Counted from the start each time rather than added up, so rounding errors do not accumulate.
    // The demonstration is a copy, and the caller's stays as it was.
    demo.elapsed = from + ticks * frameInterval;
    const WelcomeDemoFrame next = Draw::frame(demo);
    // Each later frame is compared with the one shown, not with its predecessor, so small pointer
    // steps add up. At 0.4 device pixels a tick, ticks 1 and 2 are passed over and tick 3, at 1.2,
    // is returned.
    if (Draw::paintsOtherwise(shown, next) && !Draw::onlyThePointerCreeps(shown, next, pixelsPerPoint)) return ticks;
  }
  // Bounds both the frames computed in one go and the wait, 15 / 30 = half a second. A change 20
  // ticks away is reached by a wait of 15 and then one of 5.
  return kTicksLookedAhead;
}

void WelcomeView::tick() {
  // Returning without scheduling ends the chain; the next draw with a running timeline starts a
  // new one.
  if (timelinePaused()) return;
  const WelcomeDemo now = demo(model_->now());
  showOnStage(stageContent(now));
  // The stage's device pixels a point of the demonstration.
  const double pixelsPerPoint = WelcomeDemo::scale(stage_->bounds().size.width) *
                                (window() != nullptr ? window()->backingScaleFactor() : 1);
  // The look ahead starts from the content the stage reports, not from the frame just handed over,
  // since the stage's own content is what a later frame has to differ from.
  scheduleTick(ticksUntilChange(now, stage_->content().frame, pixelsPerPoint));
}

void WelcomeView::showOnStage(WelcomeStageView::Content content) { stage_->show(std::move(content)); }

std::optional<Rect> WelcomeView::linkFrame() const {
  if (model_->slide() != WelcomeSlide::share) return std::nullopt;
  const std::vector<ChangelogContent::Run> runs = message(WelcomeSlide::share);
  std::string before, whole;
  for (const ChangelogContent::Run& run : runs) {
    // The address is the last run, so the width of the text before it is its offset into the line.
    if (!run.link) before += run.text;
    whole += run.text;
  }
  // One line, centred in the text's frame.
  const Font font{14};
  const platform::Size line = Draw::measure(whole, font);
  const Rect text = layout(false).slideMessage;
  // The line is centred about x = 400. If it is 200 wide with 120 before the address, it starts at
  // 300 and the link covers 420 to 500. The font has to match the one paint uses for the message.
  const double start = text.midX() - line.width / 2;
  const double link = Draw::measure(before, font).width;
  return Rect{{start + link, text.minY()}, {line.width - link, line.height}};
}

void WelcomeView::click(platform::Point point) {
  const platform::Point p = unscaled(point);
  // The frames are in layout points, hence the unscaled point. They are taken before any action,
  // so a change of slide during the click does not move them.
  const Layout l = layout(showsPlayPause());
  if (const std::optional<Rect> link = linkFrame(); link && link->contains(p)) {
    platform::Workspace::openURL(std::string(welcome::kSiteURL));
  } else if (l.playPause && l.playPause->contains(p)) {
    model_->setPlaying(!model_->isPlaying());
  } else if (l.back.contains(p)) {
    model_->back();
  } else if (l.primary.contains(p)) {
    // The model receives the closing callback with the step, because on the last slide this same
    // button finishes the tour.
    model_->advance(finish_);
  } else if (l.checkbox.contains(p)) {
    model_->setDontShowAgain(!model_->dontShowAgain());
  } else {
    for (size_t i = 0; i < l.dots.size(); ++i) {
      if (l.dots[i].contains(p)) model_->select(static_cast<WelcomeSlide>(i));
    }
  }
}

std::vector<platform::AccessibilityElement> WelcomeView::accessibilityElements() const {
  using platform::AccessibilityRole;
  const Drawing d = drawing(model_->now());
  const Layout l = layout(d.playPauseSymbol.has_value());
  std::string message;
  for (const ChangelogContent::Run& run : d.message) message += run.text;
  // A screen reader may hold on to an element after the window has closed; its press then finds no
  // view and returns false.
  const std::weak_ptr<const View> weak = weak_from_this();
  // A press on what is still this window's view.
  const auto pressing = [weak](std::function<void(const WelcomeView&)> act) {
    return [weak, act = std::move(act)] {
      // The locked pointer lasts until the action returns, so the view survives a press that
      // closes its own window.
      const auto self = std::static_pointer_cast<const WelcomeView>(weak.lock());
      if (!self) return false;
      act(*self);
      return true;
    };
  };
  std::vector<platform::AccessibilityElement> elements;
  const auto add = [this, &elements](std::string key, platform::AccessibilityProperties properties, Rect frame,
                                     std::function<bool()> press = {}) {
    // Read before press is moved into the element below; afterwards it could no longer tell
    // whether an action was given.
    properties.pressable = press != nullptr;
    elements.push_back({std::move(key), std::move(properties), scaled(frame), std::move(press)});
  };
  add("heading", {.role = AccessibilityRole::heading, .label = std::string(heading)}, l.title);
  add("subtitle", {.role = AccessibilityRole::staticText, .label = std::string(subtitle)}, l.subtitle);
  // The picture is described by the slide's message, which the message element below repeats as
  // text.
  add("stage", {.role = AccessibilityRole::image, .label = message}, l.stage);
  add("slide title", {.role = AccessibilityRole::heading, .label = d.slideTitle}, l.slideTitle);
  add("message", {.role = AccessibilityRole::staticText, .label = message}, l.slideMessage);
  if (const std::optional<Rect> link = linkFrame()) {
    add("link", {.role = AccessibilityRole::link, .label = std::string(welcome::kSiteURL)}, *link,
        pressing([](const WelcomeView&) { platform::Workspace::openURL(std::string(welcome::kSiteURL)); }));
  }
  add("back", {.role = AccessibilityRole::button, .label = "Back", .enabled = d.backEnabled}, l.back,
      pressing([](const WelcomeView& view) { view.model_->back(); }));
  for (size_t i = 0; i < l.dots.size(); ++i) {
    const auto slide = static_cast<WelcomeSlide>(i);
    add("dot " + std::to_string(i),
        {.role = AccessibilityRole::button,
         .label = dotLabel(slide),
         .selected = static_cast<int>(i) == d.selectedDot},
        l.dots[i], pressing([slide](const WelcomeView& view) { view.model_->select(slide); }));
  }
  add("primary", {.role = AccessibilityRole::button, .label = d.primaryTitle}, l.primary,
      pressing([](const WelcomeView& view) { view.model_->advance(view.finish_); }));
  add("dont show again",
      {.role = AccessibilityRole::checkBox, .label = std::string(checkboxTitle), .checked = d.dontShowAgain},
      l.checkbox,
      pressing([](const WelcomeView& view) { view.model_->setDontShowAgain(!view.model_->dontShowAgain()); }));
  add("footnote", {.role = AccessibilityRole::staticText, .label = std::string(footnote)}, l.footnote);
  if (l.playPause) {
    add("play pause",
        {.role = AccessibilityRole::button, .label = d.playPauseLabel, .help = d.playPauseLabel}, *l.playPause,
        pressing([](const WelcomeView& view) { view.model_->setPlaying(!view.model_->isPlaying()); }));
  }
  return elements;
}

std::string WelcomeView::toolTipAt(platform::Point point) const {
  const Drawing d = drawing(model_->now());
  const Layout l = layout(d.playPauseSymbol.has_value());
  // The point is in the view's own scaled coordinates. An empty string is returned everywhere but
  // over the button.
  return l.playPause && l.playPause->contains(unscaled(point)) ? d.playPauseLabel : std::string();
}

void WelcomeView::mouseUp(const platform::MouseEvent& event) {
  // Controls act when the button is released, at the place of the release. The event's window
  // position is converted to this flipped view first.
  click(convertPointFrom(event.locationInWindow, nullptr));
}

void WelcomeView::keyDown(const platform::KeyEvent& event) {
  const bool command = (event.modifierFlags & platform::kModifierCommand) != 0;
  // Return counts only when none of the modifier bits in the mask is set; otherwise it goes on to
  // the base class below.
  if (event.keyCode == kReturnKey && (event.modifierFlags & 0x1E0000) == 0) {
    model_->advance(finish_);
  } else if (event.keyCode == kPeriodKey && command) {
    // The callback may be empty, and calling an empty std::function throws.
    if (finish_) finish_();  // the exit command
  } else {
    View::keyDown(event);
  }
}

}  // namespace orvane
