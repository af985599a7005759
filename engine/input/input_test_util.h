// Triggers, actions and binding sets as text for tests, and the reverse-map
// invariant. A set is
// written as its entries in order, separated by blanks: trigger=action,
// trigger=first;second for a chain, trigger>(nested set) for a leader, and
// "/0xF" after a value whose flags are not consumed alone.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/byte_writer.h"
#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/input/action_format.h"
#include "engine/input/binding_parse.h"
#include "engine/input/binding_set.h"

namespace plinket::input {

// What a writer function makes of a value, or "<Error>" when it fails.
template <typename T, typename Write>
std::string test_written(const T& value, Write write) {
  FailingAllocator allocator;
  ByteWriterGrowing growing(allocator.allocator());
  Result<void> written = write(value, growing.writer);
  std::string text = written ? std::string(byte_writer_growing_text(growing)) : "<" + std::string(error_name(written.error())) + ">";
  byte_writer_growing_free(growing);
  return text;
}

inline std::string test_written(const Trigger& trigger) { return test_written(trigger, trigger_format); }
inline std::string test_written(const BindingAction& action) { return test_written(action, action_format); }

inline std::string test_text_of(const Trigger& trigger) { return test_written(trigger); }
inline std::string test_text_of(const BindingAction& action) { return test_written(action); }

inline std::string test_flags(BindingFlags flags) {
  if (flags == kBindingConsumed) return "";
  return "/0x" + std::string(1, "0123456789ABCDEF"[flags]);
}

inline std::string test_text_of(const BindingSet& set) {
  std::string out;
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    if (i > 0) out += ' ';
    out += test_text_of(terminal::indexed_map_keys(set.bindings)[i]);
    const BindingValue& value = terminal::indexed_map_values(set.bindings)[i];
    switch (value.tag) {
      case BindingValueTag::leaf: out += "=" + test_text_of(value.leaf.action) + test_flags(value.leaf.flags); break;
      case BindingValueTag::leaf_chained:
        out += '=';
        for (uint32_t k = 0; k < value.chain.count; ++k) out += (k ? ";" : "") + test_text_of(value.chain.actions[k]);
        out += test_flags(value.chain.flags);
        break;
      case BindingValueTag::leader: out += ">(" + test_text_of(*value.leader) + ")"; break;
    }
  }
  return out;
}

// The reverse entries in order, as action:trigger.
inline std::string test_reverse_of(const BindingSet& set) {
  std::string out;
  for (uint32_t i = 0; i < set.reverse.count; ++i) {
    if (i > 0) out += ' ';
    out += test_text_of(terminal::indexed_map_keys(set.reverse)[i]) + ":" +
           test_text_of(terminal::indexed_map_values(set.reverse)[i]);
  }
  return out;
}

// Every reverse entry names the stored trigger of a leaf of its action, and
// every non-performable leaf's action has an entry; in every nested set.
inline void expect_reverse_consistent(const BindingSet& set) {
  auto triggers = terminal::indexed_map_keys(set.bindings);
  auto values = terminal::indexed_map_values(set.bindings);
  for (uint32_t r = 0; r < set.reverse.count; ++r) {
    const BindingAction& action = terminal::indexed_map_keys(set.reverse)[r];
    const Trigger& named = terminal::indexed_map_values(set.reverse)[r];
    std::optional<uint32_t> at = binding_set_get(set.bindings, named);
    ASSERT_TRUE(at) << test_reverse_of(set) << " in " << test_text_of(set);
    const Trigger& stored = triggers[*at];
    EXPECT_TRUE(stored.key.tag == named.key.tag && stored.key.value == named.key.value && stored.mods == named.mods)
        << "the entry names " << test_text_of(named) << ", not the stored " << test_text_of(stored);
    ASSERT_EQ(values[*at].tag, BindingValueTag::leaf) << test_reverse_of(set) << " in " << test_text_of(set);
    EXPECT_TRUE(action_equal(values[*at].leaf.action, action)) << test_reverse_of(set) << " in " << test_text_of(set);
  }
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    if (values[i].tag == BindingValueTag::leader) {
      expect_reverse_consistent(*values[i].leader);
    } else if (values[i].tag == BindingValueTag::leaf && (values[i].leaf.flags & kBindingPerformable) == 0) {
      EXPECT_TRUE(binding_set_reverse_index_of(set.reverse, values[i].leaf.action))
          << test_text_of(values[i].leaf.action) << " has no reverse entry in " << test_text_of(set);
    }
  }
}

// What `action` logs to standard error.
inline std::string test_logged(auto&& action) {
  LogDestinations saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  testing::internal::CaptureStderr();
  action();
  std::string text = testing::internal::GetCapturedStderr();
  global_state().log_destinations = saved;
  return text;
}

// A set built from keybind values that all succeed; freed without leaks.
struct TestBindings {
  FailingAllocator allocator;
  BindingSet set;

  explicit TestBindings(std::initializer_list<std::string_view> values) {
    for (std::string_view value : values) EXPECT_TRUE(binding_parse(set, allocator.allocator(), value)) << value;
  }
  ~TestBindings() {
    binding_set_deinit(set, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
};

}  // namespace plinket::input
