// What the font tests share: a Fontconfig that sees only the fonts linked
// into the build's test folder, the font files themselves, and a fixture
// that captures what the fonts code logs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/font/fontconfig_test_util.h"

namespace plinket::font::testing {

inline std::vector<uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Logs go to standard error, where `logged` collects them.
class FontLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override { global_state().log_destinations = saved_; }

  template <typename F>
  std::string logged(F&& run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  LogDestinations saved_;
};

}  // namespace plinket::font::testing
