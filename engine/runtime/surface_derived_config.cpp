// The copies go through each key's own deep copy, the one the
// configuration's clone uses, so a value kind copies the same everywhere.
#include "engine/runtime/surface_derived_config.h"

#include "engine/configuration/record/key_kinds.h"

namespace plinket::config::kind {
namespace {

// The kind of each key, from the key list.
template <ConfigKey K>
struct KindOf;

// Maps each key of the list to its kind, whose clone and equal are used further down; the trailing
// parameters of the list are dropped.
#define PLINKET_CONFIG_KIND_OF(field, name, Kind, ...) \
  template <>                                          \
  struct KindOf<ConfigKey::field> {                    \
    using type = Kind;                                 \
  };
// The primary template has no definition, so naming a key that is not in this list fails to
// compile.
PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KIND_OF)
#undef PLINKET_CONFIG_KIND_OF

}  // namespace
}  // namespace plinket::config::kind

namespace plinket::runtime {

namespace {

using config::ConfigKey;
using config::kind::KindOf;

// The flags' bits, as the flag sets list them.
constexpr uint32_t kScrollToBottomKeystroke = 1u << 0;
constexpr uint32_t kScrollToBottomOutput = 1u << 1;
constexpr uint32_t kNotifyActionBell = 1u << 0;
constexpr uint32_t kNotifyActionNotify = 1u << 1;

constexpr uint64_t kNanosecondsPerMillisecond = 1'000'000;

// Stops at the first clone that fails and undoes nothing: the copies made so far are in the arena,
// which surface_derived_config_init then frees as a whole.
Result<void> copy_keys(SurfaceDerivedConfig& derived, const config::Config& config, const Allocator& arena) {
#define PLINKET_SURFACE_COPY(field) \
  if (auto r = KindOf<ConfigKey::field>::type::clone(derived.field, config.field, arena); !r) return r;
  PLINKET_SURFACE_FONT_KEYS(PLINKET_SURFACE_COPY)
  PLINKET_SURFACE_COPIED_KEYS(PLINKET_SURFACE_COPY)
#undef PLINKET_SURFACE_COPY
  return {};
}

// Takes the keys whose type changes on the way. Nothing here allocates or fails, hence no result.
void convert_keys(SurfaceDerivedConfig& derived, const config::Config& config) {
// The number is taken over unchecked, so each enumeration must keep the configuration's value
// order: 2 in clipboard_read becomes `ask` only because it stands third.
#define PLINKET_SURFACE_ENUM(field, Type) derived.field = static_cast<Type>(config.field);
  PLINKET_SURFACE_ENUM_KEYS(PLINKET_SURFACE_ENUM)
#undef PLINKET_SURFACE_ENUM
  derived.click_repeat_interval_ns = uint64_t{config.click_repeat_interval} * kNanosecondsPerMillisecond;
  // Each pair runs from start to end: top to bottom for y, left to right for x.
  derived.padding = PaddingSides{.top = config.window_padding_y.start,
                                   .bottom = config.window_padding_y.end,
                                   .left = config.window_padding_x.start,
                                   .right = config.window_padding_x.end};
  // An unset key stays empty, which keeps it apart from an explicit false.
  if (config.macos_option_as_alt)
    derived.macos_option_as_alt = static_cast<OptionAsAlt>(*config.macos_option_as_alt);
  // The bits are independent: a value of 2 gives output without keystroke.
  derived.scroll_to_bottom =
      ScrollToBottom{.keystroke = (config.scroll_to_bottom & kScrollToBottomKeystroke) != 0,
                     .output = (config.scroll_to_bottom & kScrollToBottomOutput) != 0};
  uint32_t action = config.notify_on_command_finish_action;
  derived.notify_on_command_finish_action = NotifyOnCommandFinishAction{
      .bell = (action & kNotifyActionBell) != 0, .notify = (action & kNotifyActionNotify) != 0};
}

Result<void> fill(SurfaceDerivedConfig& derived, const config::Config& config) {
  Allocator arena = config::arena_allocator(*derived.arena);
  auto links = surface_links_compile(arena, config.link.span());
  if (!links) return fail(links.error());
  // Stored before copy_keys, which can fail, so that the cleanup finds the compiled expressions;
  // freeing the arena alone would not release them.
  derived.links = *links;
  convert_keys(derived, config);
  return copy_keys(derived, config, arena);
}

}  // namespace

Result<SurfaceDerivedConfig> surface_derived_config_init(const Allocator& allocator,
                                                         const config::Config& config) {
  SurfaceDerivedConfig derived;
  // The arena has its own allocation, so its address stays the same when the record is returned or
  // assigned by value.
  derived.arena = allocator.create<config::Arena>();
  if (derived.arena == nullptr) return fail(Error::OutOfMemory);
  // Set before anything is filled in, because the cleanup after a failure reads the parent from
  // here.
  derived.arena->parent = allocator;
  if (auto filled = fill(derived, config); !filled) {
    surface_derived_config_deinit(derived);
    return fail(filled.error());
  }
  return derived;
}

void surface_derived_config_deinit(SurfaceDerivedConfig& derived) {
  if (derived.arena == nullptr) return;
  // Must come before the arena goes, as the list holding the expressions lives in it.
  surface_links_free(derived.links);
  // Copied out first: the parent is stored in the very object it is about to destroy.
  Allocator parent = derived.arena->parent;
  config::arena_deinit(*derived.arena);
  parent.destroy(derived.arena);
  // Resets the arena pointer to null, so a second call returns at once.
  derived = SurfaceDerivedConfig{};
}

Result<void> surface_derived_config_replace(SurfaceDerivedConfig& current, const Allocator& allocator,
                                            const config::Config& config) {
  auto next = surface_derived_config_init(allocator, config);
  if (!next) return fail(next.error());
  // Frees through the parent kept in the old arena, so `allocator` need not be the one `current`
  // was made with.
  surface_derived_config_deinit(current);
  // Copies the pointers and hands the arena over to `current`; `next` must not be deinitialized as
  // well.
  current = *next;
  return {};
}

// Compares through each kind's equal, since the two snapshots hold their copies in different
// arenas. The font size is not among the font keys, so snapshots that differ only in size are
// equal here, and surface_config_change compares the size itself.
bool surface_derived_config_font_equal(const SurfaceDerivedConfig& a, const SurfaceDerivedConfig& b) {
#define PLINKET_SURFACE_FONT_EQUAL(field) \
  if (!KindOf<ConfigKey::field>::type::equal(a.field, b.field)) return false;
  PLINKET_SURFACE_FONT_KEYS(PLINKET_SURFACE_FONT_EQUAL)
#undef PLINKET_SURFACE_FONT_EQUAL
  return true;
}

}  // namespace plinket::runtime
