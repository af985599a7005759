#include "engine/config/values/flag_set.h"

#include <array>

#include "engine/base/parse_bool.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

namespace {

constexpr FlagName kFontSyntheticStyle[] = {{"bold", true}, {"italic", true}, {"bold-italic", true}};
constexpr FlagName kFontShapingBreak[] = {{"cursor", true}};
constexpr FlagName kFreetypeLoadFlags[] = {
    {"hinting", true}, {"force-autohint", false}, {"monochrome", false}, {"autohint", true}, {"light", true},
};
constexpr FlagName kScrollToBottom[] = {{"keystroke", true}, {"output", false}};
constexpr FlagName kSplitPreserveZoom[] = {{"navigation", false}};
constexpr FlagName kNotifyOnCommandFinishAction[] = {{"bell", true}, {"notify", false}};
constexpr FlagName kShellIntegrationFeatures[] = {
    {"cursor", true},   {"sudo", false},         {"title", true},
    {"ssh-env", false}, {"ssh-terminfo", false}, {"path", true},
};
constexpr FlagName kVtXtChecksumExtension[] = {
    {"negate", true}, {"attributes", true}, {"trim", true}, {"undrawn", false}, {"full", false},
};
constexpr FlagName kBellFeatures[] = {
    {"system", false}, {"audio", false}, {"attention", true}, {"title", true}, {"border", false},
};
constexpr FlagName kAppNotifications[] = {{"clipboard-copy", true}, {"config-reload", true}};

// In the order of FlagSetKind.
constexpr std::array<FlagSetInfo, kFlagSetKindCount> kFlagSets = {{
    {"font-synthetic-style", kFontSyntheticStyle},
    {"font-shaping-break", kFontShapingBreak},
    {"freetype-load-flags", kFreetypeLoadFlags},
    {"scroll-to-bottom", kScrollToBottom},
    {"split-preserve-zoom", kSplitPreserveZoom},
    {"notify-on-command-finish-action", kNotifyOnCommandFinishAction},
    {"shell-integration-features", kShellIntegrationFeatures},
    {"vt-xt-checksum-extension", kVtXtChecksumExtension},
    {"bell-features", kBellFeatures},
    {"app-notifications", kAppNotifications},
}};

uint32_t all_flags(const FlagSetInfo& info) { return (uint32_t{1} << info.flags.size()) - 1; }

Result<uint32_t> apply_part(const FlagSetInfo& info, std::string_view part, uint32_t flags) {
  part = text_trim_blanks(part);
  bool set = !part.starts_with("no-");
  if (!set) part.remove_prefix(3);
  for (size_t bit = 0; bit < info.flags.size(); ++bit) {
    if (info.flags[bit].name != part) continue;
    uint32_t mask = uint32_t{1} << bit;
    return set ? flags | mask : flags & ~mask;
  }
  return fail(Error::InvalidValue);
}

}  // namespace

const FlagSetInfo& flag_set_info(FlagSetKind kind) { return kFlagSets[static_cast<size_t>(kind)]; }

uint32_t flag_set_initial(FlagSetKind kind) {
  const FlagSetInfo& info = flag_set_info(kind);
  uint32_t flags = 0;
  for (size_t bit = 0; bit < info.flags.size(); ++bit) {
    if (info.flags[bit].initial) flags |= uint32_t{1} << bit;
  }
  return flags;
}

Result<uint32_t> parse_flag_set(FlagSetKind kind, std::string_view text) {
  const FlagSetInfo& info = flag_set_info(kind);
  if (auto all = parse_bool(text)) return *all ? all_flags(info) : 0u;
  uint32_t flags = flag_set_initial(kind);
  while (true) {
    size_t comma = text.find(',');
    auto applied = apply_part(info, text.substr(0, comma), flags);
    if (!applied) return applied;
    flags = *applied;
    if (comma == std::string_view::npos) return flags;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace plinket::config
