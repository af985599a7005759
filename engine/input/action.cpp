/*
 * Looks up, hashes, copies and compares binding actions, driven by the action table in the header.
 * Each operation first maps the kind to its parameter type and then touches only the union member
 * that type selects. Hashing and equality have to change together, since actions that compare
 * equal must hash alike. Cloning matters only for the parameters that hold text, because the
 * others carry their whole value inside the action.
 */
#include "engine/input/action.h"

#include <bit>
#include <cstring>

#include "engine/config/values/text_copy.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::input {
namespace {

struct KindInfo {
  const char* name;  // NUL-terminated, for C records
  ActionParameter parameter;
};

// Expanded from the same list as the enum, so a kind's value is its index here. The row for
// copy_to_clipboard becomes {"copy_to_clipboard", ActionParameter::copy_format}; the default value
// is dropped.
constexpr KindInfo kKinds[] = {
#define PLINKET_ACTION_INFO(name, parameter, fallback) {#name, ActionParameter::parameter},
    PLINKET_BINDING_ACTIONS(PLINKET_ACTION_INFO)
#undef PLINKET_ACTION_INFO
};
// The count in the header is written by hand, so adding or removing a kind without updating it
// stops the build here.
static_assert(std::size(kKinds) == kBindingActionKindCount);

#define PLINKET_ENUM_NAME(identifier, text) text,
// In these arrays the index is the enumerator's value: the default 3 of copy_to_clipboard selects
// "mixed". Reordering a list changes values and names together, but not the numeric defaults in
// the action table.
constexpr std::string_view kCopyFormatNames[] = {PLINKET_COPY_FORMATS(PLINKET_ENUM_NAME)};
constexpr std::string_view kNavigateDirectionNames[] = {PLINKET_NAVIGATE_DIRECTIONS(PLINKET_ENUM_NAME)};
constexpr std::string_view kSelectionAdjustmentNames[] = {PLINKET_SELECTION_ADJUSTMENTS(PLINKET_ENUM_NAME)};
constexpr std::string_view kSplitDirectionNames[] = {PLINKET_SPLIT_DIRECTIONS(PLINKET_ENUM_NAME)};
constexpr std::string_view kSplitFocusNames[] = {PLINKET_SPLIT_FOCUSES(PLINKET_ENUM_NAME)};
constexpr std::string_view kInspectorModeNames[] = {PLINKET_INSPECTOR_MODES(PLINKET_ENUM_NAME)};
constexpr std::string_view kOpenConfigModeNames[] = {PLINKET_OPEN_CONFIG_MODES(PLINKET_ENUM_NAME)};
constexpr std::string_view kWindowThemeNames[] = {PLINKET_WINDOW_THEMES(PLINKET_ENUM_NAME)};
constexpr std::string_view kCloseTabModeNames[] = {PLINKET_CLOSE_TAB_MODES(PLINKET_ENUM_NAME)};
constexpr std::string_view kCrashThreadNames[] = {PLINKET_CRASH_THREADS(PLINKET_ENUM_NAME)};
#undef PLINKET_ENUM_NAME

void hash_bytes(terminal::Wyhash& hasher, const void* bytes, size_t length) {
  terminal::wyhash_update(hasher, bytes, length);
}

// The length goes in after the bytes so that two texts hashed in a row keep their boundary: "ab"
// then "c" would otherwise feed the same bytes as "a" then "bc".
void hash_text(terminal::Wyhash& hasher, std::string_view text) {
  hash_bytes(hasher, text.data(), text.size());
  uint64_t length = text.size();
  hash_bytes(hasher, &length, 8);
}

}  // namespace

// The index is not checked, so the kind must be one of the enumerators.
std::string_view action_name(BindingActionKind kind) { return kKinds[static_cast<uint8_t>(kind)].name; }

ActionParameter action_parameter(BindingActionKind kind) { return kKinds[static_cast<uint8_t>(kind)].parameter; }

// Gives an empty span for every other parameter type, including write_file and resize_split, whose
// field names are separate arrays in the header.
std::span<const std::string_view> action_enumeration_names(ActionParameter parameter) {
  switch (parameter) {
    case ActionParameter::copy_format: return kCopyFormatNames;
    case ActionParameter::navigate_direction: return kNavigateDirectionNames;
    case ActionParameter::selection_adjustment: return kSelectionAdjustmentNames;
    case ActionParameter::split_direction: return kSplitDirectionNames;
    case ActionParameter::split_focus: return kSplitFocusNames;
    case ActionParameter::inspector_mode: return kInspectorModeNames;
    case ActionParameter::open_config_mode: return kOpenConfigModeNames;
    case ActionParameter::window_theme: return kWindowThemeNames;
    case ActionParameter::close_tab_mode: return kCloseTabModeNames;
    case ActionParameter::crash_thread: return kCrashThreadNames;
    default: return {};
  }
}

