/*
 * Exercises the ring in three ways: animation descriptions evaluated at chosen media times, the
 * layers and schedule left behind by set() and window events, and alpha values read back from a
 * cairo surface. The ring tests use a fixture that swaps in a test clock and its own motion
 * settings, so time moves by advance() and the policy by two flags. Since the fixture's ring
 * outlives a test's local windows, tests that put it in one take it out before they end.
 */
#include "OrvaneApp/ui/StatusRingView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using Entrance = StatusMark::Entrance;
using platform::Rect;
using Animation = StatusRingView::Animation;

// The ring looks for a schedule by casting its window to AttentionScheduling, so a plain
// platform::Window does not offer one; this one does, with an interval of 60.
struct ScheduledWindow : platform::Window, AttentionScheduling {
  ScheduledWindow() : Window(Rect{{0, 0}, {200, 200}}) {}
  AttentionSchedule schedule{60, 3, 5};
  AttentionSchedule& attentionSchedule() override { return schedule; }
};

// The alpha of each pixel of the ring drawn alone, top-left origin.
std::vector<int> drawnAlpha(StatusRingView& ring) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(surface);
  // The ring is not flipped: y grows up.
  cairo_translate(cr, 0, 16);
  cairo_scale(cr, 1, -1);
  {
    platform::CairoContextSource source(cr);
    platform::GraphicsContext::Scope scope(&source);
    // Without a layout the radii and centres would still be zero, as no window lays the ring out
    // here.
    ring.layout();
    ring.draw(ring.bounds());
  }
  cairo_destroy(cr);
  // Cairo needs pending drawing flushed before its pixels are read directly.
  cairo_surface_flush(surface);
  std::vector<int> alpha;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // ARGB32 is a 32-bit word in the machine's byte order, so the alpha is the last byte on a
      // little-endian machine. Rows are stepped by the stride, which cairo may pad.
      alpha.push_back(data[y * cairo_image_surface_get_stride(surface) + x * 4 + 3]);
    }
  }
  cairo_surface_destroy(surface);
  return alpha;
}

Animation basicOn(std::string keyPath, double from, double to, double duration, double begin = 0) {
  Animation a;
  a.keyPath = std::move(keyPath);
  a.from = from;
  a.to = to;
  a.duration = duration;
  a.beginTime = begin;
  return a;
}

