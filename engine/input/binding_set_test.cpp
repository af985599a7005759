#include "engine/input/binding_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/config/values/test_arena.h"
#include "engine/input/binding_parse.h"
#include "engine/input/input_test_util.h"
#include "engine/input/key_table.h"

namespace plinket::input {
namespace {

TEST(BindingSet, ValueSequencesLeaveTheseSets) {
  struct Case {
    std::initializer_list<std::string_view> values;
    std::string_view set;
    std::string_view reverse;
  } cases[] = {
      // A sequence replaces a single binding of its prefix, a single binding the sequences under it.
      {{"ctrl+a=new_window", "ctrl+a>n=new_tab"}, "ctrl+a>(n=new_tab)", ""},
      {{"ctrl+a>n=new_window", "ctrl+a>t=new_tab", "ctrl+a=reload_config"}, "ctrl+a=reload_config",
       "reload_config:ctrl+a"},
      // Emptied leader sets disappear.
      {{"ctrl+a>n=new_window", "ctrl+a>n=unbind"}, "", ""},
      {{"ctrl+a>n=new_window", "ctrl+a>t=new_tab", "ctrl+a>n=unbind"}, "ctrl+a>(t=new_tab)", ""},
      {{"a>b>c=ignore", "a=unbind"}, "", ""},
      {{"a>b=unbind"}, "", ""},
      // An unbind that finds nothing puts the prefix's binding back.
      {{"unconsumed:ctrl+a=new_window", "ctrl+a>n=unbind"}, "ctrl+a=new_window/0x0", "new_window:ctrl+a"},
      {{"ctrl+a=new_window", "chain=new_tab", "ctrl+a>n=unbind"}, "ctrl+a=new_window;new_tab", ""},
      {{"b=ignore", "ctrl+a=new_window", "b=unbind", "c=unbind"}, "ctrl+a=new_window", "new_window:ctrl+a"},
      // The stored trigger stays the one first put.
      {{"ctrl+a=new_window", "ctrl+A=new_tab"}, "ctrl+a=new_tab", "new_tab:ctrl+a"},
      {{"a=new_window", "A=unbind"}, "", ""},
      // Removal moves the last entry into the gap.
      {{"a=ignore", "b=ignore", "c=ignore", "a=unbind"}, "c=ignore b=ignore", "ignore:c"},
      // The reverse map names the later trigger, then the first again, then nothing.
      {{"a=new_window", "b=new_window"}, "a=new_window b=new_window", "new_window:b"},
      {{"a=new_window", "b=new_window", "b=unbind"}, "a=new_window", "new_window:a"},
      {{"a=new_window", "b=new_window", "b=unbind", "a=unbind"}, "", ""},
      {{"performable:a=new_window"}, "a=new_window/0x9", ""},
      {{"a=new_window", "performable:b=new_window", "a=unbind"}, "b=new_window/0x9", "new_window:b"},
      // A performable rebinding does not leave the old action naming the trigger.
      {{"a=new_window", "performable:a=new_tab"}, "a=new_tab/0x9", ""},
      // A chained binding gives up its first action's entry to another leaf.
      {{"b=new_window", "a=new_window", "chain=new_tab"}, "b=new_window a=new_window;new_tab", "new_window:b"},
      {{"a=new_window", "chain=new_tab", "chain=reset"}, "a=new_window;new_tab;reset", ""},
      {{"ctrl+a>n=new_window", "chain=goto_split:left"}, "ctrl+a>(n=new_window;goto_split:left)", ""},
      // Triggers that differ only in caps_lock hash alike; each keeps its own entry.
      {{"a=new_window", "caps_lock+a=new_tab", "caps_lock+a=reload_config"}, "a=new_window caps_lock+a=reload_config",
       "new_window:a reload_config:caps_lock+a"},
      // The old action keeps the entry another trigger holds.
      {{"super+digit_1=goto_tab:1", "super+1=goto_tab:1", "super+1=new_tab"},
       "super+digit_1=goto_tab:1 super+1=new_tab", "goto_tab:1:super+digit_1 new_tab:super+1"},
  };
  for (const Case& c : cases) {
    TestBindings values(c.values);
    std::string trace;
    for (std::string_view v : c.values) trace += std::string(v) + " ";
    EXPECT_EQ(test_text_of(values.set), c.set) << trace;
    EXPECT_EQ(test_reverse_of(values.set), c.reverse) << trace;
    expect_reverse_consistent(values.set);
  }
}

TEST(BindingSet, ALeaderIsNotALeaf) {
  TestBindings values{"ctrl+a=new_window", "ctrl+a>n=new_tab"};
  std::optional<uint32_t> at = binding_set_get(values.set.bindings, *trigger_parse("ctrl+a"));
  ASSERT_TRUE(at);
  const BindingValue& value = terminal::indexed_map_values(values.set.bindings)[*at];
  ASSERT_EQ(value.tag, BindingValueTag::leader);
  EXPECT_EQ(test_reverse_of(*value.leader), "new_tab:n");
  EXPECT_FALSE(binding_set_get(values.set.bindings, *trigger_parse("n")));
}

TEST(BindingSet, EqualSetsIgnoreOrder) {
  struct Case {
    std::initializer_list<std::string_view> a, b;
    bool equal;
  } cases[] = {
      {{"a=new_window", "b=new_tab", "c>d=reset"}, {"c>d=reset", "b=new_tab", "a=new_window"}, true},
      {{"a=new_window", "chain=new_tab"}, {"A=new_window", "chain=new_tab"}, true},
      {{"a=new_window"}, {"unconsumed:a=new_window"}, false},
      {{"a=new_window", "chain=new_tab"}, {"a=new_window", "chain=reset"}, false},
      {{"a=new_window", "chain=new_tab"}, {"a=new_window"}, false},
      {{"c>d=reset"}, {"c>e=reset"}, false},
      {{"a=new_window"}, {"a=new_window", "b=new_window"}, false},
  };
  for (const Case& c : cases) {
    TestBindings a(c.a);
    TestBindings b(c.b);
    EXPECT_EQ(binding_set_equal(a.set, b.set), c.equal) << test_text_of(a.set) << " / " << test_text_of(b.set);
    EXPECT_EQ(binding_set_equal(b.set, a.set), c.equal) << test_text_of(a.set) << " / " << test_text_of(b.set);
  }
}

// Random values over triggers that collide in case, caps_lock and keys;
// the reverse map stays consistent after every one.
TEST(BindingSet, ReverseEntriesStayConsistentUnderRandomValues) {
  const std::vector<std::string> triggers = {"a", "A", "caps_lock+a", "b", "ctrl+a", "ctrl+a>n", "ctrl+a>t",
                                             "super+1", "super+digit_1", "x>y>z", "x>y"};
  const std::vector<std::string> actions = {"new_window", "new_tab", "goto_tab:1", "unbind", "reset"};
  const std::vector<std::string> prefixes = {"", "", "performable:", "unconsumed:"};
  std::mt19937 random(24);
  FailingAllocator allocator;
  BindingSet set;
  for (int step = 0; step < 4000; ++step) {
    std::string value;
    if (random() % 5 == 0) {
      value = "chain=" + actions[random() % actions.size()];
    } else {
      value = prefixes[random() % prefixes.size()] + triggers[random() % triggers.size()] + "=" +
              actions[random() % actions.size()];
    }
    (void)binding_parse(set, allocator.allocator(), value);
    expect_reverse_consistent(set);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "after step " << step << ": " << value;
      break;
    }
  }
  binding_set_deinit(set, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

// The copy's texts belong to its allocator's owner, as a configuration's
// arena owns them.
TEST(BindingSet, ACloneIsWholeAndItsOwn) {
  config::TestArena copies;
  auto source = std::make_unique<TestBindings>(std::initializer_list<std::string_view>{
      "ctrl+a>n=new_window", "ctrl+a>t=text:tab", "ctrl+b=csi:A", "chain=esc:B", "ctrl+c=new_tab", "ctrl+d=new_tab"});
  std::string text = test_text_of(source->set);
  std::string reverse = test_reverse_of(source->set);
  Result<BindingSet> copy = binding_set_clone(source->set, copies.allocator);
  ASSERT_TRUE(copy);
  source.reset();
  EXPECT_EQ(test_text_of(*copy), text);
  EXPECT_EQ(test_reverse_of(*copy), reverse);
  EXPECT_FALSE(copy->chain_parent);
  expect_reverse_consistent(*copy);
  binding_set_deinit(*copy, copies.allocator);
}

// Actions without texts: everything the copy takes is its sets'.
TEST(BindingSet, ACloneOutOfMemoryFreesItsSets) {
  TestBindings source{"ctrl+a>n=new_window", "ctrl+a>b>c=new_tab", "ctrl+b=new_tab", "chain=close_tab"};
  for (size_t fail_at = 0;; ++fail_at) {
    FailingAllocator failing;
    failing.fail_index = fail_at;
    Result<BindingSet> copy = binding_set_clone(source.set, failing.allocator());
    if (copy) {
      EXPECT_TRUE(binding_set_equal(*copy, source.set));
      binding_set_deinit(*copy, failing.allocator());
      EXPECT_EQ(failing.live_bytes, 0u);
      break;
    }
    EXPECT_EQ(copy.error(), Error::OutOfMemory);
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
}

// A configuration's sets live in an arena, which never gets back a block
// replaced by a larger one: the maps must grow by doubling, not by one.
TEST(BindingSet, ManyBindingsGrowTheirMapsByDoublingNotOneByOne) {
  FailingAllocator counting;
  BindingSet set;
  constexpr std::string_view kMods[] = {"ctrl",       "alt",       "super",       "ctrl+alt",
                                        "ctrl+shift", "alt+shift", "super+shift", "ctrl+super"};
  int tab = 0;
  for (std::string_view mods : kMods) {
    for (char key = 'a'; key <= 'z'; ++key) {
      const std::string value = std::string(mods) + "+" + key + "=goto_tab:" + std::to_string(++tab);
      ASSERT_TRUE(binding_parse(set, counting.allocator(), value)) << value;
    }
  }
  ASSERT_EQ(set.reverse.count, 208u);
  EXPECT_LT(counting.allocations, 40u);
  binding_set_deinit(set, counting.allocator());
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(KeyTable, NamesAreCaseSensitiveAndNeedReservedRoom) {
  FailingAllocator allocator;
  KeyTableMap tables;
  EXPECT_EQ(key_table_get_or_put(tables, "foo").error(), Error::OutOfMemory);
  ASSERT_TRUE(key_table_map_reserve(tables, allocator.allocator(), 2));
  for (std::string_view name : {"foo", "Foo", "foo"}) {
    Result<KeyTablePut> put = key_table_get_or_put(tables, name);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->existed, name == "foo" && tables.count == 2);
    if (!put->existed) *put->set = BindingSet{};
  }
  EXPECT_EQ(tables.count, 2u);
  EXPECT_EQ(key_table_index_of(tables, "Foo"), 1u);
  EXPECT_EQ(key_table_index_of(tables, "FOO"), std::nullopt);
  ASSERT_NE(key_table_get(tables, "foo"), nullptr);
  EXPECT_TRUE(binding_parse(*key_table_get(tables, "foo"), allocator.allocator(), "escape=deactivate_key_table"));
  EXPECT_EQ(test_text_of(*key_table_get(tables, "foo")), "escape=deactivate_key_table");
  for (BindingSet& set : terminal::indexed_map_values(tables)) binding_set_deinit(set, allocator.allocator());
  terminal::indexed_map_deinit(tables, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::input
