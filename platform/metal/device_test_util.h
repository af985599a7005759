// For tests that draw: the software driver, a private runtime folder and
// shader cache, and a device that is skipped with a message where EGL or
// OpenGL 4.5 cannot be had.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/metal/device.h"

namespace orvane::metal {

// Before the first EGL call of the process; variables already set stay. The
// folder goes when the process exits. The software driver rasterises on the
// drawing thread: its worker threads outlive the tests and can be caught
// mid-exit by the leak checker, whose tracer then crashes.
inline void device_test_environment() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  if (std::getenv("ORVANE_TEST_GL_DIR") != nullptr) return;
  char folder[] = "/tmp/orvane-gl-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  setenv("ORVANE_TEST_GL_DIR", folder, 1);
  std::atexit([] {
    const char* made = std::getenv("ORVANE_TEST_GL_DIR");
    std::error_code ignored;
    if (made != nullptr) std::filesystem::remove_all(made, ignored);
  });
  setenv("XDG_RUNTIME_DIR", folder, 0);
  setenv("MESA_SHADER_CACHE_DIR", (std::string(folder) + "/shader-cache").c_str(), 0);
}

// A device for the test's thread, current until TearDown.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_test_environment();
    std::string failure;
    device_ = device_create(&failure);
    if (device_ == nullptr) GTEST_SKIP() << "no OpenGL device through EGL: " << failure;
    ASSERT_TRUE(device_begin_drawing(device_));
  }
  void TearDown() override {
    if (device_ == nullptr) return;
    EXPECT_EQ(device_take_error(device_), 0u);
    device_end_drawing(device_);
    device_release(device_);
  }

  Device* device_ = nullptr;
};

}  // namespace orvane::metal
