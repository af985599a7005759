// Actions reach the host in their C form: optional values as -1, clamped
// percentages, masked codepoints, and zeros wherever a payload ends.
#include "engine/runtime/runtime_action.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

bool all_zero(const void* bytes, size_t len) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < len; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(RuntimeAction, ActionsWithoutPayloadCarryZeros) {
  plinket_action_s out = runtime_action_to_c(Action(PLINKET_ACTION_NEW_TAB));
  EXPECT_EQ(out.tag, PLINKET_ACTION_NEW_TAB);
  EXPECT_TRUE(all_zero(&out.action, sizeof out.action));
}

TEST(RuntimeAction, ProgressIsClampedOrMinusOne) {
  struct Case {
    uint8_t state;
    std::optional<uint8_t> progress;
    uint32_t state_out;
    int8_t progress_out;
  };
  const Case cases[] = {
      {1, 250, 1, 100}, {1, 100, 1, 100}, {3, std::nullopt, 3, -1}, {0x0A, 5, 2, 5}, {2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    Action action(PLINKET_ACTION_PROGRESS_REPORT);
    action.progress_report = ProgressReportPayloadOut{c.state, c.progress};
    plinket_action_s out = runtime_action_to_c(action);
    EXPECT_EQ(out.action.progress_report.state, c.state_out);
    EXPECT_EQ(out.action.progress_report.progress, c.progress_out);
  }
}

TEST(RuntimeAction, AbsentCountsAndExitCodesAreMinusOne) {
  Action total(PLINKET_ACTION_SEARCH_TOTAL);
  total.search_value = std::nullopt;
  EXPECT_EQ(runtime_action_to_c(total).action.search_total, -1);
  total.search_value = 7;
  EXPECT_EQ(runtime_action_to_c(total).action.search_total, 7);
  Action selected(PLINKET_ACTION_SEARCH_SELECTED);
  selected.search_value = 0;
  EXPECT_EQ(runtime_action_to_c(selected).action.search_selected, 0);

  Action finished(PLINKET_ACTION_COMMAND_FINISHED);
  finished.command_finished = CommandFinishedPayload{std::nullopt, 1234};
  plinket_action_s out = runtime_action_to_c(finished);
  EXPECT_EQ(out.action.command_finished.exit_code, -1);
  EXPECT_EQ(out.action.command_finished.duration_ns, 1234u);
  finished.command_finished.exit_code = 255;
  EXPECT_EQ(runtime_action_to_c(finished).action.command_finished.exit_code, 255);
}

TEST(RuntimeAction, KeySequenceRecords) {
  Action ended(PLINKET_ACTION_KEY_SEQUENCE);
  ended.key_sequence = std::nullopt;
  plinket_action_s out = runtime_action_to_c(ended);
  EXPECT_TRUE(all_zero(&out.action, sizeof out.action));

  Action active(PLINKET_ACTION_KEY_SEQUENCE);
  active.key_sequence = KeySequenceTrigger{PLINKET_TRIGGER_UNICODE, 0xFFE00061, 0x3};
  out = runtime_action_to_c(active);
  EXPECT_TRUE(out.action.key_sequence.active);
  EXPECT_EQ(out.action.key_sequence.trigger.tag, PLINKET_TRIGGER_UNICODE);
  EXPECT_EQ(out.action.key_sequence.trigger.key, 0x61u);
  EXPECT_EQ(out.action.key_sequence.trigger.mods, 3);
  // The u16 after the modifiers is zero, and nothing follows the record.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&out.action);
  EXPECT_TRUE(all_zero(bytes + 1, 3));
  EXPECT_TRUE(all_zero(bytes + 14, sizeof out.action - 14));

  active.key_sequence = KeySequenceTrigger{PLINKET_TRIGGER_PHYSICAL, 0xFFE00061, 0};
  EXPECT_EQ(runtime_action_to_c(active).action.key_sequence.trigger.key, 0xFFE00061u);
}

TEST(RuntimeAction, KeyTablesNameOnlyWhenActivating) {
  Action activate(PLINKET_ACTION_KEY_TABLE);
  activate.key_table = KeyTablePayload{PLINKET_KEY_TABLE_ACTIVATE, "vim"};
  plinket_action_s out = runtime_action_to_c(activate);
  EXPECT_EQ(std::string_view(out.action.key_table.name, out.action.key_table.name_len), "vim");

  Action all(PLINKET_ACTION_KEY_TABLE);
  all.key_table = KeyTablePayload{PLINKET_KEY_TABLE_DEACTIVATE_ALL, "vim"};
  out = runtime_action_to_c(all);
  EXPECT_EQ(out.action.key_table.tag, PLINKET_KEY_TABLE_DEACTIVATE_ALL);
  EXPECT_EQ(out.action.key_table.name, nullptr);
  EXPECT_EQ(out.action.key_table.name_len, 0u);
}

TEST(RuntimeAction, OpenUrlPutsTheKindFirst) {
  Action action(PLINKET_ACTION_OPEN_URL);
  action.open_url = OpenUrlPayload{"https://example.org", 1};
  plinket_action_s out = runtime_action_to_c(action);
  EXPECT_EQ(out.action.open_url.kind, 1u);
  EXPECT_EQ(std::string_view(out.action.open_url.url, out.action.open_url.len), "https://example.org");
}

TEST(RuntimeAction, TargetsAndTheHostsAnswer) {
  EXPECT_EQ(runtime_target_to_c(kAppTarget).tag, PLINKET_TARGET_APP);
  TestApp app;
  TestSurface s(app);
  plinket_target_s target = runtime_target_to_c(ActionTarget{&s.surface});
  EXPECT_EQ(target.tag, PLINKET_TARGET_SURFACE);
  EXPECT_EQ(target.surface, &s.surface);

  EXPECT_FALSE(surface_perform_action(s.surface, Action(PLINKET_ACTION_UNDO)));
  app.host.handled.insert(PLINKET_ACTION_UNDO);
  EXPECT_TRUE(surface_perform_action(s.surface, Action(PLINKET_ACTION_UNDO)));
  ASSERT_EQ(app.host.actions.size(), 2u);
  EXPECT_EQ(app.host.actions[1].target.surface, &s.surface);

  app.embedded->runtime.action_cb = nullptr;
  EXPECT_FALSE(runtime_perform_action(*app.embedded, kAppTarget, Action(PLINKET_ACTION_QUIT)));
}

}  // namespace
}  // namespace plinket::runtime
