// The state of one welcome window: the slide shown, the clock of its
// demonstration (which keeps no timer: elapsed time is derived from the
// start while playing and frozen while paused), and the preference behind
// "Don’t show this next time".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "OrvaneApp/welcome/WelcomeSlide.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

class WelcomeModel {
 public:
  using Date = std::chrono::system_clock::time_point;
  using Clock = std::function<Date()>;

  static constexpr std::string_view dontShowAgainKey = "OrvaneWelcomeDontShowAgain";

  // The clock defaults to the system's; tests pass their own.
  explicit WelcomeModel(std::shared_ptr<platform::UserDefaults> defaults, Clock clock = {});

  WelcomeSlide slide() const { return slide_; }
  Date startedAt() const { return startedAt_; }
  bool isPlaying() const { return isPlaying_; }
  bool dontShowAgain() const { return dontShowAgain_; }
  // Stored in the defaults at once, after the observers are told.
  void setDontShowAgain(bool value);

  // Shows `slide` from its beginning, also when it is the one shown.
  void select(WelcomeSlide slide);
  // Seconds of the shown slide's demonstration at `date`, never negative.
  double elapsed(Date date) const;
  double elapsed() const { return elapsed(clock_()); }
  Date now() const { return clock_(); }
  void setPlaying(bool playing);
  // The next slide; on the last one calls `finish` and changes nothing.
  void advance(const std::function<void()>& finish);
  void back();

  // Observers run before every change of a published property.
  uint64_t addObserver(std::function<void()> observer);
  void removeObserver(uint64_t id);

 private:
  void start(WelcomeSlide slide);
  void willChange();

  std::shared_ptr<platform::UserDefaults> defaults_;
  Clock clock_;
  WelcomeSlide slide_ = WelcomeSlide::extend;
  Date startedAt_;
  bool isPlaying_ = true;
  bool dontShowAgain_ = false;
  double pausedElapsed_ = 0;
  std::map<uint64_t, std::function<void()>> observers_;
  uint64_t nextObserver_ = 1;
};

}  // namespace orvane
