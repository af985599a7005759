/*
 * Checks the slide table and then the model's clock, slide changes, observers and stored
 * preference. The model reads its time from the fixture's `now`, so the tests let time pass by
 * moving that value instead of waiting. Defaults live in a temporary folder.
 */
#include "OrvaneApp/welcome/WelcomeModel.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The member order matters: defaults needs the folder's path, and the model calls its clock while
// being constructed, so `now` must already hold a value.
struct WelcomeModelTest : ::testing::Test {
  testing::TempFolder folder;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("welcome", folder.path);
  WelcomeModel::Date now = WelcomeModel::Date{} + 1000s;
  WelcomeModel model{defaults, [this] { return now; }};
};

TEST(WelcomeSlideTest, TableAndRawValues) {
  EXPECT_EQ(welcome::kSlides.size(), 10u);
  for (int raw = 0; raw < 10; ++raw) {
    ASSERT_TRUE(welcome::slideFromRaw(raw));
    EXPECT_EQ(welcome::rawValue(*welcome::slideFromRaw(raw)), raw);
    // The table must be ordered by raw value, so that a raw value is also the index of its slide.
    EXPECT_EQ(welcome::rawValue(welcome::kSlides[raw].slide), raw);
  }
  EXPECT_FALSE(welcome::slideFromRaw(-1));
  EXPECT_FALSE(welcome::slideFromRaw(10));
  for (const auto& slide : welcome::kSlides) {
    EXPECT_EQ(slide.title.ends_with('.'), slide.slide != WelcomeSlide::share) << slide.title;
    // The still frame must lie inside the animation, before its end.
    EXPECT_LT(slide.stillFrame, slide.animationDuration);
  }
  EXPECT_TRUE(welcome::info(WelcomeSlide::share).detail.ends_with(welcome::kSiteURL));
  EXPECT_EQ(welcome::info(WelcomeSlide::links).animationDuration, 24);
  EXPECT_EQ(welcome::info(WelcomeSlide::agents).stillFrame, 14.0);
}

TEST_F(WelcomeModelTest, StartsPlayingOnTheFirstSlide) {
  EXPECT_EQ(model.slide(), WelcomeSlide::extend);
  EXPECT_TRUE(model.isPlaying());
  EXPECT_FALSE(model.dontShowAgain());
  EXPECT_EQ(model.startedAt(), now);
  now += 2500ms;
  EXPECT_DOUBLE_EQ(model.elapsed(), 2.5);
}

TEST_F(WelcomeModelTest, PauseAndResumeKeepTheElapsedTime) {
  now += 7300ms;
  model.setPlaying(false);
  now += 10min;
  // The ten minutes spent paused do not count. The small tolerance allows for rounding between
  // floating seconds and clock ticks.
  EXPECT_NEAR(model.elapsed(), 7.3, 1e-9);
  model.setPlaying(true);
  EXPECT_NEAR(model.elapsed(), 7.3, 1e-9);
  now += 1s;
  EXPECT_NEAR(model.elapsed(), 8.3, 1e-9);

  const auto started = model.startedAt();
  model.setPlaying(true);  // already playing
  EXPECT_EQ(model.startedAt(), started);
  EXPECT_NEAR(model.elapsed(), 8.3, 1e-9);
}

// Moving the clock to 5 s before the start would give -5, which is reported as 0.
TEST_F(WelcomeModelTest, AClockSetBackGivesZero) {
  now -= 5s;
  EXPECT_EQ(model.elapsed(), 0);
}

TEST_F(WelcomeModelTest, SlideChanges) {
  model.back();
  EXPECT_EQ(model.slide(), WelcomeSlide::extend);

  now += 3s;
  model.setPlaying(false);
  model.select(WelcomeSlide::ssh);
  EXPECT_EQ(model.slide(), WelcomeSlide::ssh);
  EXPECT_FALSE(model.isPlaying()) << "a slide chosen while paused stays paused";
  EXPECT_EQ(model.elapsed(), 0);

  int finished = 0;
  // Help comes just before share, so the first advance only moves on, and the second calls finish
  // and leaves the slide alone.
  model.select(WelcomeSlide::help);
  model.advance([&] { ++finished; });
  EXPECT_EQ(model.slide(), WelcomeSlide::share);
  EXPECT_EQ(finished, 0);
  model.advance([&] { ++finished; });
  EXPECT_EQ(model.slide(), WelcomeSlide::share);
  EXPECT_EQ(finished, 1);
  model.back();
  EXPECT_EQ(model.slide(), WelcomeSlide::help);

  // Choosing the slide shown restarts it.
  model.setPlaying(true);
  now += 4s;
  model.select(WelcomeSlide::help);
  EXPECT_EQ(model.elapsed(), 0);
}

TEST_F(WelcomeModelTest, ObserversHearBeforeEachChange) {
  std::vector<WelcomeSlide> seen;
  model.addObserver([&] { seen.push_back(model.slide()); });
  // An empty finish is fine here, as neither step starts from the last slide.
  model.advance({});
  model.advance({});
  // Each entry is the slide being left, which shows that the observer ran before the new one was
  // set.
  EXPECT_EQ(seen, (std::vector<WelcomeSlide>{WelcomeSlide::extend, WelcomeSlide::overview}));
}

TEST_F(WelcomeModelTest, ThePreferenceIsStoredAtOnce) {
  model.setDontShowAgain(true);
  EXPECT_TRUE(defaults->boolean(WelcomeModel::dontShowAgainKey));
  // A second model on the same defaults reads the preference back when constructed.
  WelcomeModel later(defaults);
  EXPECT_TRUE(later.dontShowAgain());
}

}  // namespace
}  // namespace orvane
