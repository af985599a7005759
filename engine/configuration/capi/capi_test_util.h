// A configuration handle for tests, freed when the test ends, with the
// record behind it at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/base/global_state.h"
#include "engine/configuration/capi/config_handle.h"

namespace plinket::config {

struct Handle {
  plinket_config_t handle = plinket_config_new();

  Handle() { EXPECT_NE(handle, nullptr); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { plinket_config_free(handle); }

  void set(std::string_view key, std::string_view value) {
    Config& config = config_from_handle(handle);
    EXPECT_TRUE(config_parse_field(config_arena_allocator(config), config, key, value)) << key << " = " << value;
  }

  template <typename T>
  bool get(std::string_view key, T& out) const {
    return plinket_config_get(handle, &out, key.data(), key.size());
  }
};

struct FinalHandle : Handle {
  FinalHandle() { plinket_config_finalize(handle); }
};

// What `call` writes to the log.
template <typename Call>
std::string logged(Call call) {
  const LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  testing::internal::CaptureStderr();
  call();
  std::string log = testing::internal::GetCapturedStderr();
  global_state().log_destinations = saved;
  return log;
}

// The text of a returned record, released.
inline std::string take_string(plinket_string_s string) {
  std::string text = string.ptr ? std::string(string.ptr, string.len) : "<null>";
  plinket_string_free(string);
  return text;
}

}  // namespace plinket::config
