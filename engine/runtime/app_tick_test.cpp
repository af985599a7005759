// The app through its C interface: the tick's 64-message bound and its
// wake-up, messages of surfaces that are gone, the app mailbox's own
// variants, and the application-wide settings.
#include <gtest/gtest.h>

#include <optional>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

// As each one gives exactly one action, the tests below can count handled messages by counting
// recorded actions.
SurfaceMessage bell() {
  SurfaceMessage message;
  message.tag = SurfaceMessageTag::unnamed_26;  // one render action each, no rate limit
  return message;
}

// The first pop comes back empty, so the tick returns before it reaches the limit check and its
// wake-up.
TEST(AppTick, AnEmptyMailboxCallsNothing) {
  TestApp app;
  app.tick();
  EXPECT_EQ(app.host.wakeups, 0);
  EXPECT_TRUE(app.host.actions.empty());
}

TEST(AppTick, AFullTickAsksForAnotherWakeup) {
  struct Case {
    int queued;
    int tick_wakeups;
  };
  // With 64 queued, the count reaches the limit on the last message and the tick asks for a
  // wake-up although the queue is now empty. With 63 or 1, the pop after the last message ends the
  // tick first.
  const Case cases[] = {{64, 1}, {63, 0}, {1, 0}};
  for (const Case& c : cases) {
    TestApp app;
    TestSurface s(app);
    for (int i = 0; i < c.queued; ++i) s.post(bell());
    EXPECT_EQ(app.host.wakeups, c.queued) << "every push wakes the host";
    // Clears the pushes' wake-ups, so that the count below is the tick's own.
    app.host.wakeups = 0;
    app.tick();
    EXPECT_EQ(app.host.actions.size(), size_t(c.queued));
    EXPECT_EQ(app.host.wakeups, c.tick_wakeups) << c.queued;
    app.host.actions.clear();
    app.host.wakeups = 0;
    // The extra wake-up costs one empty tick and must not lead to another, or an idle app would
    // keep waking itself.
    app.tick();
    EXPECT_TRUE(app.host.actions.empty());
    EXPECT_EQ(app.host.wakeups, 0);
  }
}

TEST(AppTick, TheSixtyFifthWaitsForTheNextTick) {
  TestApp app;
  TestSurface s(app);
  for (int i = 0; i < 64; ++i) s.post(bell());
  // A 65th arrives while the first tick runs: the first message's action
  // pushes it, as an engine thread would between two pops.
  app.host.handled.clear();
  // The callback is a plain function: its flag is a static, set again for
  // each run of the test.
  static bool pushed;
  pushed = false;
  // Replaces only the action callback of the handle's `runtime`; the push inside it still wakes
  // the host through the separate `wakeup` record. Every action is passed on to the recorder, so
  // the counts below stay complete.
  app.embedded->runtime.action_cb = [](plinket_app_t handle, plinket_target_s target, plinket_action_s action) {
    EmbeddedApp& embedded = embedded_app_from_handle(handle);
    auto* surface = static_cast<Surface*>(target.surface);
    if (!pushed) {
      pushed = true;
      SurfaceMessage message;
      message.tag = SurfaceMessageTag::unnamed_26;
      app_mailbox_push_surface_message(surface->app_route, message, kPushInstant);
    }
    return HostRecorder::action(&embedded, target, action);
  };
  app.host.wakeups = 0;
  app.tick();
  EXPECT_EQ(app.host.actions.size(), 64u);
  // The first wake-up comes from the 65th message being pushed during the first action, the second
  // from the tick reaching 64 handled messages with one still queued.
  EXPECT_EQ(app.host.wakeups, 2) << "the push's and the tick's own";
  EXPECT_EQ(app.app().mailbox.len, 1u);
  app.host.actions.clear();
  app.host.wakeups = 0;
  app.tick();
  // The second tick handles the single leftover: its count ends at 1, far from the limit, so no
  // wake-up follows.
  EXPECT_EQ(app.host.actions.size(), 1u);
  EXPECT_EQ(app.host.wakeups, 0);
}

