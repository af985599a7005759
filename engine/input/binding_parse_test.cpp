/*
 * Feeds keybind values through binding_parse into a fresh set and compares a text form of the
 * result with what is expected. One test covers accepted values, one checks that a rejected value
 * changes nothing, and one makes allocations fail at successive points while checking consistency
 * and leaks. The order of values within a case matters, because a chain value extends the binding
 * that the value before it left as chain parent.
 */
#include "engine/input/binding_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/input/input_test_util.h"

namespace plinket::input {
namespace {

TEST(BindingParse, ReadsPrefixesTriggersAndActions) {
  // The number after a slash in the expected text is the binding's flags: 0x7 is consumed, all and
  // global (1 + 2 + 4), 0x9 is consumed and performable (1 + 8), and 0x0 has even consumed taken
  // away. The default, 0x1, is not printed.
  struct Case {
    std::initializer_list<std::string_view> values;
    std::string_view set;
  } cases[] = {
      {{"all:global:ctrl+a=new_window"}, "ctrl+a=new_window/0x7"},
      {{"global:all:ctrl+a=new_window"}, "ctrl+a=new_window/0x7"},
      {{"unconsumed:ctrl+a=reload_config"}, "ctrl+a=reload_config/0x0"},
      {{"ctrl+a>n=new_window", "chain=goto_split:left"}, "ctrl+a>(n=new_window;goto_split:left)"},
      {{"ctrl+==ignore"}, "ctrl+==ignore"},
      {{"=+ctrl=ignore"}, "ctrl+==ignore"},
      {{"ctrl+==text:x"}, "ctrl+==text:x"},
      {{"performable:a>b=ignore"}, "a>(b=ignore/0x9)"},
      {{"unconsumed:a>b=ignore"}, "a>(b=ignore/0x0)"},
      {{"physical:up=ignore"}, "arrow_up=ignore"},
      {{"a=text:x=y"}, "a=text:x=y"},
  };
  for (const Case& c : cases) {
    TestBindings values(c.values);
    EXPECT_EQ(test_text_of(values.set), c.set) << *c.values.begin();
  }
}

// A failing value leaves the set, its reverse map and its chain parent as
// they were.
TEST(BindingParse, FailuresChangeNothing) {
  // The error matters as much as the failure: a>>b=ignore is InvalidFormat but a>>b=nosuch is
  // InvalidAction, so a bad action wins over a bad trigger path. In the last two cases only the
  // third step is bad, which would expose a set altered step by step while the value was still
  // being read.
  struct Case {
    std::vector<std::string_view> before;
    std::string_view value;
    Error error;
  } cases[] = {
      {{}, "all:all:a=ignore", Error::InvalidFormat},
      {{}, "unconsumed:unconsumed:a=ignore", Error::InvalidFormat},
      {{}, "global:a>b=ignore", Error::InvalidFormat},
      {{}, "all:a>b=ignore", Error::InvalidFormat},
      {{}, "=ignore", Error::InvalidFormat},
      {{}, "all:", Error::InvalidFormat},
      {{}, "a", Error::InvalidFormat},
      {{}, "a>=ignore", Error::InvalidFormat},
      {{}, ">a=ignore", Error::InvalidFormat},
      {{}, "a>>b=ignore", Error::InvalidFormat},
      {{"a=new_window"}, "chain=unbind", Error::InvalidFormat},
      {{"a=new_window"}, "all:chain=ignore", Error::InvalidFormat},
      {{}, "chain=ignore", Error::InvalidFormat},
      {{"a=new_window", "b=unbind"}, "chain=ignore", Error::InvalidFormat},
      {{}, "a=ignore=x", Error::InvalidAction},
      {{}, "a>>b=nosuch", Error::InvalidAction},
      {{}, "a=", Error::InvalidFormat},
      {{"a=new_window"}, "a>b>ctrl+ctrl+c=ignore", Error::InvalidFormat},
      {{"a>x=new_window"}, "a>b>ctrl+ctrl+c=ignore", Error::InvalidFormat},
  };
  for (const Case& c : cases) {
    FailingAllocator allocator;
    BindingSet set;
    for (std::string_view value : c.before) ASSERT_TRUE(binding_parse(set, allocator.allocator(), value)) << value;
    std::string text = test_text_of(set);
    std::string reverse = test_reverse_of(set);
    std::optional<ChainParent> parent = set.chain_parent;
    Result<void> parsed = binding_parse(set, allocator.allocator(), c.value);
    ASSERT_FALSE(parsed) << c.value;
    EXPECT_EQ(parsed.error(), c.error) << c.value;
    EXPECT_EQ(test_text_of(set), text) << c.value;
    EXPECT_EQ(test_reverse_of(set), reverse) << c.value;
    EXPECT_EQ(set.chain_parent.has_value(), parent.has_value()) << c.value;
    // The presence check above does not stop the test, so both sides are tested before either is
    // dereferenced.
    if (parent && set.chain_parent) {
      EXPECT_EQ(set.chain_parent->set, parent->set) << c.value;
      EXPECT_EQ(set.chain_parent->position, parent->position) << c.value;
    }
    binding_set_deinit(set, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
}

// Each allocation of each value fails in turn: the value reports
// OutOfMemory or succeeds, the set stays consistent, nothing leaks.
TEST(BindingParse, OutOfMemoryAtEveryAllocationLeavesAConsistentSet) {
  // The six chain values bring one binding to seven actions, past the first block of six, so the
  // regrowth is made to fail too. The single letters grow the maps, and the last values unbind a
  // tree, restore a set-aside binding and replace a leader.
  const std::vector<std::string_view> values = {
      "ctrl+a=new_window", "ctrl+a>n=new_tab", "chain=goto_split:left", "chain=reset", "chain=reload_config",
      "chain=new_window",  "chain=quit", "chain=undo", "ctrl+a>t=reload_config", "a=new_window", "b=new_window",
      "c=ignore", "d=ignore", "e=ignore", "f=ignore", "g=ignore", "h=ignore", "i=ignore", "j=ignore", "a>b>c=reset",
      "a=unbind", "x=new_tab", "x>y=unbind", "ctrl+a=reset",
  };
  for (bool fail_all_after : {false, true}) {
    // The number of allocations is not known beforehand, so the index rises until a pass in which
    // no value fails.
    for (size_t index = 0;; ++index) {
      SCOPED_TRACE(index);
      FailingAllocator allocator{.fail_index = index, .fail_all_after = fail_all_after};
      BindingSet set;
      bool failed = false;
      for (std::string_view value : values) {
        Result<void> parsed = binding_parse(set, allocator.allocator(), value);
        if (!parsed) {
          // A chain after a failed value has nothing to extend.
          bool orphan_chain = value.starts_with("chain=") && parsed.error() == Error::InvalidFormat;
          EXPECT_TRUE(parsed.error() == Error::OutOfMemory || orphan_chain) << value << " " << error_name(parsed.error());
          failed = true;
        }
        expect_reverse_consistent(set);
      }
      binding_set_deinit(set, allocator.allocator());
      EXPECT_EQ(allocator.live_bytes, 0u);
      if (!failed || testing::Test::HasFailure()) break;
    }
  }
}

}  // namespace
}  // namespace plinket::input
