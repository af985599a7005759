// Who gets a shift-click: the setting, then the program's request.
#include "engine/runtime/surface_mouse_shift_capture.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceMouseShiftCapture, SettingAndProgramRequest) {
  struct Case {
    MouseShiftCapture setting;
    uint32_t requested;  // 0 none, 1 false, 2 true
    bool captured;
  };
  using M = MouseShiftCapture;
  // In the first two cases there is no request and the setting decides; in the next two the
  // request goes against the setting and wins; in the last two always and never overrule it.
  const Case cases[] = {
      {M::false_, 0, false}, {M::true_, 0, true}, {M::false_, 2, true}, {M::true_, 1, false},
      {M::always, 1, true},  {M::never, 2, false},
  };
  TestApp app;
  TestSurface s(app);
  for (const Case& c : cases) {
    s.config.mouse_shift_capture = c.setting;
    s.t.terminal.flags.mouse_shift_capture = c.requested;
    EXPECT_EQ(surface_mouse_shift_capture(s.surface, true), c.captured) << int(c.setting) << " " << c.requested;
    // Asked again without the lock, the answer must be the same. The call above has to release the
    // mutex, or a later locked case could not get through.
    EXPECT_EQ(surface_mouse_shift_capture(s.surface, false), c.captured);
  }
}

}  // namespace
}  // namespace plinket::runtime