TEST(AppTick, MessagesOfAGoneSurfaceAreDroppedAndCounted) {
  TestApp app;
  auto gone = std::make_unique<TestSurface>(app);
  // A copy, because the route is still used for comparison with a surface that is about to be
  // destroyed, and its messages must all be queued before that.
  SurfaceMailboxRoute route = gone->surface.app_route;
  SurfaceMessage status;
  status.tag = SurfaceMessageTag::program_status;
  status.data = message_data_copy(c_allocator(), std::string(400, 'x')).value();  // owned bytes
  EXPECT_NE(app_mailbox_push_surface_message(route, status, kPushInstant), 0u);
  // Starts at 1 because the message above was the first: 1 + 63 makes 64, just enough to fill one
  // tick.
  for (int i = 1; i < 64; ++i) {
    SurfaceMessage copy;
    copy.tag = SurfaceMessageTag::program_status;
    copy.data = message_data_copy(c_allocator(), std::string(300, 'y')).value();
    EXPECT_NE(app_mailbox_push_surface_message(route, copy, kPushInstant), 0u);
  }
  // Nothing calls app_mailbox_forget_surface here, so the messages stay queued and the tick itself
  // has to find that their surface is no longer listed.
  gone.reset();
  app.host.wakeups = 0;
  app.tick();
  EXPECT_TRUE(app.host.actions.empty());
  // Dropping a message must count like handling one; otherwise a flood from a gone surface could
  // hold the main thread past the limit.
  EXPECT_EQ(app.host.wakeups, 1) << "the 64 dropped messages fill the tick";
  // A message from a listed surface still gets through afterwards, so dropping the others left the
  // queue usable.
  TestSurface live(app);
  live.post(bell());
  app.tick();
  EXPECT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_RENDER});
}

// Freeing a surface takes its messages out of the mailbox, as
// surface_destroy does once the surface's threads have stopped: a surface
// made at the same address before the next tick gets none of them, a
// window it asked for is still opened, and other surfaces keep theirs in
// their order.
TEST(AppTick, ASurfaceMadeWhereAFreedOneWasGetsNoneOfItsMessages) {
  TestApp app;
  TestSurface other(app);
  // The optional's storage stays in place, so emplacing again after a reset builds the new surface
  // at the very same address.
  std::optional<TestSurface> slot(std::in_place, app);
  Surface* const freed = &slot->surface;
  SurfaceMessage status;
  status.tag = SurfaceMessageTag::program_status;
  status.data = message_data_copy(c_allocator(), std::string(300, 'x')).value();  // owned bytes
  EXPECT_NE(app_mailbox_push_surface_message(slot->surface.app_route, status, kPushInstant), 0u);
  other.post(bell());
  AppMessage window;
  window.tag = AppMessageTag::new_window;
  window.surface = freed;
  // Pushed with no host record, so this push wakes nobody; the test ticks by hand.
  EXPECT_NE(app_mailbox_push(nullptr, &app.app().mailbox, window, kPushInstant), 0u);
  slot->post(bell());
  other.post(bell());

  app_remove_surface(app.app(), freed);
  // Five messages are queued: the status, a bell of `other`, the window, a bell of the freed
  // surface and another bell of `other`. The status and the freed surface's bell are taken out,
  // which makes 2; the window stays with its parent cleared.
  EXPECT_EQ(app_mailbox_forget_surface(&app.app().mailbox, freed), 2u);
  slot.reset();
  slot.emplace(app);
  ASSERT_EQ(&slot->surface, freed) << "the new surface stands where the freed one stood";
  app.tick();
  // The three that remain come out in the order they were pushed: bell, window, bell. A third
  // render would mean that the new surface had received the old one's bell.
  EXPECT_EQ(app.host.tags(),
            (std::vector<int>{PLINKET_ACTION_RENDER, PLINKET_ACTION_NEW_WINDOW, PLINKET_ACTION_RENDER}));
  // Compares with the address that the new surface now has, so it also catches a window request
  // that still carried its old parent.
  for (const RecordedAction& a : app.host.actions) EXPECT_NE(a.target.surface, static_cast<void*>(freed));
}

TEST(AppTick, AFailedMessageEndsTheTickAndKeepsTheRest) {
  TestApp app;
  TestSurface s(app);
  FailingAllocator failing;
  // Index 0 fails the surface's very first allocation, which makes the title report return
  // OutOfMemory to the tick.
  failing.fail_index = 0;
  s.surface.allocator = failing.allocator();
  s.config.title_report = true;
  SurfaceMessage report;
  report.tag = SurfaceMessageTag::report_title;
  s.post(report);
  s.post(bell());
  std::string log = capture_log([&] { app.tick(); });
  EXPECT_NE(log.find("error(embedded_window): error app tick err=error.OutOfMemory"), std::string::npos) << log;
  EXPECT_TRUE(app.host.actions.empty());
  // The report was popped before it failed and the bell was never popped, so one message remains.
  EXPECT_EQ(app.app().mailbox.len, 1u);
  // The next tick starts with the bell and does not meet the failed report again.
  app.tick();
  EXPECT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_RENDER});
}

