#include "OrvaneApp/ui/StatusRingView.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using Entrance = StatusMark::Entrance;
using platform::Rect;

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
    ring.layout();
    ring.draw(ring.bounds());
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<int> alpha;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      alpha.push_back(data[y * cairo_image_surface_get_stride(surface) + x * 4 + 3]);
    }
  }
  cairo_surface_destroy(surface);
  return alpha;
}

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
  clock->advance(10);
  const StatusMark red(Kind::finished(), SidebarColor::systemRed());
  ring->set(red, red.entrance(ring->mark()));
  const auto& close = ring->arc().animations.at("close");
  EXPECT_EQ(close.keyPath, "strokeEnd");
  EXPECT_EQ(close.beginTime, 10);
  const auto& shake = ring->dot().animations.at("entrance");
  EXPECT_EQ(shake.values, (std::vector<double>{0, -1.5, 1.5, -1, 0.6, 0}));
  EXPECT_DOUBLE_EQ(shake.beginTime, 10.35);
  EXPECT_FALSE(ring->arc().hasAnimation("spin", now()));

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
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemGreen()), Entrance::closeAndPop);
  EXPECT_FALSE(ring->arc().animations.contains("close"));
  EXPECT_FALSE(ring->arc().animations.contains("fade"));
  EXPECT_EQ(ring->arc().strokeEnd, 1);
}

TEST_F(Ring, AFailureRemindsOnTheWindowScheduleUntilItChanges) {
  ScheduledWindow window;
  window.orderFront();
  window.contentView()->addSubview(ring);
  ring->set(StatusMark(Kind::finished(), SidebarColor::systemRed()), std::nullopt);
  ASSERT_TRUE(ring->dot().hasAnimation("reminder", now()));
  EXPECT_EQ(ring->reminderSchedule(), &window.schedule);
  EXPECT_EQ(window.schedule.owners(), 1);
  EXPECT_EQ(ring->arc().animations.at("reminder").duration, 60);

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
  ring->removeFromSuperview();
  EXPECT_EQ(window.schedule.owners(), 0);
}

TEST_F(Ring, AWorkingArcCoversTheQuarterFromTwelveToThree) {
  ring->set(StatusMark(Kind::working(), SidebarColor::rgba(0, 0, 0)), std::nullopt);
  const std::vector<int> alpha = drawnAlpha(*ring);
  auto at = [&](int x, int y) { return alpha[size_t(y * 16 + x)]; };
  // On the ring (radius 6 around 8,8) at half past one and half past ten.
  EXPECT_GT(at(12, 3), 150);
  EXPECT_LT(at(3, 3), 100);
  EXPECT_GT(at(3, 3), 0);    // the faint track
  EXPECT_GT(at(8, 8), 200);  // the dot
}

TEST_F(Ring, LabelsBecomeToolTipsAndClicksPassThrough) {
  ring->set(StatusMark(Kind::still(), fg, "Running"), std::nullopt);
  EXPECT_TRUE(ring->isAccessibilityElement());
  EXPECT_EQ(ring->toolTip(), "Running");
  ring->set(StatusMark(Kind::still(), fg), std::nullopt);
  EXPECT_FALSE(ring->isAccessibilityElement());
  EXPECT_FALSE(ring->toolTip());
  EXPECT_EQ(ring->hitTest({8, 8}), nullptr);
  EXPECT_EQ(ring->frame().size, (platform::Size{16, 16}));
  ring->setMetrics(StatusRingView::Metrics::compact());
  EXPECT_EQ(ring->arc().lineWidth, 1.5);
}

}  // namespace
}  // namespace orvane