// Multi-byte numbers go in little-endian, as the host stores them.
uint64_t action_hash(const BindingAction& action) {
  // The numbers below are hashed straight from memory, so their byte order is the machine's own.
  static_assert(std::endian::native == std::endian::little);
  terminal::Wyhash hasher;
  uint8_t kind = static_cast<uint8_t>(action.kind);
  // The kind keeps apart actions whose parameters are the same, such as goto_tab and move_tab with
  // 5, and is the whole input for kinds without a parameter.
  hash_bytes(hasher, &kind, 1);
  switch (action_parameter(action.kind)) {
    case ActionParameter::none: break;
    case ActionParameter::text: hash_text(hasher, action.text); break;
    case ActionParameter::f32: {
      // -0 equals 0, so both must hash alike.
      float value = action.f32 == 0.0f ? 0.0f : action.f32;
      hash_bytes(hasher, &value, 4);
      break;
    }
    case ActionParameter::u64:
    // Both types fill the same eight bytes of the union, so one read serves signed and unsigned
    // values.
    case ActionParameter::i64: hash_bytes(hasher, &action.u64, 8); break;
    case ActionParameter::i16: hash_bytes(hasher, &action.i16, 2); break;
    case ActionParameter::write_file:
      hash_bytes(hasher, &action.write_file.action, 1);
      hash_bytes(hasher, &action.write_file.emit, 1);
      break;
    case ActionParameter::resize_split:
      // Field by field, because the two-byte amount is aligned and leaves a padding byte after the
      // direction; hashing the struct whole could make equal actions hash differently.
      hash_bytes(hasher, &action.resize_split.direction, 1);
      hash_bytes(hasher, &action.resize_split.amount, 2);
      break;
    case ActionParameter::cursor_key:
      hash_text(hasher, action.cursor_key.normal);
      hash_text(hasher, action.cursor_key.application);
      break;
    // Only the one-byte enumerations may land here. A new wider parameter type needs its own case,
    // or just its first byte would count; the same holds for the default in action_equal.
    default: hash_bytes(hasher, &action.enumeration, 1); break;
  }
  return terminal::wyhash_final(hasher);
}

Result<BindingAction> binding_action_clone(const BindingAction& action, const Allocator& allocator) {
  // Starts with the kind and the borrowed views; the text cases below replace the views before
  // returning.
  BindingAction copy = action;
  switch (action_parameter(action.kind)) {
    case ActionParameter::text: {
      Result<std::string_view> text = config::text_copy(allocator, action.text);
      if (!text) return fail(text.error());
      copy.text = *text;
      return copy;
    }
    case ActionParameter::cursor_key: {
      Result<std::string_view> normal = config::text_copy(allocator, action.cursor_key.normal);
      if (!normal) return fail(normal.error());
      Result<std::string_view> application = config::text_copy(allocator, action.cursor_key.application);
      if (!application) return fail(application.error());
      // Both views are replaced together, once both copies have succeeded, so no returned action
      // mixes a copied text with a borrowed one.
      copy.cursor_key = CursorKeyParameter{*normal, *application};
      return copy;
    }
    // Numbers and enumerations refer to nothing outside the action, so the plain copy is complete
    // and nothing is allocated.
    default: return copy;
  }
}

bool action_equal(const BindingAction& a, const BindingAction& b) {
  // With the kinds equal, the parameter type looked up from one side holds for both, so the same
  // union member is read in each.
  if (a.kind != b.kind) return false;
  switch (action_parameter(a.kind)) {
    case ActionParameter::none: return true;
    case ActionParameter::text: return a.text == b.text;
    case ActionParameter::f32: return a.f32 == b.f32;
    case ActionParameter::u64:
    // Two signed values are equal exactly when their eight bytes are, so comparing them as u64 is
    // enough.
    case ActionParameter::i64: return a.u64 == b.u64;
    case ActionParameter::i16: return a.i16 == b.i16;
    case ActionParameter::write_file:
      return a.write_file.action == b.write_file.action && a.write_file.emit == b.write_file.emit;
    case ActionParameter::resize_split:
      return a.resize_split.direction == b.resize_split.direction && a.resize_split.amount == b.resize_split.amount;
    case ActionParameter::cursor_key:
      return a.cursor_key.normal == b.cursor_key.normal && a.cursor_key.application == b.cursor_key.application;
    default: return a.enumeration == b.enumeration;
  }
}

}  // namespace plinket::input
