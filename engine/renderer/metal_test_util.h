// For the renderer's GPU tests: a GpuDevice on the test's OpenGL device,
// skipped with a message where there is none, and the log lines a test
// causes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/renderer/metal_device.h"
#include "pkg/macos/os_log.h"
#include "platform/metal/device_test_util.h"

namespace plinket::renderer {

// The engine's log lines, as the system log would get them ("scope: text"),
// from construction to destruction.
class LogCapture {
 public:
  struct Line {
    uint8_t type;
    std::string message;
  };

  LogCapture() : saved_(global_state().log_destinations) {
    global_state().log_destinations = LogDestinations{LogDestinations::kMacos};
    macos::os_log_set_sink(record, &lines);
  }
  ~LogCapture() {
    macos::os_log_set_sink(nullptr, nullptr);
    global_state().log_destinations = saved_;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines;

 private:
  static void record(void* ctx, std::string_view, std::string_view, uint8_t type, std::string_view message) {
    static_cast<std::vector<Line>*>(ctx)->push_back({type, std::string(message)});
  }
  LogDestinations saved_;
};

class MetalTest : public orvane::metal::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (device_ != nullptr) gpu_ = gpu_device_init(device_);
  }

  // The device's record with the other storage mode's options.
  GpuDevice with_storage(uint8_t storage_mode) const {
    GpuDevice device = gpu_;
    device.storage_mode = storage_mode;
    return device;
  }

  GpuDevice gpu_;
};

}  // namespace plinket::renderer
