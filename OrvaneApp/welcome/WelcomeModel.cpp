/*
 * Keeps the shown slide and its clock, and tells observers before a published value changes.
 * Choosing a slide, advancing and going back all end in one restart that leaves playing or paused
 * as it was.
 */
#include "OrvaneApp/welcome/WelcomeModel.h"

#include <cmath>

namespace orvane {

// Without defaults the preference starts false and is kept in memory only.
WelcomeModel::WelcomeModel(std::shared_ptr<platform::UserDefaults> defaults, Clock clock)
    : defaults_(std::move(defaults)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {
  startedAt_ = clock_();
  if (defaults_) dontShowAgain_ = defaults_->boolean(dontShowAgainKey);
}

void WelcomeModel::setDontShowAgain(bool value) {
  willChange();
  dontShowAgain_ = value;
  if (defaults_) defaults_->set(dontShowAgainKey, platform::DefaultsValue{value});
}

void WelcomeModel::select(WelcomeSlide slide) { start(slide); }

double WelcomeModel::elapsed(Date date) const {
  if (!isPlaying_) return pausedElapsed_;
  const double seconds = std::chrono::duration<double>(date - startedAt_).count();
  return std::isnan(seconds) || seconds < 0 ? 0 : seconds;
}

void WelcomeModel::setPlaying(bool playing) {
  // Resuming while already playing would move the start back to a stale paused time.
  if (playing == isPlaying_) return;
  const Date now = clock_();
  willChange();
  if (playing) {
    // Dates the start back by the time already played: paused at 7.3 s, it becomes now - 7.3 s.
    startedAt_ =
        now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(pausedElapsed_));
  } else {
    // Must run while isPlaying_ is still true, or elapsed would return the old paused value.
    pausedElapsed_ = elapsed(now);
  }
  isPlaying_ = playing;
}

void WelcomeModel::advance(const std::function<void()>& finish) {
  if (slide_ == WelcomeSlide::share) {
    if (finish) finish();
    return;
  }
  start(static_cast<WelcomeSlide>(welcome::rawValue(slide_) + 1));
}

void WelcomeModel::back() {
  if (slide_ == WelcomeSlide::extend) return;
  start(static_cast<WelcomeSlide>(welcome::rawValue(slide_) - 1));
}

void WelcomeModel::start(WelcomeSlide slide) {
  willChange();
  slide_ = slide;
  pausedElapsed_ = 0;
  startedAt_ = clock_();
}

uint64_t WelcomeModel::addObserver(std::function<void()> observer) {
  const uint64_t id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void WelcomeModel::removeObserver(uint64_t id) { observers_.erase(id); }

void WelcomeModel::willChange() {
  // A copy, so an observer may remove itself.
  auto observers = observers_;
  // An observer removed during this pass may still be called once; one added waits for the next
  // change.
  for (auto& [id, observer] : observers) observer();
}

}  // namespace orvane
