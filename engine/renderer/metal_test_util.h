// For the renderer's GPU tests: a GpuDevice on the test's OpenGL device,
// skipped with a message where there is none.
#pragma once

#include <gtest/gtest.h>

#include "engine/renderer/metal_device.h"
#include "platform/metal/device_test_util.h"

namespace plinket::renderer {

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
