// The engine's side of an action to the host: the same tags as the C
// record, with payloads in the engine's own forms (optional values, texts
// with lengths) that are converted field by field on the way out. Actions
// are performed only on the main thread, inside an engine call the host
// made; engine threads post surface messages instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/plinket.h"

namespace plinket::runtime {

struct EmbeddedApp;
struct Surface;

// Null: the app.
struct ActionTarget {
  Surface* surface = nullptr;
};

inline constexpr ActionTarget kAppTarget{};

// Trigger kinds as the C record numbers them: physical key or codepoint.
struct KeySequenceTrigger {
  plinket_input_trigger_tag_e kind = PLINKET_TRIGGER_PHYSICAL;
  uint32_t key = 0;
  uint16_t mods = 0;
};

struct KeyTablePayload {
  plinket_action_key_table_tag_e kind = PLINKET_KEY_TABLE_ACTIVATE;
  std::string_view name;  // activate only
};

struct OpenUrlPayload {
  std::string_view url;
  uint32_t kind = 0;
};

struct ProgressReportPayloadOut {
  uint8_t state = 0;  // low 3 bits are sent
  std::optional<uint8_t> progress;
};

struct CommandFinishedPayload {
  std::optional<uint8_t> exit_code;
  uint64_t duration_ns = 0;
};

// `plain` holds every payload that reaches the host as it is; the others
// are the tags named at each member.
struct Action {
  plinket_action_tag_e tag = PLINKET_ACTION_QUIT;
  union {
    plinket_action_u plain;
    std::optional<uint64_t> search_value;     // search_total, search_selected
    ProgressReportPayloadOut progress_report;  // progress_report
    CommandFinishedPayload command_finished;   // command_finished
    std::optional<KeySequenceTrigger> key_sequence;  // key_sequence
    KeyTablePayload key_table;                 // key_table
    OpenUrlPayload open_url;                   // open_url
  };

  Action() : plain{} {}
  explicit Action(plinket_action_tag_e t) : tag(t), plain{} {}
};

// An action whose payload reaches the host unchanged.
inline Action action_plain(plinket_action_tag_e tag, const plinket_action_u& payload) {
  Action action(tag);
  action.plain = payload;
  return action;
}

plinket_target_s runtime_target_to_c(ActionTarget target);

// Unused payload bytes are zero.
plinket_action_s runtime_action_to_c(const Action& action);

// The host's answer; false when it registered no action callback.
bool runtime_perform_action(EmbeddedApp& app, ActionTarget target, const Action& action);

}  // namespace plinket::runtime