TEST(AppTick, TheAppsOwnMessages) {
  TestApp app;
  TestSurface s(app);
  AppMessage open;
  open.tag = AppMessageTag::open_config;
  open.open_config = true;
  AppMessage window;
  window.tag = AppMessageTag::new_window;
  window.surface = &s.surface;
  AppMessage orphan_window;
  orphan_window.tag = AppMessageTag::new_window;
  // An address that belongs to no surface: it may be compared with the listed ones but never
  // dereferenced.
  orphan_window.surface = reinterpret_cast<Surface*>(0x10);
  AppMessage close;
  close.tag = AppMessageTag::close_surface;
  close.surface = &s.surface;
  AppMessage quit;
  quit.tag = AppMessageTag::quit;
  // The second `open` stands behind the quit to show that the drain stops there.
  for (const AppMessage* m : {&open, &window, &orphan_window, &close, &quit, &open}) {
    app_mailbox_push(&app.embedded->wakeup, &app.app().mailbox, *m, kPushInstant);
  }
  std::string log = capture_log([&] { app.tick(); });
  EXPECT_NE(log.find("info(app): quit message received, short circuiting mailbox drain"), std::string::npos);
  const std::vector<RecordedAction>& actions = app.host.actions;
  // Six messages give four actions: open, two windows and quit. The close reaches the host through
  // its own callback and is counted in `closes`, and the last open is never popped.
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].action.tag, PLINKET_ACTION_OPEN_CONFIG);
  EXPECT_EQ(actions[0].action.action.open_config, 1u);
  EXPECT_EQ(actions[1].action.tag, PLINKET_ACTION_NEW_WINDOW);
  EXPECT_EQ(actions[1].target.tag, PLINKET_TARGET_SURFACE);
  EXPECT_EQ(actions[2].target.tag, PLINKET_TARGET_APP);
  EXPECT_EQ(actions[3].action.tag, PLINKET_ACTION_QUIT);
  ASSERT_EQ(app.host.closes.size(), 1u);
  EXPECT_EQ(app.app().mailbox.len, 1u) << "the drain ends at the quit";
}

TEST(AppSettings, ColorSchemeReloadsOncePerChange) {
  TestApp app;
  // The first call changes the theme and asks for a reload, the second finds it already dark, and
  // the third is out of range and ignored, which leaves one action.
  plinket_app_set_color_scheme(app.embedded, 1);
  plinket_app_set_color_scheme(app.embedded, 1);
  plinket_app_set_color_scheme(app.embedded, 2);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_RELOAD_CONFIG});
  EXPECT_TRUE(app.host.actions[0].action.action.reload_config_soft);
  EXPECT_EQ(app.app().conditional_state.theme, config::ConditionalTheme::dark);
  // Going back to light is a change again and brings the second reload.
  plinket_app_set_color_scheme(app.embedded, 0);
  EXPECT_EQ(app.host.actions.size(), 2u);
}

TEST(AppSettings, FocusOpenConfigAndQuitConfirmation) {
  TestApp app;
  EXPECT_TRUE(app.app().focused);
  plinket_app_set_focus(app.embedded, false);
  EXPECT_FALSE(app.app().focused);
  // Focus is only stored, for the key bindings to consult; the host is not called back.
  EXPECT_TRUE(app.host.actions.empty());
  // With no surfaces there is nothing to ask, so the answer is false.
  EXPECT_FALSE(plinket_app_needs_confirm_quit(app.embedded));
  EXPECT_EQ(plinket_app_userdata(app.embedded), &app.host);
  plinket_app_open_config(app.embedded);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_OPEN_CONFIG});
  EXPECT_EQ(app.host.actions[0].action.action.open_config, 1u);
  TestSurface s(app);
  // A read-only surface asks for confirmation, and one such surface is enough for the whole app.
  s.surface.readonly = true;
  EXPECT_TRUE(plinket_app_needs_confirm_quit(app.embedded));
}

