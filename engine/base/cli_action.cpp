/*
 * Maps "+name" arguments to action tags and back. One macro list gives both the enum and the name
 * table, so a tag indexes its own name. A compile-time index groups the tags by name length, and a
 * lookup compares just the names of the right length. Detection walks the arguments once and uses
 * that lookup for the "+" argument it accepts.
 */
#include "engine/base/cli_action.h"

#include <algorithm>

namespace plinket {

namespace {

constexpr std::array kActionNames = {
#define PLINKET_CLI_ACTION_NAME(id, name) std::string_view(name),
    PLINKET_CLI_ACTIONS(PLINKET_CLI_ACTION_NAME)
#undef PLINKET_CLI_ACTION_NAME
};

constexpr size_t kMinNameLength = 3;
constexpr size_t kMaxNameLength = 21;

// Names of length n occupy sorted[first[n]] up to sorted[first[n + 1]]. With "ssh" and "boo" as
// the names of length 3, first[3] is 0 and first[4] is 2.
struct ByLength {
  std::array<CliAction, kActionNames.size()> sorted{};
  // first[n]: index in `sorted` of the first name of length n.
  std::array<uint8_t, kMaxNameLength + 2> first{};
};

constexpr ByLength make_by_length() {
  ByLength index;
  size_t out = 0;
  // Runs one past the longest name, so that a lookup of length 21 finds its end in first[22].
  for (size_t length = 0; length <= kMaxNameLength + 1; ++length) {
    index.first[length] = static_cast<uint8_t>(out);
    for (size_t i = 0; i < kActionNames.size(); ++i) {
      if (kActionNames[i].size() == length) index.sorted[out++] = static_cast<CliAction>(i);
    }
  }
  return index;
}

constexpr ByLength kByLength = make_by_length();

static_assert(std::ranges::all_of(kActionNames, [](std::string_view n) {
  return n.size() >= kMinNameLength && n.size() <= kMaxNameLength;
}));

}  // namespace

std::string_view cli_action_name(CliAction action) {
  return kActionNames[static_cast<size_t>(action)];
}

Result<CliAction> cli_action_lookup(std::string_view name) {
  // This check also keeps the two reads of `first` below in range.
  if (name.size() < kMinNameLength || name.size() > kMaxNameLength) {
    return fail(Error::InvalidAction);
  }
  for (size_t i = kByLength.first[name.size()]; i < kByLength.first[name.size() + 1]; ++i) {
    if (cli_action_name(kByLength.sorted[i]) == name) return kByLength.sorted[i];
  }
  return fail(Error::InvalidAction);
}

Result<std::optional<CliAction>> cli_action_detect(std::span<const char* const> arguments,
                                                   std::string_view* refused) {
  bool help_seen = false;
  std::optional<CliAction> pending;
  for (const char* raw : arguments) {
    std::string_view arg = raw == nullptr ? std::string_view() : std::string_view(raw);
    if (arg == "--version") return CliAction::version;
    if (arg == "--help" || arg == "-h") {
      help_seen = true;
      continue;
    }
    // After an action, "-e" no longer ends the walk, so a later "--version" still wins.
    if (!pending && arg == "-e") return std::optional<CliAction>();
    if (!arg.starts_with('+')) continue;
    // Set before the checks, so either failure leaves it naming this argument; cleared once the
    // action is accepted.
    if (refused != nullptr) *refused = arg;
    if (pending) return fail(Error::MultipleActions);
    auto action = cli_action_lookup(arg.substr(1));
    if (!action) return fail(action.error());
    if (refused != nullptr) *refused = {};
    pending = *action;
  }
  if (pending) return pending;
  if (help_seen) return CliAction::help;
  return std::optional<CliAction>();
}

}  // namespace plinket