TEST(RingAnimation, GivesValuesOverMediaTime) {
  // The basic variants are copies of this one, which runs from 0 to 1 over the media times 10 to
  // 12 and so gives 0.5 at 11.
  Animation linear = basicOn("opacity", 0, 1, 2, 10);
  Animation easeOut = linear;
  easeOut.timing = Animation::Timing::easeOut;
  Animation easeInOut = linear;
  easeInOut.timing = Animation::Timing::easeInEaseOut;
  Animation forever = linear;
  forever.repeatsForever = true;
  // Copied from forever, so it repeats too, in cycles of 4 seconds: up from 10 to 12, down from 12
  // to 14.
  Animation reversing = forever;
  reversing.autoreverses = true;
  Animation filling = linear;
  filling.fillsBackwards = true;
  Animation shake;
  shake.type = Animation::Type::keyframe;
  shake.keyPath = "transform.translation.x";
  // Five steps of 0.1 seconds, so 0.15 falls midway between -1.5 and 1.5 and gives 0.
  shake.values = {0, -1.5, 1.5, -1, 0.6, 0};
  shake.duration = 0.5;
  const auto [close, pop] = StatusRingView::entranceAnimations(Entrance::closeAndPop, 0);
  // The shake begins 0.35 into each 60-second pass and steps every 0.09, so 100.44 and 220.44 both
  // land on its second key, -1.5.
  const Animation reminder =
      StatusRingView::reminderGroup(StatusRingView::entranceAnimations(Entrance::closeAndShake, 0).second, 60, 100);

  struct Case {
    const char* what;
    const Animation& animation;
    std::string_view path;
    double now;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"before its begin: the model", linear, "opacity", 9.9, std::nullopt},
      {"begins at from", linear, "opacity", 10, 0},
      {"linear halfway", linear, "opacity", 11, 0.5},
      {"another key path", linear, "strokeEnd", 11, std::nullopt},
      {"ended: the model", linear, "opacity", 12, std::nullopt},
      {"ease-out runs ahead", easeOut, "opacity", 10.5, 0.3781},
      {"ease-in-ease-out halfway", easeInOut, "opacity", 11, 0.5},
      {"ease-in-ease-out starts slow", easeInOut, "opacity", 10.5, 0.1291},
      {"repeating restarts at its end", forever, "opacity", 12, 0},
      {"repeating keeps going", forever, "opacity", 1013, 0.5},
      {"reversing at its turn", reversing, "opacity", 12, 1},
      {"reversing on the way back", reversing, "opacity", 12.5, 0.75},
      {"reversing back at from", reversing, "opacity", 14, 0},
      {"filling backwards holds from", filling, "opacity", 3, 0},
      {"keyframes on a key", shake, "transform.translation.x", 0.1, -1.5},
      {"keyframes between keys", shake, "transform.translation.x", 0.15, 0},
      {"keyframes near the end", shake, "transform.translation.x", 0.45, 0.3},
      {"a spring starts at from", pop, "transform.scale", 0.35, 0},
      {"a spring held before its begin", pop, "transform.scale", 0.1, 0},
      {"a spring overshoots", pop, "transform.scale", 0.35 + 0.22, 1.3676},
      {"a spring at rest", pop, "transform.scale", 0.35 + pop.duration - 0.01, 1},
      {"a settled spring: the model", pop, "transform.scale", 0.35 + pop.duration, std::nullopt},
      {"a group before its start", reminder, "transform.translation.x", 99, std::nullopt},
      {"a group's child waits for its begin", reminder, "transform.translation.x", 100.2, std::nullopt},
      {"a group's child", reminder, "transform.translation.x", 100.44, -1.5},
      {"a group repeats its child", reminder, "transform.translation.x", 220.44, -1.5},
      {"a group between repeats", reminder, "transform.translation.x", 130, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> value = c.animation.valueAt(c.path, c.now);
    // Stops the test when just one side has a value, since *c.value below needs one.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_NEAR(*value, *c.value, 0.002);
    }
  }
}

TEST(RingAnimation, AsksForFramesOnlyWhileValuesMove) {
  // The close moves for the first 0.45 seconds of each minute from 100 on, so 100.2 is inside it
  // and 100.5 is past it, with the next move at 160.
  const Animation reminder =
      StatusRingView::reminderGroup(StatusRingView::entranceAnimations(Entrance::closeAndShake, 0).first.value(), 60, 100);
  EXPECT_FALSE(reminder.changesAt(90));
  EXPECT_EQ(reminder.nextChange(90), 100);
  EXPECT_TRUE(reminder.changesAt(100.2));
  EXPECT_FALSE(reminder.changesAt(100.5));
  EXPECT_EQ(reminder.nextChange(100.5), 160);
  EXPECT_EQ(reminder.nextChange(1000.5), 1060);
  // Started at 5: the close ends at 5.45, a moment that no longer counts as moving, and the pop
  // waits until 5.35.
  const auto [close, pop] = StatusRingView::entranceAnimations(Entrance::closeAndPop, 5);
  EXPECT_FALSE(pop.changesAt(5.2));  // held still before its begin
  EXPECT_EQ(pop.nextChange(5.2), 5.35);
  EXPECT_FALSE(close->changesAt(5.45));
  EXPECT_EQ(close->nextChange(6), std::nullopt);
}

// Hooks and clock are process-wide, so the old hooks are saved before the constructor replaces
// them and put back before the members go; the lambdas hold this and must not outlast the fixture.
// Flipping reduce or lowPower tells no one: a ring notices at its next update.
struct Ring : ::testing::Test {
  AmbientMotion::System saved = AmbientMotion::system();
  std::shared_ptr<platform::TestMediaClock> clock = std::make_shared<platform::TestMediaClock>();
  bool reduce = false;
  bool lowPower = false;
  std::shared_ptr<StatusRingView> ring = std::make_shared<StatusRingView>();
  const SidebarColor fg = SidebarColor::labelColor().madeOpaque();