TEST(AppSettings, UpdateConfigReachesEverySurfaceThenTheApp) {
  TestApp app;
  TestSurface a(app);
  TestSurface b(app);
  config::Config next = config::config_default(c_allocator()).value();
  next.title_report = true;
  plinket_app_update_config(app.embedded, &next);
  // Released before the checks below, so the surfaces and the app can pass them only with copies
  // of their own.
  config::config_deinit(next);
  // Each surface first ends its key sequence (every update does).
  ASSERT_EQ(app.host.tags(), (std::vector<int>{PLINKET_ACTION_KEY_SEQUENCE, PLINKET_ACTION_CONFIG_CHANGE,
                                               PLINKET_ACTION_KEY_SEQUENCE, PLINKET_ACTION_CONFIG_CHANGE,
                                               PLINKET_ACTION_CONFIG_CHANGE}));
  // Actions 0 and 1 belong to `a`, 2 and 3 to `b`, in creation order; the app's own change comes
  // last, at index 4.
  EXPECT_EQ(app.host.actions[1].target.surface, &a.surface);
  EXPECT_EQ(app.host.actions[3].target.surface, &b.surface);
  EXPECT_EQ(app.host.actions[4].target.tag, PLINKET_TARGET_APP);
  EXPECT_TRUE(a.config.title_report);
  EXPECT_TRUE(app.embedded->config.title_report) << "the app keeps its own copy";
}

TEST(AppSettings, TheCallersConfigurationMayGoAtOnce) {
  HostRecorder host;
  plinket_host_runtime_s runtime = host.runtime();
  auto* config = new config::Config(config::config_default(c_allocator()).value());
  config->title_report = true;
  plinket_app_t handle = app_new(runtime, *config, AppWarmup::skip);
  // The caller's configuration is gone before the handle is first used, so a handle that shared
  // its memory would read freed bytes here.
  config::config_deinit(*config);
  delete config;
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(embedded_app_from_handle(handle).config.title_report);
  // The default bindings contain none that is global.
  EXPECT_FALSE(plinket_app_has_global_keybinds(handle));
  plinket_app_free(handle);
}

}  // namespace
}  // namespace plinket::runtime

namespace plinket::runtime {
namespace {

TEST(AppNew, FailuresAreLoggedAndGiveNull) {
  HostRecorder host;
  plinket_host_runtime_s runtime = host.runtime();
  config::Config config = config::config_default(c_allocator()).value();
  // Index 0 fails the App, 1 the EmbeddedApp and 2 the first allocation of the configuration's
  // clone, so each early return of app_new is taken once.
  for (size_t fail_index : {size_t{0}, size_t{1}, size_t{2}}) {
    FailingAllocator failing;
    failing.fail_index = fail_index;
    Allocator saved = global_state().allocator;
    // app_new takes its allocator from the global state, so the failing one has to be swapped in
    // there. `config` was made before the swap and is not affected.
    global_state().allocator = failing.allocator();
    EmbeddedApp* app = nullptr;
    std::string log = capture_log([&] { app = app_new(runtime, config, AppWarmup::skip); });
    // Put back before the first check, so that nothing after this round allocates from the failing
    // allocator.
    global_state().allocator = saved;
    EXPECT_EQ(app, nullptr) << fail_index;
    EXPECT_NE(log.find("error(embedded_window): error initializing app err=error.OutOfMemory"), std::string::npos)
        << fail_index;
    // Whatever was allocated before the failing step must have been given back.
    EXPECT_EQ(failing.live_bytes, 0u) << fail_index;
  }
  config::config_deinit(config);
}

TEST(AppNew, FreeingTheAppTearsDownTheSurfacesLeft) {
  TestApp app;
  // The callback is a plain function pointer and cannot capture, so the counter is a static, reset
  // for each run of the test.
  static int destroyed;
  destroyed = 0;
  app.embedded->surface_destroy = [](Surface* surface) {
    ++destroyed;
    // Takes the surface off the list itself, so the removal that plinket_app_free does afterwards
    // meets an unknown surface and must ignore it.
    app_remove_surface(*surface->app->app, surface);
  };
  TestSurface a(app);
  TestSurface b(app);
  // The focused surface is also the last in the list and is therefore torn down first, while `a`
  // is still alive.
  app.app().focused_surface = &b.surface;
  plinket_app_free(app.embedded);
  // The handle was destroyed by the call above, so the fixture must not keep pointing at it.
  app.embedded = nullptr;
  // Once per surface: the double removal neither skips one nor visits one twice.
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace plinket::runtime
