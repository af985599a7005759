// Records for tests: a default record freed when the test ends, values set
// through the key table, and enumeration values by name.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/configuration/record/config.h"

namespace plinket::config {

struct TestConfig {
  Config config;

  TestConfig() : config(*config_default(c_allocator())) {}
  TestConfig(const TestConfig&) = delete;
  TestConfig& operator=(const TestConfig&) = delete;
  ~TestConfig() { config_deinit(config); }

  Allocator arena() const { return config_arena_allocator(config); }

  Result<void> set(std::string_view key, ValueText value) {
    return config_parse_field(arena(), config, key, value);
  }

  // Values that must all succeed.
  void load(std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    for (auto [key, value] : values) EXPECT_TRUE(set(key, value)) << key << " = " << value;
  }
};

inline uint8_t test_enum(EnumKind kind, std::string_view name) { return *enum_lookup(kind, name); }

}  // namespace plinket::config
