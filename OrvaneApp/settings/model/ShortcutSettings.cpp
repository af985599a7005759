/*
 * Turns stored overrides into the effective shortcut table and guards changes to it. The overrides
 * are the source and the lookup is derived from them by build(), so the two are replaced together.
 * set() and reset() work on copies and keep them only if validate() finds nothing wrong, while the
 * constructor, setOverrides() and importBindings() accept a clashing table and leave the check to
 * the caller. load() and an import can settle a clash between a default and an override through
 * yieldingDefaults().
 */
#include "OrvaneApp/settings/model/ShortcutSettings.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

namespace {

using A = ShortcutAction;

constexpr std::string_view kRoundTripMessage = "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut, or use Control-Tab.";

// Texts that do not parse are skipped silently, so the result may be shorter than the input.
std::vector<ShortcutChord> parsed(const std::vector<std::string>& texts) {
  std::vector<ShortcutChord> chords;
  for (const auto& text : texts)
    if (auto chord = ShortcutChord::fromEncoded(text)) chords.push_back(std::move(*chord));
  return chords;
}

std::vector<std::string> encoded(const std::vector<ShortcutChord>& chords) {
  std::vector<std::string> texts;
  texts.reserve(chords.size());
  for (const auto& chord : chords) texts.push_back(chord.encoded());
  return texts;
}

// False for a chord that would be lost on saving: Ctrl+K is written as "ctrl+k", which the parser
// refuses.
bool survivesItsText(const ShortcutChord& chord) {
  const auto back = ShortcutChord::fromEncoded(chord.encoded());
  return back && *back == chord;
}

// Go-to and the command palette give their first default up to any
// override that takes it.
bool givesWay(ShortcutAction action, const ShortcutSettings::Overrides& overrides) {
  // Other actions keep a default that an override also claims, and validate() then reports the
  // clash.
  if (action != A::goTo && action != A::commandPalette) return false;
  const auto first = shortcutActionDefaults(action);
  if (first.empty()) return false;
  for (const auto& [raw, texts] : overrides) {
    // An action's own entry is no rival to its default.
    if (raw == shortcutActionRawValue(action)) continue;
    for (const auto& chord : parsed(texts))
      if (chord == first.front()) return true;
  }
  return false;
}

}  // namespace

ShortcutSettings::ShortcutSettings(Overrides overrides)
    : overrides_(std::move(overrides)), lookup_(build(overrides_)) {}

void ShortcutSettings::setOverrides(Overrides overrides) {
  overrides_ = std::move(overrides);
  lookup_ = build(overrides_);
}

// Built on first use and shared from then on. The texts must all parse, since each result is
// dereferenced unchecked.
const ShortcutSettings::ChordSet& ShortcutSettings::reserved() {
  static const ChordSet chords = [] {
    ChordSet set;
    for (auto text :
         {"cmd+q", "cmd+h", "cmd+m", "cmd+,", "cmd+`", "shift+cmd+`", "cmd+space", "alt+cmd+space",
          "ctrl+cmd+space", "cmd+c", "cmd+v", "cmd+a", "cmd+=", "shift+cmd+=", "cmd+-", "cmd+0"}) {
      // As the desktop takes them, an earlier one keeping a shared place.
      const ShortcutChord chord = *ShortcutChord::fromEncoded(text);
      // "cmd+space" becomes Ctrl+Shift+Space. "ctrl+cmd+space" maps to the same place, so the
      // insert fails and its fallback is reserved instead.
      if (!set.insert(chord.onDesktop()).second) set.insert(chord.desktopFallback());
    }
    return set;
  }();
  return chords;
}

// An entry in the overrides replaces all of an action's defaults, even when it is empty or none of
// its texts parse. Without an entry the defaults apply, unless the action gives way.
ShortcutSettings::Lookup ShortcutSettings::build(const Overrides& overrides) {
  Lookup lookup;
  for (auto action : shortcutActions()) {
    std::vector<ShortcutChord> chords;
    const auto entry = overrides.find(shortcutActionRawValue(action));
    if (entry == overrides.end() && givesWay(action, overrides)) {
      // no chords
    } else if (entry != overrides.end()) {
      chords = parsed(entry->second);
    } else {
      chords = shortcutActionDefaults(action);
    }
    // The first action in table order keeps a contested chord here, while the bindings below still
    // list it under every claimant. validate() needs that duplicate to notice the clash.
    for (const auto& chord : chords) lookup.actions.try_emplace(chord, action);
    lookup.bindings[size_t(action)] = std::move(chords);
  }
  return lookup;
}