  Ring() {
    AmbientMotion::system().reduceMotion = [this] { return reduce; };
    AmbientMotion::system().lowPowerMode = [this] { return lowPower; };
    AmbientMotion::system().thermalState = [] { return ThermalState::nominal; };
    platform::MediaClock::install(clock);
  }
  ~Ring() override {
    AmbientMotion::system() = saved;
    platform::MediaClock::install(nullptr);
  }
  double now() const { return clock->now(); }
};

TEST_F(Ring, ProgressGlidesWithoutRestartingAndPauseIsANewShape) {
  ring->set(StatusMark(Kind::progress(0.4, false), fg), std::nullopt);
  EXPECT_EQ(ring->arc().strokeEnd, 0.4);
  ring->set(StatusMark(Kind::progress(0.6, false), fg), std::nullopt);
  EXPECT_EQ(ring->arc().strokeEnd, 0.6);
  EXPECT_FALSE(ring->dot().hasAnimation("throb", now()));
  // The fraction stays the same, but pausing changes the shape, so the animations are rebuilt and
  // the dot begins to throb.
  ring->set(StatusMark(Kind::progress(0.6, true), SidebarColor::systemOrange()), std::nullopt);
  EXPECT_TRUE(ring->dot().hasAnimation("throb", now()));
  EXPECT_EQ(ring->track().strokeColor, SidebarColor::systemOrange().withAlphaComponent(0.22));
}

TEST_F(Ring, ASpinIsNeverRestarted) {
  ring->set(StatusMark(Kind::working(), fg), std::nullopt);
  ASSERT_TRUE(ring->arc().hasAnimation("spin", now()));
  const auto first = ring->arc().animations.at("spin");
  EXPECT_EQ(first.to, -6.283185307179586);
  EXPECT_EQ(ring->arc().strokeEnd, 0.25);
  clock->advance(2);
  ring->set(StatusMark(Kind::working(), fg), std::nullopt);
  EXPECT_EQ(ring->arc().animations.at("spin"), first);
}

TEST_F(Ring, FinishingClosesThenPopsOrShakes) {
  ring->set(StatusMark(Kind::working(), fg), std::nullopt);
  // Moves off zero so that the begin times below show they come from the clock.
  clock->advance(10);
  const StatusMark red(Kind::finished(), SidebarColor::systemRed());
  // The entrance is worked out from the mark still on the ring, before set() replaces it.
  ring->set(red, red.entrance(ring->mark()));
  const auto& close = ring->arc().animations.at("close");
  EXPECT_EQ(close.keyPath, "strokeEnd");
  EXPECT_EQ(close.beginTime, 10);
  const auto& shake = ring->dot().animations.at("entrance");
  EXPECT_EQ(shake.values, (std::vector<double>{0, -1.5, 1.5, -1, 0.6, 0}));
  EXPECT_DOUBLE_EQ(shake.beginTime, 10.35);
  EXPECT_FALSE(ring->arc().hasAnimation("spin", now()));

  // A lone pop has no stroke to wait for, so it starts at once and brings no close.
  auto [noClose, pop] = StatusRingView::entranceAnimations(Entrance::pop, 3);
  EXPECT_FALSE(noClose);
  EXPECT_EQ(pop.beginTime, 3);
  EXPECT_TRUE(pop.fillsBackwards);
}

TEST_F(Ring, ReduceMotionFadesWorkAndSkipsEntrances) {
  reduce = true;
  ring->set(StatusMark(Kind::working(), fg), std::nullopt);
  EXPECT_FALSE(ring->arc().hasAnimation("spin", now()));
  ASSERT_TRUE(ring->arc().hasAnimation("fade", now()));
  EXPECT_EQ(ring->arc().animations.at("fade").to, 0.35);
  // The entrance is asked for and still left out: reduced motion vetoes it, and the arc goes
  // straight to its full length.
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemGreen()), Entrance::closeAndPop);
  EXPECT_FALSE(ring->arc().animations.contains("close"));
  EXPECT_FALSE(ring->arc().animations.contains("fade"));
  EXPECT_EQ(ring->arc().strokeEnd, 1);
}

