// Test helpers of the kitty graphics loader and decoder: zlib streams and
// PNG headers made with zlib itself, commands for a medium, open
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

// Warnings written while `action` runs.
inline std::string kitty_log_of(auto&& action) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  testing::internal::CaptureStderr();
  action();
  std::string text = testing::internal::GetCapturedStderr();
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

inline void png_put_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  put32(static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A valid header for an RGBA image of any size, with a token IDAT: enough
// for a decoder to size its buffers before it meets the pixel data.
inline std::vector<uint8_t> png_header_only(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t ihdr[13] = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                      uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
                      8, 6, 0, 0, 0};
  png_put_chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> zeros(64, 0);
  png_put_chunk(out, "IDAT", zlib_compress(zeros));
  png_put_chunk(out, "IEND", {});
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
