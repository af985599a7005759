// Test helpers of the kitty graphics loader and decoder: zlib streams made
// with zlib itself, commands for a medium, open
// descriptors, and the log of one action.
#pragma once

#include <dirent.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "pkg/wuffs/wuffs_test_util.h"

namespace plinket::terminal {

using wuffs::png_encode;
using wuffs::png_header_only;

// Warnings written while `action` runs.
inline std::string kitty_log_of(auto&& action) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  action();
  std::string text = ::testing::internal::GetCapturedStderr();
  global_state().log_destinations = saved;
  return text;
}

inline std::vector<uint8_t> zlib_compress(std::span<const uint8_t> bytes) {
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(length);
  EXPECT_EQ(compress(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
  out.resize(length);
  return out;
}

inline std::span<const uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A transmit command with `payload`; the caller owns nothing.
inline KittyGraphicsCommand kitty_transmit(KittyTransmission transmission, std::span<const uint8_t> payload) {
  KittyGraphicsCommand command;
  command.action = KittyGraphicsAction::transmit;
  command.transmission = transmission;
  command.payload = ByteList{const_cast<uint8_t*>(payload.data()), payload.size(), payload.size()};
  return command;
}

// Open descriptors of the process, to show that none is left behind.
inline size_t open_descriptor_count() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace plinket::terminal
