/*
 * Drives the device layer from outside: it makes devices, opens drawing scopes on one or several
 * threads, clears 1x1 textures and reads their bytes back to prove which context drew. The plain
 * tests run in the test process and so share whatever display its first device settled on. The
 * DeviceDisplay tests depend on that first choice, so their bodies run in child processes through
 * in_child, where an empty string means success and any other text is the failure. Within a body
 * the order of calls is the point: the host display is set, or the device prepared, before the
 * first device_create.
 */
#include "platform/metal/device.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/metal/device_test_util.h"
#include "platform/metal/render_pass.h"

namespace orvane::metal {
namespace {

// The limit must be exactly one of three powers of two; a value in between, such as 12288, fails
// even though it is in range.
TEST(Device, LimitsComeInMetalsSteps) {
  device_test_environment();
  std::string failure;
  Device* device = device_create(&failure);
  // A machine without a usable driver skips, with the reason the layer gave.
  if (device == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  const uint32_t size = device_info(device).max_texture_size;
  EXPECT_TRUE(size == 8192 || size == 16384 || size == 32768) << size;
  EXPECT_FALSE(device_info(device).renderer.empty());
  device_release(device);
}

// The renderer makes a surface's device on the main thread and draws with it
// on its own thread, one thread at a time; every surface's device draws with
// the one context.
TEST(Device, DrawsOnAnotherThreadThenTheFirstAgain) {
  device_test_environment();
  std::string failure;
  Device* first = device_create(&failure);
  if (first == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  Device* second = device_create(&failure);
  // Once a first device exists, a second that cannot be made is a failure of the layer and not of
  // the machine, so this asserts where the first one skips.
  ASSERT_NE(second, nullptr) << failure;

  // Makes, clears, reads and releases the texture inside one scope of its own, so it can run on
  // any thread. When no texture can be made it returns four zero bytes, which match none of the
  // expected colours because those all have alpha 255.
  auto clear_and_read = [](Device* device, ClearColor colour) {
    std::vector<uint8_t> pixels(4);
    DrawingScope scope(device);
    EXPECT_TRUE(scope.current());
    auto texture = texture_create(TextureFormat::bgra8, 1, 1);
    EXPECT_TRUE(texture);
    if (!texture) return pixels;
    auto pass = render_pass_begin(*texture, colour);
    if (pass) render_pass_end(*pass);
    EXPECT_TRUE(texture_read(*texture, pixels));
    texture_release(*texture);
    // Asked last but still inside the scope, so an error raised anywhere from making the texture
    // to releasing it shows here.
    EXPECT_EQ(device_take_error(device), 0u);
    return pixels;
  };

  std::vector<uint8_t> on_renderer_thread;
  // The join that follows ends this thread before the main thread reads the bytes or draws, so the
  // two never overlap here.
  std::thread renderer([&] { on_renderer_thread = clear_and_read(first, {1, 0, 0, 1}); });
  renderer.join();
  // bgra8 stores blue first: red {1, 0, 0, 1} reads back as 0, 0, 255, 255, and the blue of the
  // last check as 255, 0, 0, 255.
  EXPECT_EQ(on_renderer_thread, (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(clear_and_read(second, {0, 1, 0, 1}), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(clear_and_read(first, {0, 0, 1, 1}), (std::vector<uint8_t>{255, 0, 0, 255}));
  device_release(second);
  device_release(first);
}

// A scope on the thread of another context (a toolkit's, say) leaves that
// context current when it ends.
TEST(Device, AScopeGivesThePreviousContextBack) {
  device_test_environment();
  std::string failure;
  Device* surface = device_create(&failure);
  if (surface == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  // Stands in for a toolkit's display. It is not terminated at the end: EGL gives the same display
  // for the same platform, so terminating it could take the device's context with it.
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  ASSERT_TRUE(display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr));
  // eglCreateContext makes a context for the API bound on the calling thread, which is OpenGL ES
  // until another is bound.
  ASSERT_TRUE(eglBindAPI(EGL_OPENGL_API));
  EGLContext toolkit = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
  ASSERT_NE(toolkit, EGL_NO_CONTEXT);
  ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, toolkit));
  {
    DrawingScope scope(surface);
    EXPECT_TRUE(scope.current());
    // Compares the contexts themselves, since a scope that left the toolkit's context in place
    // could still report success.
    EXPECT_NE(device_current_context().context, toolkit);
  }
  EXPECT_EQ(device_current_context().context, toolkit);
  // EGL puts off destroying a context while it is current, so it is unbound first. This also sets
  // up the opposite case: the next scope starts with nothing current and must leave nothing
  // current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, toolkit);
  { DrawingScope scope(surface); }
  EXPECT_EQ(device_current_context().context, nullptr);
  device_release(surface);
}

// One thread draws at a time: threads drawing at once take turns, each
// finding the context its own for the whole of its drawing, and a drawing
// nested in another of the same thread leaves the outer one drawing.
TEST(Device, ThreadsDrawingAtOnceTakeTurns) {
  device_test_environment();
  std::string failure;
  Device* first = device_create(&failure);
  if (first == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
  Device* second = device_create(&failure);
  ASSERT_NE(second, nullptr) << failure;
  // Takes a new scope on each of 40 rounds, giving the other thread a chance to draw in between.
  // Failures are counted through a plain int; that needs no lock because each thread has its own
  // counter and the main thread reads them only after both joins.
  auto draw_many = [](Device* device, ClearColor colour, std::vector<uint8_t> expected, int* wrong) {
    for (int i = 0; i < 40; ++i) {
      DrawingScope scope(device);
      if (!scope.current()) {
        ++*wrong;
        continue;
      }
      auto texture = texture_create(TextureFormat::bgra8, 1, 1);
      if (!texture) {
        ++*wrong;
        continue;
      }
      if (auto pass = render_pass_begin(*texture, colour)) render_pass_end(*pass);
      { DrawingScope nested(device); }
      // The read comes after the nested scope has ended, so it works only if that scope's end left
      // the outer one's context current.
      std::vector<uint8_t> pixels(4);
      if (!texture_read(*texture, pixels) || pixels != expected) ++*wrong;
      texture_release(*texture);
    }
  };
  int wrong_first = 0, wrong_second = 0;
  // The two threads clear to different colours, so drawing that leaked from one into the other
  // would show as the wrong bytes: 0, 255, 0, 255 where 0, 0, 255, 255 is expected.
  std::thread one(draw_many, first, ClearColor{1, 0, 0, 1}, std::vector<uint8_t>{0, 0, 255, 255}, &wrong_first);
  std::thread two(draw_many, second, ClearColor{0, 1, 0, 1}, std::vector<uint8_t>{0, 255, 0, 255}, &wrong_second);
  one.join();
  two.join();
  EXPECT_EQ(wrong_first, 0);
  EXPECT_EQ(wrong_second, 0);
  device_release(second);
  device_release(first);
}

// GTK on X11 draws with GLX, and a thread with a GLX context current cannot
// make an EGL one current: a scope on GTK's thread sets GLX's aside and
// gives it back.
TEST(Device, AScopeOnAThreadWithAGlxContextDrawsAndGivesItBack) {
  device_test_environment();
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X11 display";
  Display* x11 = XOpenDisplay(nullptr);
  ASSERT_NE(x11, nullptr);
  int attributes[] = {GLX_RGBA, None};
  XVisualInfo* visual = glXChooseVisual(x11, DefaultScreen(x11), attributes);
  ASSERT_NE(visual, nullptr);
  GLXContext toolkit = glXCreateContext(x11, visual, nullptr, True);
  XFree(visual);
  // The window is never mapped; it only gives the GLX context a drawable to be current with.
  const ::Window window = XCreateSimpleWindow(x11, DefaultRootWindow(x11), 0, 0, 8, 8, 0, 0, 0);
  // Made current before device_create, so that making the device is also shown to leave the
  // thread's GLX context as it was.
  ASSERT_TRUE(glXMakeCurrent(x11, window, toolkit));
  std::string failure;
  Device* device = device_create(&failure);
  ASSERT_NE(device, nullptr) << failure;
  EXPECT_EQ(glXGetCurrentContext(), toolkit) << "making the device";
  {
    DrawingScope scope(device);
    EXPECT_TRUE(scope.current());
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
  }
  EXPECT_EQ(glXGetCurrentContext(), toolkit);
  // The drawable has to come back along with the context, or the toolkit would go on drawing to
  // the wrong window or to none.
  EXPECT_EQ(glXGetCurrentDrawable(), window);
  device_release(device);
  // The context is unbound before it is destroyed, and the connection closes last because the
  // calls before it still use it.
  glXMakeCurrent(x11, None, nullptr);
  glXDestroyContext(x11, toolkit);
  XDestroyWindow(x11, window);
  XCloseDisplay(x11);
}

// The first device of a process decides its display, so each case runs in
// a child of its own; the child's stderr says what went wrong.
void in_child(const std::function<std::string()>& body) {
  std::string problem = body();
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  // _exit runs no exit handlers or static destructors and flushes no streams, so the message is
  // flushed by hand first.
  std::fflush(stderr);
  _exit(problem.empty() ? 0 : 1);
}

// Makes the first device of the child and compares the route it came by and the routes passed
// over. Returns "" when both match, else the value found; a child that gets no device at all
// counts as a failure here.
std::string expect_display(const std::string& display, const std::string& passed_over) {
  std::string failure;
  Device* device = device_create(&failure);
  if (device == nullptr) return "no device: " + failure;
  // Copied, because device_info returns a reference and the device is released before the strings
  // are compared.
  const DeviceInfo info = device_info(device);
  device_release(device);
  if (info.display != display) return "display " + info.display;
  if (info.passed_over != passed_over) return "passed over " + info.passed_over;
  return "";
}

// The "threadsafe" style starts the test binary afresh for the child instead of only forking it,
// so the child does not inherit a first device, and with it a display, from tests already run in
// the parent. SetUp runs again in that child before the body does.
class DeviceDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    device_test_environment();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(DeviceDisplay, AHostDisplayThatFailsGivesWayToTheSurfacelessPlatform) {
  EXPECT_EXIT(in_child([] {
                // The value 1 is no display EGL handed out, so initialising it fails and the host
                // route is passed over.
                HostDisplay host{.platform = HostPlatform::x11, .egl_display = reinterpret_cast<void*>(1)};
                if (!device_set_host_display(host)) return std::string("host display refused");
                // Only the host route is listed as passed over: with a host display named, the
                // default display is not tried between it and the surfaceless platform.
                return expect_display("surfaceless", "host x11: EGL display cannot be initialised");
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(DeviceDisplay, TheHostDisplayIsSetOnlyBeforeTheFirstDevice) {
  EXPECT_EXIT(in_child([] {
                std::string failure;
                Device* device = device_create(&failure);
                // Without a device there is nothing to check, so the child reports success. The
                // type is spelled out in these returns because a lambda's return statements must
                // all deduce the same type.
                if (device == nullptr) return std::string();
                // Released before the late call, which must be refused even when no device is held
                // any more.
                device_release(device);
                if (device_set_host_display(HostDisplay{.platform = HostPlatform::x11}))
                  return std::string("taken");
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

// The device made ahead on a thread of its own is the first one asked for,
// and draws on the thread that asked.
TEST_F(DeviceDisplay, ThePreparedDeviceServesTheFirstCallerOnItsThread) {
  EXPECT_EXIT(in_child([] {
                // Joined at once, so the preparation is complete before the next call tries to
                // change the display.
                std::thread(device_prepare).join();
                if (device_set_host_display(HostDisplay{.platform = HostPlatform::x11}))
                  return std::string("the host display was taken after the device was prepared");
                std::string failure;
                Device* device = device_create(&failure);
                if (device == nullptr) return std::string();
                std::vector<uint8_t> pixel(4);
                {
                  // An EGL context can be current on only one thread at a time, so this succeeds
                  // only if the preparing thread let go of it.
                  DrawingScope scope(device);
                  if (!scope.current()) return std::string("the prepared device cannot be made current");
                  auto texture = texture_create(TextureFormat::bgra8, 1, 1);
                  if (!texture) return std::string("no texture");
                  if (auto pass = render_pass_begin(*texture, ClearColor{0, 1, 0, 1})) render_pass_end(*pass);
                  texture_read(*texture, pixel);
                  texture_release(*texture);
                }
                device_release(device);
                if (pixel != std::vector<uint8_t>{0, 255, 0, 255}) return std::string("not drawn");
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

// Work done on the first device before anyone has it is done on the
// device the first caller gets; once it is taken, no work runs on it.
TEST_F(DeviceDisplay, WorkOnTheFirstDeviceIsDoneOnTheOneTheFirstCallerGets) {
  EXPECT_EXIT(in_child([] {
                std::thread(device_prepare).join();
                void* worked_on = nullptr;
                // Captures nothing, so it converts to the plain function pointer
                // device_work_on_first takes; the context it sees goes out through the argument.
                const auto note = [](Device*, void* into) {
                  *static_cast<void**>(into) = device_current_context().context;
                };
                if (!device_work_on_first(note, &worked_on)) return std::string();
                if (worked_on == nullptr) return std::string("the work ran without a context");
                std::string failure;
                Device* device = device_create(&failure);
                if (device == nullptr) return "no device after the work: " + failure;
                void* drawn_on = nullptr;
                {
                  DrawingScope scope(device);
                  drawn_on = device_current_context().context;
                }
                void* late = nullptr;
                // Runs while the device is still held. `late` stays null unless the work ran,
                // which checks the returned false a second way.
                const bool ran_late = device_work_on_first(note, &late);
                device_release(device);
                if (drawn_on != worked_on) return std::string("the first caller got another device");
                if (ran_late || late != nullptr) return std::string("work ran on a device already taken");
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

// A wait for the first device lasts while work on it is under way, and
// ends with that work; with nothing under way it ends at once.
TEST_F(DeviceDisplay, AWaitForTheFirstDeviceEndsWithTheWorkOnIt) {
  EXPECT_EXIT(in_child([] {
                if (!device_wait_for_first(std::chrono::milliseconds(0))) {
                  return std::string("waited with nothing under way");
                }
                // The handshake between the main thread and the worker, guarded by `lock`: `began`
                // lets the main thread go on, `release` lets the work finish, `ended` is set as
                // the work finishes and `returned` once device_work_on_first is back.
                struct Work {
                  std::mutex lock;
                  std::condition_variable changed;
                  bool began = false;
                  bool release = false;
                  bool ended = false;
                  bool returned = false;
                } work;
                const auto hold = [](Device*, void* argument) {
                  auto& own = *static_cast<Work*>(argument);
                  std::unique_lock guard(own.lock);
                  own.began = true;
                  own.changed.notify_all();
                  // Waiting gives up the lock, so the main thread can take it while the work stays
                  // under way on the device.
                  own.changed.wait(guard, [&] { return own.release; });
                  own.ended = true;
                };
                std::thread worker([&] {
                  const bool worked = device_work_on_first(hold, &work);
                  std::lock_guard guard(work.lock);
                  work.returned = true;
                  // When no device can be made the work never runs and never sets `began`; without
                  // this the main thread would wait for it forever.
                  if (!worked) work.began = true;
                  work.changed.notify_all();
                });
                {
                  std::unique_lock guard(work.lock);
                  work.changed.wait(guard, [&] { return work.began; });
                  // Work that did start cannot have returned yet, since it is held until
                  // `release`; so this is true only when the work was refused.
                  if (work.returned) {
                    guard.unlock();
                    worker.join();
                    return std::string();  // no device here
                  }
                }
                // Expected to time out with false. The result is kept and judged after the join,
                // because returning with the worker still joinable would terminate the process.
                const bool ended_while_held = device_wait_for_first(std::chrono::milliseconds(1));
                {
                  std::lock_guard guard(work.lock);
                  work.release = true;
                  work.changed.notify_all();
                }
                // The 30 seconds are only an upper bound against a hang; the wait is expected to
                // end as soon as the work does.
                const bool ended = device_wait_for_first(std::chrono::seconds(30));
                // Read before the join, so that it is the wait, and not the join, that shows the
                // work had finished.
                bool work_ended = false;
                {
                  std::lock_guard guard(work.lock);
                  work_ended = work.ended;
                }
                worker.join();
                if (ended_while_held) return std::string("the wait ended while the work went on");
                if (!ended || !work_ended) return std::string("the wait did not end with the work");
                return std::string();
              }),
              ::testing::ExitedWithCode(0), "");
}

// On a desktop the device is made on the toolkit's own X11 display.
TEST_F(DeviceDisplay, TheDesktopsX11DisplayServesWhenNamed) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X11 display";
  EXPECT_EXIT(in_child([] {
                Display* x11 = XOpenDisplay(nullptr);
                if (x11 == nullptr) return std::string("no X11 connection");
                // Only the native connection is given, with no EGL display, so the layer has to
                // find EGL's display for it. The connection stays open until the child exits, as
                // the device is made on it.
                device_set_host_display(HostDisplay{.platform = HostPlatform::x11, .native = x11});
                return expect_display("host x11", "");
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvane::metal