// Walks actions in table order and each action's chords in list order, and returns the first
// problem as the message to show. A chord listed twice for one action counts as a clash too.
std::optional<std::string> ShortcutSettings::validate(const Lookup& lookup) {
  std::unordered_map<ShortcutChord, ShortcutAction, ShortcutChordHash> seen;
  for (auto action : shortcutActions()) {
    const auto& chords = lookup.bindings[size_t(action)];
    if (shortcutActionLauncherIndex(action) && chords.size() > 1)
      return "Each launcher supports one shortcut.";
    for (const auto& chord : chords) {
      // Override chords came from text that parsed; this also covers the built-in defaults, which
      // build() takes as they are.
      if (!survivesItsText(chord)) return "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut.";
      if (reserved().contains(chord)) return chord.label() + " is reserved for a standard command.";
      if (seen.contains(chord)) {
        // Named after the action that performs the chord, the first in
        // table order, which may be the one being edited.
        const auto holder = lookup.actions.find(chord);
        const auto title = shortcutActionTitle(holder != lookup.actions.end() ? holder->second : seen[chord]);
        return chord.label() + " is already assigned to " + std::string(title) + ".";
      }
      seen.emplace(chord, action);
    }
  }
  return std::nullopt;
}

const std::vector<ShortcutChord>& ShortcutSettings::bindings(ShortcutAction action) const {
  return lookup_.bindings[size_t(action)];
}

std::optional<std::string> ShortcutSettings::label(ShortcutAction action) const {
  const auto& chords = bindings(action);
  if (chords.empty()) return std::nullopt;
  return chords.front().label();
}

std::string ShortcutSettings::titled(std::string_view text, ShortcutAction action) const {
  const auto shown = label(action);
  if (!shown) return std::string(text);
  return std::string(text) + " (" + *shown + ")";
}