TEST_F(Ring, AFailureRemindsOnTheWindowScheduleUntilItChanges) {
  ScheduledWindow window;
  // The window has to be showing, or the reminder would stay away, as the orderOut() below
  // demonstrates.
  window.orderFront();
  window.contentView()->addSubview(ring);
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemRed()), std::nullopt);
  ASSERT_TRUE(ring->dot().hasAnimation("reminder", now()));
  EXPECT_EQ(ring->reminderSchedule(), &window.schedule);
  EXPECT_EQ(window.schedule.owners(), 1);
  EXPECT_EQ(ring->arc().animations.at("reminder").duration, 60);

  // Red to green keeps the finished shape and has no entrance, so set() takes its short path; the
  // slot comes back through updateRepeating() there.
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemGreen()), std::nullopt);
  EXPECT_FALSE(ring->dot().animations.contains("reminder"));
  EXPECT_EQ(window.schedule.owners(), 0);

  ring->set(StatusMark(Kind::finished(), SidebarColor::systemRed()), std::nullopt);
  EXPECT_EQ(window.schedule.owners(), 1);
  lowPower = true;
  ring->motionMayHaveChanged();
  EXPECT_EQ(window.schedule.owners(), 0);
  lowPower = false;
  ring->motionMayHaveChanged();
  EXPECT_EQ(window.schedule.owners(), 1);
  window.orderOut();
  ring->motionMayHaveChanged();
  EXPECT_EQ(window.schedule.owners(), 0);
  window.orderFront();
  ring->motionMayHaveChanged();
  EXPECT_EQ(window.schedule.owners(), 1);
  // Leaving the window releases the slot through viewDidMoveToWindow(), while the schedule still
  // exists.
  ring->removeFromSuperview();
  EXPECT_EQ(window.schedule.owners(), 0);
}

// The rail's activity list is a panel over the terminal window: its rings
// pulse on the window's grid, and on none once the window is gone.
TEST_F(Ring, ARingInAPanelOverTheWindowRemindsOnTheWindowsSchedule) {
  auto window = std::make_unique<ScheduledWindow>();
  window->orderFront();
  // The panel has no schedule of its own, so the lookup has to go on to its parent.
  platform::Window panel(Rect{{0, 0}, {100, 100}});
  platform::childWindowOrderFront(panel, *window, Rect{{10, 10}, {100, 100}}, false);
  panel.contentView()->addSubview(ring);
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemRed()), std::nullopt);
  EXPECT_TRUE(ring->dot().hasAnimation("reminder", now()));
  EXPECT_EQ(ring->reminderSchedule(), &window->schedule);
  EXPECT_EQ(window->schedule.owners(), 1);

  window.reset();
  // The walk from the panel now reaches no schedule, so the ring drops its pointer without calling
  // release on the destroyed one.
  ring->motionMayHaveChanged();
  EXPECT_FALSE(ring->dot().animations.contains("reminder"));
  EXPECT_EQ(ring->reminderSchedule(), nullptr);
  ring->removeFromSuperview();
  platform::childWindowForget(panel);
}

// Minimizing or ordering out the window stops the ring's motion and
// gives back its reminder's slot, without a word from the motion policy;
// showing it again starts both anew.
TEST_F(Ring, AWindowThatStopsShowingStopsItsRings) {
  ScheduledWindow window;
  window.orderFront();
  auto failed = std::make_shared<StatusRingView>();
  window.contentView()->addSubview(ring);
  window.contentView()->addSubview(failed);
  ring->set(StatusMark(Kind::working(), fg), std::nullopt);
  failed->set(StatusMark(Kind::finished(), SidebarColor::systemRed()), std::nullopt);
  ASSERT_TRUE(ring->arc().hasAnimation("spin", now()));
  ASSERT_EQ(window.schedule.owners(), 1);
  // Each pair is a way to hide the window and its way back. No motionMayHaveChanged() is called:
  // the ring hears of it through viewDidChangeWindowOcclusion().
  for (const auto& [hide, show] : {std::pair{&platform::Window::miniaturize, &platform::Window::deminiaturize},
                                   std::pair{&platform::Window::orderOut, &platform::Window::orderFront}}) {
    (window.*hide)();
    EXPECT_FALSE(ring->arc().animations.contains("spin"));
    EXPECT_EQ(window.schedule.owners(), 0);
    (window.*show)();
    EXPECT_TRUE(ring->arc().hasAnimation("spin", now()));
    EXPECT_EQ(window.schedule.owners(), 1);
  }
  // Before the window's schedule goes.
  failed->removeFromSuperview();
  ring->removeFromSuperview();
}

