// How a configuration was built, step by step, so that it can be built
// again (for a theme, or for the other light or dark appearance): the
// arguments it took, the bases its paths were expanded against, the "-e"
// marker and some diagnostics, with the conditions an argument applies
// under.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/diagnostic.h"
#include "engine/config/values/list.h"

namespace plinket::config {

enum class ConditionalTheme : uint8_t {
  light = 0,
  dark = 1,
};

// `linux` itself is a GNU macro.
enum class ConditionalOs : uint8_t {
  linux_ = 0,
};

// What conditions are evaluated against; its texts are "light", "dark"
// and the name of what runs, "linux".
struct ConditionalState {
  ConditionalTheme theme = ConditionalTheme::light;
  ConditionalOs os = ConditionalOs::linux_;
};

enum class ConditionalKey : uint8_t {
  theme = 0,
  os = 1,
};

enum class ConditionalOp : uint8_t {
  eq = 0,
  ne = 1,
};

struct Conditional {
  ConditionalKey key = ConditionalKey::theme;
  ConditionalOp op = ConditionalOp::eq;
  std::string_view value;
};

// "light" or "dark" for the theme, "linux" for the os.
std::string_view conditional_state_text(const ConditionalState& state, ConditionalKey key);

// The state's text for the key compared byte for byte with the value,
// agreeing with the op.
bool conditional_holds(const Conditional& conditional, const ConditionalState& state);

// Bit 0 of `_conditional_set`: the values depend on the theme.
inline constexpr uint32_t kConditionalSetTheme = 1;
// Bit 1: they depend on the operating system.
inline constexpr uint32_t kConditionalSetOs = 2;

enum class ReplayStepKind : uint8_t {
  arg = 0,              // `text`: an argument, or a command word after -e
  expand = 1,           // `text`: the base directory, possibly empty
  conditional_arg = 2,  // `conditions` and `text`
  diagnostic = 3,       // `diagnostic`
  dash_e = 4,           // stands for the argument -e
};

// Texts NUL-terminated in the record's arena, like the condition list.
struct ReplayStep {
  ReplayStepKind kind = ReplayStepKind::arg;
  std::string_view text;
  std::span<const Conditional> conditions;
  Diagnostic diagnostic;
};

// The step with every text and list it holds copied into `arena`.
Result<ReplayStep> replay_step_clone(const ReplayStep& step, const Allocator& arena);

// Every step cloned, in order.
Result<List<ReplayStep>> replay_steps_clone(const List<ReplayStep>& steps, const Allocator& arena);

}  // namespace plinket::config
