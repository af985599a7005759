/*
 * Turns actions and their targets into the C structs of the host interface and hands them to the
 * host's action callback. Payloads that need narrowing, a marker for a missing value or a pointer
 * with a length are built by tag; the rest are copied as they are.
 */
#include "engine/runtime/runtime_action.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/app.h"

namespace plinket::runtime {

namespace {

// Keeps a missing value apart from zero: none gives -1, 0 stays 0.
int64_t optional_or_minus_one(std::optional<uint64_t> value) {
  return value ? static_cast<int64_t>(*value) : -1;
}

// Fields written one by one into the zeroed payload, so that its padding
// stays zero.
void key_sequence_to_c(const std::optional<KeySequenceTrigger>& trigger, plinket_action_key_sequence_s& out) {
  if (!trigger) return;
  out.active = true;
  out.trigger.tag = trigger->kind;
  // A code point is cut to 21 bits, enough for the highest one, 0x10FFFF; other kinds keep their
  // key unmasked.
  out.trigger.key = trigger->kind == PLINKET_TRIGGER_UNICODE ? trigger->key & 0x1FFFFF : trigger->key;
  out.trigger.mods = trigger->mods;
}

}  // namespace

plinket_target_s runtime_target_to_c(ActionTarget target) {
  plinket_target_s out{};
  if (target.surface == nullptr) return out;
  out.tag = PLINKET_TARGET_SURFACE;
  out.surface = target.surface;
  return out;
}

plinket_action_s runtime_action_to_c(const Action& action) {
  plinket_action_s out;
  // Clears the whole struct, so payload bytes that the chosen case does not write are zero.
  std::memset(&out, 0, sizeof out);
  out.tag = action.tag;
  switch (action.tag) {
    case PLINKET_ACTION_SEARCH_TOTAL:
      out.action.search_total = optional_or_minus_one(action.search_value);
      break;
    case PLINKET_ACTION_SEARCH_SELECTED:
      out.action.search_selected = optional_or_minus_one(action.search_value);
      break;
    case PLINKET_ACTION_PROGRESS_REPORT: {
      const ProgressReportPayloadOut& report = action.progress_report;
      out.action.progress_report.state = report.state & 0x7;
      // A percentage above 100 is capped, so 250 goes out as 100 and fits the signed byte; no
      // percentage goes out as -1.
      out.action.progress_report.progress =
          report.progress ? static_cast<int8_t>(std::min<uint8_t>(*report.progress, 100)) : int8_t{-1};
      break;
    }
    case PLINKET_ACTION_COMMAND_FINISHED:
      out.action.command_finished.exit_code =
          action.command_finished.exit_code ? int16_t{*action.command_finished.exit_code} : int16_t{-1};
      out.action.command_finished.duration_ns = action.command_finished.duration_ns;
      break;
    case PLINKET_ACTION_KEY_SEQUENCE:
      key_sequence_to_c(action.key_sequence, out.action.key_sequence);
      break;
    case PLINKET_ACTION_KEY_TABLE:
      out.action.key_table.tag = action.key_table.kind;
      if (action.key_table.kind == PLINKET_KEY_TABLE_ACTIVATE) {
        out.action.key_table.name = action.key_table.name.data();
        out.action.key_table.name_len = action.key_table.name.size();
      }
      break;
    case PLINKET_ACTION_OPEN_URL:
      out.action.open_url.kind = action.open_url.kind;
      // Pointer and length refer to the action's own text, which must stay alive while the host
      // reads it.
      out.action.open_url.url = action.open_url.url.data();
      out.action.open_url.len = action.open_url.url.size();
      break;
    default:
      out.action = action.plain;
      break;
  }
  return out;
}

// False without a callback; otherwise the callback's own answer.
bool runtime_perform_action(EmbeddedApp& app, ActionTarget target, const Action& action) {
  if (app.runtime.action_cb == nullptr) return false;
  return app.runtime.action_cb(&app, runtime_target_to_c(target), runtime_action_to_c(action));
}

}  // namespace plinket::runtime

// The 24-byte union, aligned to 8, follows the tag and makes 32 bytes in all. A changed size stops
// the build here.
static_assert(sizeof(plinket_action_u) == 24 && alignof(plinket_action_u) == 8);
static_assert(sizeof(plinket_action_s) == 32);
static_assert(sizeof(plinket_target_s) == 16);
static_assert(sizeof(plinket_host_runtime_s) == 8 * sizeof(void*));
static_assert(sizeof(plinket_action_resize_split_s) == 8);
static_assert(sizeof(plinket_action_key_sequence_s) == 16);