TEST_F(Ring, AWorkingArcCoversTheQuarterFromTwelveToThree) {
  // Opaque black makes a covered pixel's alpha near 255 and the track's about 56, 0.22 of that,
  // which the limits of 150 and 100 separate.
  ring->set(StatusMark(Kind::working(), SidebarColor::rgba(0, 0, 0)), std::nullopt);
  const std::vector<int> alpha = drawnAlpha(*ring);
  auto at = [&](int x, int y) { return alpha[size_t(y * 16 + x)]; };
  // On the ring (radius 6 around 8,8) at half past one and half past ten.
  EXPECT_GT(at(12, 3), 150);
  EXPECT_LT(at(3, 3), 100);
  EXPECT_GT(at(3, 3), 0);    // the faint track
  EXPECT_GT(at(8, 8), 200);  // the dot

  // Half a turn later the quarter runs from six to nine o'clock.
  clock->advance(0.45);
  // The spin takes 0.9 seconds a turn and counts from media time 0, so 0.45 puts it at minus pi.
  const std::vector<int> turned = drawnAlpha(*ring);
  EXPECT_LT(turned[size_t(3 * 16 + 12)], 100);
  EXPECT_GT(turned[size_t(12 * 16 + 3)], 150);
}

TEST_F(Ring, TheDrawingShowsAnEntranceAndThenTheModel) {
  ring->set(StatusMark(Kind::working(), SidebarColor::rgba(0, 0, 0)), std::nullopt);
  clock->advance(10);
  const StatusMark done(Kind::finished(), SidebarColor::rgba(0, 0, 0));
  ring->set(done, Entrance::closeAndPop);
  auto at = [](const std::vector<int>& alpha, int x, int y) { return alpha[size_t(y * 16 + x)]; };
  // No time has passed since set(): the stroke is at 0 and the pop is held at scale 0, so the
  // faint track is all that is drawn.
  const std::vector<int> closing = drawnAlpha(*ring);
  EXPECT_LT(at(closing, 3, 3), 100);  // the stroke has not come round yet
  EXPECT_LT(at(closing, 8, 8), 50);   // nor has the dot popped
  // Beyond both ends: the close takes 0.45 seconds, and the pop 0.35 plus about 1.54.
  clock->advance(2);
  const std::vector<int> closed = drawnAlpha(*ring);
  EXPECT_GT(at(closed, 3, 3), 150);
  EXPECT_GT(at(closed, 8, 8), 200);
}

TEST_F(Ring, LabelsBecomeToolTipsAndClicksPassThrough) {
  ring->set(StatusMark(Kind::still(), fg, "Running"), std::nullopt);
  EXPECT_TRUE(ring->isAccessibilityElement());
  EXPECT_EQ(ring->toolTip(), "Running");
  // The missing label clears the tool tip even though the shape is unchanged, because set() stores
  // it before its early return.
  ring->set(StatusMark(Kind::still(), fg), std::nullopt);
  EXPECT_FALSE(ring->isAccessibilityElement());
  EXPECT_FALSE(ring->toolTip());
  EXPECT_EQ(ring->hitTest({8, 8}), nullptr);
  // The default frame is empty, so the constructor took the regular metrics' size.
  EXPECT_EQ(ring->frame().size, (platform::Size{16, 16}));
  ring->setMetrics(StatusRingView::Metrics::compact());
  EXPECT_EQ(ring->arc().lineWidth, 1.5);
}

}  // namespace
}  // namespace orvane
