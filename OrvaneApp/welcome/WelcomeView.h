// The welcome window's content: header, the demonstration stage in a
// rounded frame, the slide's title and text, the navigation row (Back,
// one dot per slide, Continue or Get Started), the footer with
// "Don’t show this next time", and a play/pause button at the top right.
// It keeps no state of its own: everything comes from the model and the
// reduce-motion setting. Laid out top-down in an 800 × 720 flipped view;
// a smaller view shows all of it scaled down, as on a screen with too few
// points for the window (a small one, or one at a large desktop scale).
// The stage is a subview: while the timeline runs, a tick redraws it alone,
// and only when the demonstration's frame differs from the one it shows;
// the main loop wakes only for those ticks (and twice a second at least).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/welcome/ChangelogContent.h"
#include "OrvaneApp/welcome/WelcomeDemo.h"
#include "OrvaneApp/welcome/WelcomeModel.h"
#include "OrvaneApp/welcome/WelcomeStageView.h"
#include "platform/appkit/View.h"
#include "platform/foundation/AllocatorBounds.h"

typedef struct _cairo cairo_t;

namespace orvane {

class WelcomeView : public platform::View {
 public:
  static constexpr std::string_view heading = "Welcome to Orvane";
  static constexpr std::string_view subtitle = "Arrange your work. Find it where you left it.";
  static constexpr std::string_view checkboxTitle = "Don\u2019t show this next time";
  static constexpr std::string_view footnote = "Always available in Help \u2192 Welcome to Orvane.";
  static constexpr double frameInterval = 1.0 / 30;
  static constexpr int kTicksLookedAhead = 15;

  struct Layout {
    platform::Rect icon, title, subtitle, stage, slideTitle, slideMessage;
    platform::Rect back, primary, checkbox, footnote;
    std::array<platform::Rect, 10> dots;  // each with its 5-point margin
    std::optional<platform::Rect> playPause;
  };

  // What one frame shows.
  struct Drawing {
    WelcomeDemo demo;
    bool timelinePaused = false;
    std::string slideTitle;
    std::vector<ChangelogContent::Run> message;  // the address is a link on the share slide
    bool backEnabled = false;
    std::string primaryTitle;
    int selectedDot = 0;
    std::optional<std::string> playPauseSymbol;  // none: no button
    std::string playPauseLabel;
    bool dontShowAgain = false;
  };

  WelcomeView(std::shared_ptr<WelcomeModel> model, welcome::ChordText chords, std::function<void()> finish);
  ~WelcomeView() override;
  bool isFlipped() const override { return true; }

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduce);
  // The window's own controls follow the desktop's appearance; the
  // demonstration is always dark.
  bool darkAppearance() const { return dark_; }
  void setDarkAppearance(bool dark);

  static Layout layout(bool showsPlayPause);
  // How much the view is scaled down to show the whole layout: 1 at its
  // own size or larger.
  double fit() const;
  Drawing drawing(WelcomeModel::Date now) const;
  WelcomeStageView& stage() { return *stage_; }
  static std::string dotLabel(WelcomeSlide slide);
  // The message, with the chords of its commands written in and the site
  // address as a link on the share slide.
  std::vector<ChangelogContent::Run> message(WelcomeSlide slide) const;

  // Where the site address lies in the share slide's text; none on the
  // other slides.
  std::optional<platform::Rect> linkFrame() const;

  void mouseUp(const platform::MouseEvent& event) override;
  std::string toolTipAt(platform::Point point) const override;
  void keyDown(const platform::KeyEvent& event) override;
  // What a screen reader finds: the headings and texts, the slide's
  // demonstration as a picture named by its text, the buttons, the slide
  // dots, the checkbox and the site address, each pressed as it is clicked.
  std::vector<platform::AccessibilityElement> accessibilityElements() const override;
  bool acceptsFirstResponder() const override { return true; }
  void draw(const platform::Rect& dirty) override;
  void layout() override;
  const std::optional<Drawing>& lastDrawn() const { return lastDrawn_; }

 private:
  bool showsPlayPause() const;
  WelcomeDemo demo(WelcomeModel::Date now) const;
  bool timelinePaused() const;
  WelcomeStageView::Content stageContent(const WelcomeDemo& demo) const;
  void paint(cairo_t* cr, const Drawing& d) const;
  void scheduleTick(int ticks);
  // Ticks from `demo` to the first whose frame paints otherwise than
  // `shown`, looking a few ticks ahead at most. A pointer that has crept
  // less than a device pixel (at `pixelsPerPoint`) waits for the next.
  static int ticksUntilChange(WelcomeDemo demo, const WelcomeDemoFrame& shown, double pixelsPerPoint);
  void tick();
  void showOnStage(WelcomeStageView::Content content);
  void click(platform::Point point);
  // A point of the view in the layout's points, and back.
  platform::Point unscaled(platform::Point point) const;
  platform::Rect scaled(const platform::Rect& rect) const;

  std::shared_ptr<WelcomeModel> model_;
  welcome::ChordText chords_;
  std::function<void()> finish_;
  bool reduceMotion_ = false;
  bool dark_ = false;
  uint64_t observer_ = 0;
  std::shared_ptr<WelcomeStageView> stage_;
  // Of the tick that counts; a tick scheduled before a later one does nothing.
  uint64_t tickGeneration_ = 0;
  std::optional<Drawing> lastDrawn_;
  // The stage's changed part, up to all of it 30 times a second.
  platform::FrameBlocksKept framesKept_;
};

}  // namespace orvane