std::optional<ShortcutAction> ShortcutSettings::action(const ShortcutChord& chord) const {
  const auto found = lookup_.actions.find(chord);
  if (found == lookup_.actions.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ShortcutSettings::validationError() const { return validate(lookup_); }

std::expected<void, ShortcutSettings::Failure> ShortcutSettings::set(const std::vector<ShortcutChord>& chords,
                                                                     ShortcutAction action) {
  // Has to come before encoding: build() would drop a text that does not parse, and the chord
  // would vanish instead of being refused.
  for (const auto& chord : chords)
    if (!survivesItsText(chord)) return std::unexpected(Failure{std::string(kRoundTripMessage)});
  Overrides copy = overrides_;
  copy[std::string(shortcutActionRawValue(action))] = encoded(chords);
  Lookup lookup = build(copy);
  // The whole table is checked, so a clash between two other actions refuses this change as well.
  // Defaults do not yield here: a chord that another action holds by default is refused.
  if (auto problem = validate(lookup)) return std::unexpected(Failure{std::move(*problem)});
  overrides_ = std::move(copy);
  lookup_ = std::move(lookup);
  return {};
}

std::expected<void, ShortcutSettings::Failure> ShortcutSettings::reset(ShortcutAction action) {
  Overrides copy = overrides_;
  // Without an entry the overrides stay as they are, but the table is still validated. Erasing one
  // can fail too, when another action has meanwhile taken the default that would return.
  if (auto entry = copy.find(shortcutActionRawValue(action)); entry != copy.end()) copy.erase(entry);
  Lookup lookup = build(copy);
  if (auto problem = validate(lookup)) return std::unexpected(Failure{std::move(*problem)});
  overrides_ = std::move(copy);
  lookup_ = std::move(lookup);
  return {};
}

// Damage is handled at three levels: a value of the wrong type discards the whole table, an
// unreadable chord text is dropped alone, and an unknown action's entry is skipped.
ShortcutSettings ShortcutSettings::load(const platform::UserDefaults* defaults) {
  if (defaults == nullptr) return ShortcutSettings();
  const auto stored = defaults->dictionary(storageKey);
  if (!stored) return ShortcutSettings();
  Overrides overrides;
  for (const auto& [raw, value] : *stored) {
    const auto* array = std::get_if<platform::DefaultsArray>(&value.value);
    if (array == nullptr) return ShortcutSettings();
    std::vector<std::string> kept;
    for (const auto& element : *array) {
      const auto* text = std::get_if<std::string>(&element.value);
      if (text == nullptr) return ShortcutSettings();
      // Keeps the text as stored, so "cmd+shift+k" is not rewritten as "shift+cmd+k".
      if (ShortcutChord::fromEncoded(*text)) kept.push_back(*text);
    }
    if (!shortcutActionFromRaw(raw)) continue;
    // An entry that lost every chord returns its action to the defaults;
    // one stored empty keeps it disabled.
    if (kept.empty() && !array->empty()) continue;
    overrides.emplace(raw, std::move(kept));
  }
  ShortcutSettings table(std::move(overrides));
  // A clash with a default is settled by trimming the default; two overrides on one chord cannot
  // be settled this way and end in the empty table.
  if (!table.validationError()) return table;
  ShortcutSettings yielded = table.yieldingDefaults();
  if (!yielded.validationError()) return yielded;
  return ShortcutSettings();
}

void ShortcutSettings::save(platform::UserDefaults* defaults) const {
  if (defaults == nullptr) return;
  // An absent key and an empty table load alike, so no empty dictionary is left behind.
  if (overrides_.empty()) {
    defaults->remove(storageKey);
    return;
  }
  platform::DefaultsDictionary stored;
  for (const auto& [raw, texts] : overrides_) {
    platform::DefaultsArray array;
    for (const auto& text : texts) array.emplace_back(text);
    stored.emplace(raw, std::move(array));
  }
  defaults->set(storageKey, std::move(stored));
}

// Trims claimed chords from actions without overrides and records what remains as an override. If
// terminal-new claims ctrl+tab, workspace-next goes from ctrl+alt+shift+] and ctrl+tab to an
// override with ctrl+alt+shift+] alone. That override stays even if terminal-new is reset later.
ShortcutSettings ShortcutSettings::yieldingDefaults() const {
  ChordSet claimed;
  for (const auto& [raw, texts] : overrides_)
    for (auto& chord : parsed(texts)) claimed.insert(std::move(chord));
  Overrides result = overrides_;
  for (auto action : shortcutActions()) {
    const std::string raw(shortcutActionRawValue(action));
    // Overrides are never trimmed, so a clash between two of them remains for the caller to find.
    if (overrides_.contains(raw)) continue;
    const auto& chords = bindings(action);
    std::vector<ShortcutChord> remaining;
    for (const auto& chord : chords)
      if (!claimed.contains(chord)) remaining.push_back(chord);
    // Untouched defaults get no entry. An action that already gave way in build() has no chords to
    // lose, so it gets none either.
    if (remaining.size() != chords.size()) result[raw] = encoded(remaining);
  }
  return ShortcutSettings(std::move(result));
}

std::optional<ShortcutSettings> ShortcutSettings::yieldingDefaultsIfNeeded() const {
  if (!validationError()) return *this;
  ShortcutSettings yielded = yieldingDefaults();
  if (yielded.validationError()) return std::nullopt;
  return yielded;
}

// Stricter than load(): one unreadable text refuses the whole value, and the table changes only
// after every element has passed. Clashes are left unchecked because a file may swap two actions'
// chords, which collide until the second field is read.
std::expected<void, ShortcutSettings::Failure> ShortcutSettings::importBindings(std::string_view value,
                                                                                ShortcutAction action) {
  const auto invalid = [&] {
    return std::unexpected(Failure{"Invalid shortcuts for " + std::string(shortcutActionTitle(action)) +
                                   ". Use an array of shortcut strings, or [] to disable."});
  };
  const auto json = OrvaneFile::decode(value);
  if (!json || !json->is_array()) return invalid();
  std::vector<std::string> texts;
  for (const auto& element : *json) {
    if (!element.is_string()) return invalid();
    auto text = element.get<std::string>();
    if (!ShortcutChord::fromEncoded(text)) return invalid();
    texts.push_back(std::move(text));
  }
  overrides_[std::string(shortcutActionRawValue(action))] = std::move(texts);
  lookup_ = build(overrides_);
  return {};
}

// Writes the effective chords, defaults included, in encoded() order of modifiers. Importing the
// result therefore turns a default into an override.
std::string ShortcutSettings::exportedBindings(ShortcutAction action) const {
  return OrvaneFile::json(nlohmann::json(encoded(bindings(action))));
}

}  // namespace orvane
