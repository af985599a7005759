/*
 * Lays out the welcome tour in a fixed 800 by 720 view, turns the model's state into a description
 * of what to show, and sends clicks and keys back to the model. The model's observer asks for a
 * redraw, and draw() stores a fresh description and, while the animation runs, books the next
 * frame. Drawing and hit testing depend on the same test for the play button, so the button cannot
 * be clicked while it is absent.
 */
#include "OrvaneApp/WelcomeView.h"

#include <cmath>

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

// Centres horizontally on the view: a width of 600 starts at x 100.
Rect centred(double y, double width, double height) { return {{(kWidth - width) / 2, y}, {width, height}}; }

}  // namespace

WelcomeView::WelcomeView(std::shared_ptr<WelcomeModel> model, std::function<void()> finish)
    : View(Rect{{0, 0}, {kWidth, kHeight}}), model_(std::move(model)), finish_(std::move(finish)) {
  // The callback holds a bare pointer to this view, so the destructor has to remove it before the
  // model can call it again. The model must not be null.
  observer_ = model_->addObserver([this] { setNeedsDisplay(); });
}

WelcomeView::~WelcomeView() { model_->removeObserver(observer_); }

void WelcomeView::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  setNeedsDisplay();
}

// Works down from the top with a running y, then up from the bottom edge, so the two halves do not
// depend on each other. Text heights are rounded up: the title takes 36 points and the subtitle
// 17, which puts the stage at y 171.
WelcomeView::Layout WelcomeView::layout(bool showsPlayPause) {
  Layout l;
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
  // Two lines of 17 plus 4 make 38, so the minimum of 44 decides here.
  l.slideMessage = centred(y, 550, std::max(44.0, 2 * line(14) + 4));

  // From the bottom: the footer, then the navigation row.
  const double footerHeight = 18;
  const double footerY = kHeight - 14 - footerHeight;
  l.checkbox = {{40, footerY}, {220, footerHeight}};
  l.footnote = {{kWidth - 40 - 280, footerY}, {280, footerHeight}};
  const double rowHeight = 28;
  const double rowY = footerY - 12 - rowHeight;
  l.back = {{40, rowY}, {80, rowHeight}};
  l.primary = {{kWidth - 40 - 110, rowY}, {110, rowHeight}};
  // A dot's clickable square is 17 points. Ten of them with nine gaps of 9 take 251, so the row
  // starts at x 274.5.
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
  return "Slide " + std::to_string(welcome::rawValue(slide) + 1) + " of " +
         std::to_string(welcome::kSlides.size()) + ": " + std::string(welcome::info(slide).title);
}

// On the share slide the text is cut at the last occurrence of the site address, which becomes a
// link run of its own. If the address did not occur, rfind() would give npos, and the whole detail
// would stay in front of the link.
std::vector<ChangelogContent::Run> WelcomeView::message(WelcomeSlide slide) {
  const std::string detail(welcome::info(slide).detail);
  if (slide != WelcomeSlide::share) return {{detail}};
  const size_t at = detail.rfind(welcome::kSiteURL);
  ChangelogContent::Run link{std::string(welcome::kSiteURL)};
  link.link = std::string(welcome::kSiteURL);
  return {{detail.substr(0, at)}, link};
}

bool WelcomeView::showsPlayPause() const { return !reduceMotion_ && model_->slide() != WelcomeSlide::share; }

WelcomeView::Drawing WelcomeView::drawing(WelcomeModel::Date now) const {
  const WelcomeSlide slide = model_->slide();
  const auto& info = welcome::info(slide);
  Drawing d;
  d.demo.slide = slide;
  d.demo.reduceMotion = reduceMotion_;
  // With reduced motion the slide's chosen still frame replaces the running time, so the result no
  // longer depends on now.
  d.demo.elapsed = reduceMotion_ ? info.stillFrame : model_->elapsed(now);
  d.timelinePaused = !model_->isPlaying() || reduceMotion_ || slide == WelcomeSlide::share;
  d.slideTitle = std::string(info.title);
  d.message = message(slide);
  d.backEnabled = slide != WelcomeSlide::extend;
  d.primaryTitle = slide == WelcomeSlide::share ? "Get Started" : "Continue";
  d.selectedDot = welcome::rawValue(slide);
  if (showsPlayPause()) {
    d.playPauseSymbol = model_->isPlaying() ? "pause.fill" : "play.fill";
    d.playPauseLabel = model_->isPlaying() ? "Pause animation" : "Play animation";
  }
  d.dontShowAgain = model_->dontShowAgain();
  return d;
}

void WelcomeView::draw(const Rect&) {
  // The description is refreshed before the check below, so a pause or a change of slide ends the
  // chain of frames at the next draw.
  lastDrawn_ = drawing(std::chrono::system_clock::now());
  // While the timeline runs it asks for the next frame, at most 30 a second.
  if (lastDrawn_->timelinePaused || frameScheduled_) return;
  // Redraws can have other causes too; without this flag each would start another chain of timers.
  frameScheduled_ = true;
  std::weak_ptr<View> weak = weak_from_this();
  platform::DispatchQueue::main().asyncAfter(
      std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(frameInterval)),
      [weak] {
        auto self = std::static_pointer_cast<WelcomeView>(weak.lock());
        if (!self) return;
        // Cleared before the redraw is requested, or the next draw() would book nothing and the
        // animation would stop.
        self->frameScheduled_ = false;
        self->setNeedsDisplay();
      });
}

void WelcomeView::click(platform::Point p) {
  const Layout l = layout(showsPlayPause());
  if (l.playPause && l.playPause->contains(p)) {
    model_->setPlaying(!model_->isPlaying());
  } else if (l.back.contains(p)) {
    model_->back();
  } else if (l.primary.contains(p)) {
    model_->advance(finish_);
  } else if (l.checkbox.contains(p)) {
    model_->setDontShowAgain(!model_->dontShowAgain());
  } else {
    // The squares are 9 points apart, so a point can hit one at most. A dot's index is the slide's
    // value.
    for (size_t i = 0; i < l.dots.size(); ++i) {
      if (l.dots[i].contains(p)) model_->select(static_cast<WelcomeSlide>(i));
    }
  }
}

void WelcomeView::mouseUp(const platform::MouseEvent& event) {
  click(convertPointFrom(event.locationInWindow, nullptr));
}

void WelcomeView::keyDown(const platform::KeyEvent& event) {
  const bool command = (event.modifierFlags & platform::kModifierCommand) != 0;
  if (event.keyCode == kReturnKey && (event.modifierFlags & 0x1E0000) == 0) {
    model_->advance(finish_);
  } else if (event.keyCode == kPeriodKey && command) {
    // Calling an empty std::function throws, hence the check.
    if (finish_) finish_();  // the exit command
  } else {
    View::keyDown(event);
  }
}

}  // namespace orvane
