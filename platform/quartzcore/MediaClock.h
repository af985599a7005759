// The time that layer animations are evaluated at: seconds of the media
// clock (monotonic). The interface asks it at draw time; tests install a
// clock they advance by hand.
#pragma once

#include <memory>

namespace orvane::platform {

class MediaClock {
 public:
  virtual ~MediaClock() = default;
  virtual double now() const = 0;

  // The clock every layer reads; replaceable for tests.
  static MediaClock& current();
  static void install(std::shared_ptr<MediaClock> clock);
};

class TestMediaClock : public MediaClock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

}  // namespace orvane::platform
