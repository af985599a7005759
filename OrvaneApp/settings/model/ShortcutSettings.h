// The user's keyboard-shortcut table: only the overrides of the built-in
// chords are stored (user defaults "keyboardShortcuts", action raw value to
// chord texts; an empty list disables the action). From them it derives
// every action's effective chords and the chord-to-action lookup, refuses
// reserved, clashing and malformed tables, lets defaults give way to
// overrides where asked, and reads and writes one action's settings-file
// value. A value type; main thread.
#pragma once

#include <array>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OrvaneApp/settings/model/OrvaneFile.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

namespace platform {
class UserDefaults;
}

class ShortcutSettings {
 public:
  using Overrides = std::map<std::string, std::vector<std::string>, std::less<>>;
  using Failure = OrvaneFile::Failure;
  using ChordSet = std::unordered_set<ShortcutChord, ShortcutChordHash>;

  static constexpr std::string_view storageKey = "keyboardShortcuts";

  // Nothing in the overrides is cleaned or checked.
  explicit ShortcutSettings(Overrides overrides = {});

  const Overrides& overrides() const { return overrides_; }
  void setOverrides(Overrides overrides);

  // The 16 chords of standard commands that no action may hold.
  static const ChordSet& reserved();

  const std::vector<ShortcutChord>& bindings(ShortcutAction action) const;
  // The first chord's label.
  std::optional<std::string> label(ShortcutAction action) const;
  // "Find Next (Ctrl+Shift+G)"; the text alone for an action without a chord.
  std::string titled(std::string_view text, ShortcutAction action) const;
  std::optional<ShortcutAction> action(const ShortcutChord& chord) const;

  std::optional<std::string> validationError() const;
  // Both leave the table as it was when they refuse.
  std::expected<void, Failure> set(const std::vector<ShortcutChord>& chords, ShortcutAction action);
  std::expected<void, Failure> reset(ShortcutAction action);

  // Never writes; a stored table that stays invalid gives the empty one.
  static ShortcutSettings load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults* defaults) const;

  // The table itself when valid, else one in which the defaults of actions
  // without overrides give up the chords the overrides claim; none when
  // that is invalid too.
  std::optional<ShortcutSettings> yieldingDefaultsIfNeeded() const;

  // One action's settings-file value: a JSON array of chord texts.
  std::expected<void, Failure> importBindings(std::string_view value, ShortcutAction action);
  std::string exportedBindings(ShortcutAction action) const;

  friend bool operator==(const ShortcutSettings& a, const ShortcutSettings& b) {
    return a.overrides_ == b.overrides_;
  }

 private:
  struct Lookup {
    std::array<std::vector<ShortcutChord>, kShortcutActionCount> bindings;
    std::unordered_map<ShortcutChord, ShortcutAction, ShortcutChordHash> actions;
  };

  static Lookup build(const Overrides& overrides);
  static std::optional<std::string> validate(const Lookup& lookup);
  ShortcutSettings yieldingDefaults() const;

  Overrides overrides_;
  Lookup lookup_;
};

}  // namespace orvane
