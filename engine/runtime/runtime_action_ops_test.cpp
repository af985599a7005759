// The per-action operations of binding actions, as the host receives them.
#include "engine/runtime/runtime_action_ops.h"

#include <gtest/gtest.h>

#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

TEST(RuntimeActionOps, PayloadsAsTheHostReadsThem) {
  TestApp app;
  TestSurface s(app);
  EmbeddedApp& e = *app.embedded;
  ActionTarget t{&s.surface};
  runtime_perform_goto_tab(e, t, PLINKET_GOTO_TAB_LAST);
  runtime_perform_float_window(e, t);
  runtime_perform_move_tab(e, t, -2);
  runtime_perform_resize_split(e, t, 10, PLINKET_RESIZE_SPLIT_LEFT);
  runtime_perform_readonly(e, t, true);
  runtime_perform_simple(e, t, PLINKET_ACTION_CLOSE_WINDOW);
  const std::vector<RecordedAction>& a = app.host.actions;
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0].action.action.goto_tab, -3);
  EXPECT_EQ(a[1].action.action.float_window, PLINKET_FLAG_TOGGLE);
  EXPECT_EQ(a[2].action.action.move_tab, -2);
  EXPECT_EQ(a[3].action.action.resize_split.amount, 10);
  EXPECT_EQ(a[3].action.action.resize_split.direction, PLINKET_RESIZE_SPLIT_LEFT);
  EXPECT_EQ(a[4].action.action.readonly, 1u);
  EXPECT_EQ(a[5].action.tag, PLINKET_ACTION_CLOSE_WINDOW);
}

TEST(RuntimeActionOps, DeactivatingAllKeyTables) {
  TestApp app;
  TestSurface s(app);
  EXPECT_FALSE(surface_deactivate_all_key_tables(s.surface));
  EXPECT_TRUE(app.host.actions.empty()) << "nothing active: the host is not asked";
  KeyTableStack& tables = s.surface.keys.tables;
  tables.items = static_cast<KeyTableEntry*>(c_allocator().alloc(2 * sizeof(KeyTableEntry), alignof(KeyTableEntry)));
  tables.capacity = 2;
  tables.len = 1;
  EXPECT_TRUE(surface_deactivate_all_key_tables(s.surface)) << "performed although the host answered false";
  EXPECT_EQ(tables.len, 0u);
  ASSERT_EQ(app.host.tags(), std::vector<int>{PLINKET_ACTION_KEY_TABLE});
  EXPECT_EQ(app.host.actions[0].action.action.key_table.tag, PLINKET_KEY_TABLE_DEACTIVATE_ALL);
}

}  // namespace
}  // namespace plinket::runtime
