/*
 * Builds the catalog of every settings key the application describes, and decides which of them
 * may be written. keys() runs one add function per source, each appending Drafts that hold what
 * that source knows, and then passes each Draft through complete(), which adds the description,
 * the notes and the flags for repeating and writing. isWritable() can also be asked on its own; it
 * takes the same sources as keys(), because shortcut and event keys exist only there. The texts
 * live in constant tables built on first use, and no other state is kept between calls.
 */
#include "OrvaneApp/settings/model/SettingsCatalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/HostSetting.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/Typography.h"

namespace orvane {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Both notes start with a space because they are appended directly to a finished description.
constexpr std::string_view kReadOnlyNote = " Only Settings changes it: the orvane command cannot.";
constexpr std::string_view kAutomaticNote = " Automatic by default: Orvane chooses.";

// Apart from palette and automatic, these are the keys whose SettingSpec editor is a List. The
// names are repeated by hand, so a new List setting needs an entry here too, or its record has
// type "list" while repeats() says false.
constexpr std::string_view kRepeating[] = {"font-family",         "font-feature",          "font-variation",
                                           "font-variation-bold", "font-variation-italic", "font-variation-bold-italic",
                                           "palette",             "automatic"};

// Only the fixed notification keys are here. The keys for single events are built from the sources
// and start with "notifications.event.".
constexpr std::string_view kNotificationKeys[] = {"notifications.enabled", "notifications.minimum-command-seconds",
                                                  "notifications.delivery", "notifications.sound",
                                                  "notifications.details"};

// Holds titles only for keys that get none elsewhere. Engine settings build theirs from section
// and specification, while host settings, events and shortcuts bring their own.
const Table& titles() {
  static const Table table = {
      {"automatic", "Automatic"},
      {"terminal.restore-output", "Scrollback: Keep terminal output"},
      {"terminal.restore-output-lines", "Scrollback: Lines kept"},
      {"shell.path", "Startup: Shell"},
      {"shell.arguments", "Startup: Shell options"},
      {"directory.mode", "Startup: New workspace directory"},
      {"directory.path", "Startup: New workspace folder"},
      {"launchers", "Launchers"},
      {"notifications.enabled", "Notifications: Enable desktop notifications"},
      {"notifications.minimum-command-seconds", "Notifications: Minimum command duration"},
      {"notifications.delivery", "Notifications: Deliver when"},
      {"notifications.sound", "Notifications: Play sound"},
      {"notifications.details", "Notifications: Include details"},
      {"background", "Theme: Background"},
      {"foreground", "Theme: Text"},
      {"selection-background", "Theme: Selection background"},
      {"selection-foreground", "Theme: Selection text"},
      {"cursor-color", "Theme: Cursor"},
      {"cursor-text", "Theme: Cursor text"},
      {"palette", "Theme: Palette"},
  };
  return table;
}

// Read by complete() for drafts that carry no description of their own. A key missing here is not
// an error: its record then shows its title as the description.
const Table& descriptions() {
  static const Table table = {
      {"theme",
       "The theme: an included or imported theme's name, or a pair that follows the system appearance, written "
       "light:NAME,dark:NAME. Empty is no theme. 'orvane theme ls' lists them."},
      {"font-family",
       "A font family for terminal text. Repeat the key for fallbacks, in order; the lines replace the whole list."},
      {"font-size",
       "The size of terminal text, in points. A pane zoomed with View → Increase Font Size keeps its zoom, and its "
       "width, when this changes."},
      {"adjust-cell-height", "Extra space between lines: a percentage such as 10% or points such as 2."},
      {"font-thicken", "Draw the strokes of terminal text thicker: true or false."},
      {"font-thicken-strength", "How much thicker strokes are drawn while font-thicken is on, from 0 to 255."},
      {"font-style", "The named face of the font family for regular text, such as Medium; default lets the family choose."},
      {"font-style-bold", "The named face for bold text, such as ExtraBold; default lets the family choose."},
      {"font-style-italic", "The named face for italic text, such as Medium Italic; default lets the family choose."},
      {"font-style-bold-italic", "The named face for bold italic text; default lets the family choose."},
      {"font-feature",
       "An OpenType feature to turn on or off, such as -calt to turn off ligatures. Repeat for several; the lines "
       "replace the list."},
      {"font-variation", "A variable font axis for regular text, such as wght=450. Repeat for several."},
      {"font-variation-bold", "A variable font axis for bold text, such as wght=700. Repeat for several."},
      {"font-variation-italic", "A variable font axis for italic text. Repeat for several."},
      {"font-variation-bold-italic", "A variable font axis for bold italic text. Repeat for several."},
      {"alpha-blending", "How the edges of text blend with the colors behind them."},
      {"window-padding-color",
       "What fills the padding around the terminal grid: the background color, or the colors of the edge cells "
       "extended into it."},
      {"minimum-contrast", "The least contrast between text and its background, from 1 (no change) to 21 (black on white)."},
      {"cursor-style", "The shape of the cursor."},
      {"cursor-style-blink", "Whether the cursor blinks: true, false, or empty to let programs decide."},
      {"cursor-opacity", "How opaque the cursor is, from 0 to 1."},
      {"window-padding-x",
       "Space in points left and right of the terminal grid; two values, such as 4,8, set each side."},
      {"window-padding-y", "Space in points above and below the terminal grid; two values, such as 4,8, set each side."},
      {"window-padding-balance", "Spread the space the grid does not fill evenly around it: true or false."},
      {"macos-option-as-alt",
       "Whether Alt types special characters (false) or acts as Alt in terminal programs: true, or only the left or "
       "right key."},
      {"macos-auto-secure-input", "Turn on secure keyboard entry while a password prompt shows in the focused terminal."},
      {"scrollback-limit", "The most memory, in bytes, each terminal keeps for its scrollback."},
      {"background-opacity", "How opaque terminal backgrounds are, from 0 to 1; below 1 the desktop shows through."},
      {"background-opacity-cells", "Make cells that have their own background color transparent too: true or false."},
      {"background-blur",
       "Blur the desktop behind a translucent window: true, false, or a radius such as 20. Needs background-opacity "
       "below 1."},
      {"macos-window-shadow", "Draw a shadow around windows: true or false."},
      {"window-decoration", "How the window draws its frame."},
      {"window-theme",
       "Whether windows are light or dark: auto follows the theme and colors the sidebar and navigation bar with it "
       "as much as layout.chrome-tint says, system follows the system."},
      {"background", "The terminal background color, as #rrggbb. A theme sets it; this line replaces the theme's."},
      {"foreground", "The terminal text color, as #rrggbb."},
      {"selection-background", "The background of selected text, as #rrggbb."},
      {"selection-foreground", "The color of selected text, as #rrggbb."},
      {"cursor-color", "The cursor's color, as #rrggbb."},
      {"cursor-text", "The color of the text under a block cursor, as #rrggbb."},
      {"palette",
       "A color of the 256-color palette, as N=#rrggbb with N from 0 to 255; 0 to 15 are the ANSI colors. Repeat for "
       "each color."},
      {"automatic",
       "Return a setting to Automatic, where Orvane chooses its value: one of the listed keys, or typography.weight "
       "or typography.ligatures. Repeat for several."},
      {"terminal.restore-output",
       "Whether each terminal's output is kept, for undoing a close and across a quit, and shown again when the "
       "terminal comes back."},
      {"terminal.restore-output-lines", "How many of each terminal's newest lines are kept."},
      {"shell.path", "The shell new terminals start, as a JSON string; empty is the login shell."},
      {"shell.arguments", "Options passed to the shell, as a JSON string."},
      {"directory.mode",
       "Where new workspaces and windows start: in the focused terminal's directory, the home folder, or "
       "directory.path."},
      {"directory.path", "The folder new workspaces start in when directory.mode is custom, as a JSON string."},
      {"launchers", "The ten launchers: names, commands and directories, as a JSON array."},
      {"notifications.enabled", "Show desktop notifications for the chosen events: true or false."},
      {"notifications.minimum-command-seconds",
       "How long a command must run before its completion or failure notifies, in seconds."},
      {"notifications.delivery",
       "When notifications are shown: while Orvane is inactive, while the terminal is not focused, or always."},
      {"notifications.sound", "Play the notification sound: true or false."},
      {"notifications.details",
       "Name the terminal, its directory and command, and the program's text in notifications, instead of generic "
       "wording: true or false."},
  };
  return table;
}

// Falls back to the key itself, so a key without an entry still gets a title that is not blank.
// Table uses std::less<>, which lets find() take the string_view without making a string first.
std::string titleOf(std::string_view key) {
  const auto& table = titles();
  auto it = table.find(key);
  return it != table.end() ? it->second : std::string(key);
}

// What one source knows about a key before the common rules are applied. The add functions fill it
// by position, so the order of the fields matters. An empty optional means "not known" or "does
// not apply"; for the description it sends complete() to the shared table.
struct Draft {
  std::string key;
  std::string title;
  std::string type;
  std::optional<std::vector<std::string>> choices;
  std::optional<std::pair<double, double>> range;
  std::optional<std::string> defaultValue;
  std::optional<std::string> description;
};

// The one rule that completes every record.
SettingsKeyRecord complete(Draft draft, const SettingsCatalogSources& sources) {
  SettingsKeyRecord record;
  record.key = draft.key;
  record.title = draft.title;
  record.type = draft.type;
  record.choices = std::move(draft.choices);
  // The order of preference is the draft's own text, then the table, then the title. For an engine
  // setting the title is the composed one, such as "Cursor: Opacity".
  if (draft.description) {
    record.description = *draft.description;
  } else if (auto it = descriptions().find(draft.key); it != descriptions().end()) {
    record.description = it->second;
  } else {
    record.description = draft.title;
  }
  // Only the keys of readOnly() matter here; the reasons stored beside them do not enter the
  // description.
  if (SettingsCatalog::readOnly().contains(draft.key)) record.description += kReadOnlyNote;
  record.defaultValue = std::move(draft.defaultValue);
  if (AutomaticSettings::isKey(draft.key)) {
    record.description += kAutomaticNote;
    // An automatic key has no fixed default to show, so a value found in the engine defaults is
    // dropped. This must come after the default is copied into the record, or the copy would bring
    // it back.
    record.defaultValue.reset();
  }
  if (draft.range) {
    record.minimum = draft.range->first;
    record.maximum = draft.range->second;
  }
  // Both flags are worked out from the key and not stored in the Draft, so a record agrees with
  // what repeats() and isWritable() answer when asked directly with the same sources.
  record.repeats = SettingsCatalog::repeats(draft.key);
  record.writable = SettingsCatalog::isWritable(draft.key, sources);
  return record;
}

// Tells a missing default apart from one that is known to be empty: the first gives nullopt, the
// second an empty string.
std::optional<std::string> lookup(const Table& table, std::string_view key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void addEngineSettings(std::vector<Draft>& out, const Table& defaults, const std::vector<std::string>& themes) {
  for (const auto& group : SettingSpec::groups()) {
    for (const auto& section : group.sections) {
      for (const auto& spec : section.specs) {
        // The specification has a plain Text editor for theme, so it is handled before the visit:
        // its choices are the theme names passed in by the caller. Its default stays empty even
        // when the defaults table has one.
        if (spec.id == "theme") {
          out.push_back({spec.id, "Theme", "theme", themes, std::nullopt, std::nullopt, std::nullopt});
          continue;
        }
        // A section without a title lends its group's name, so window-theme becomes "Window:
        // Style". Where the section has a title the group's name is left out: cursor-opacity
        // becomes "Cursor: Opacity", without "Terminal".
        Draft draft{spec.id, section.title.value_or(group.title) + ": " + spec.title, "", std::nullopt, std::nullopt,
                    lookup(defaults, spec.id), std::nullopt};
        // Turns the editor into the catalog's type name, with choices or a range where the editor
        // has them. The step of a Number is not carried over.
        std::visit(
            [&](const auto& editor) {
              using E = std::decay_t<decltype(editor)>;
              if constexpr (std::is_same_v<E, SettingSpec::Choice>) {
                draft.type = "choice";
                draft.choices = editor.values;
              } else if constexpr (std::is_same_v<E, SettingSpec::Number>) {
                draft.type = "number";
                draft.range = std::pair{editor.minimum, editor.maximum};
              } else if constexpr (std::is_same_v<E, SettingSpec::Text>) {
                draft.type = "text";
              } else if constexpr (std::is_same_v<E, SettingSpec::List>) {
                draft.type = "list";
              } else if constexpr (std::is_same_v<E, SettingSpec::Toggle>) {
                draft.type = "boolean";
              } else {
                // Opacity is the only alternative left for this branch and is reported as a number
                // from 0 to 1. A new Editor alternative would also land here without a compile
                // error, so give it a branch of its own above.
                draft.type = "number";
                draft.range = std::pair{0.0, 1.0};
              }
            },
            spec.editor);
        out.push_back(std::move(draft));
      }
    }
  }
}

void addThemeColors(std::vector<Draft>& out) {
  std::vector<std::string_view> keys(kThemeColorKeys.begin(), kThemeColorKeys.end());
  // Sorts a copy of the views, which gives the records a fixed alphabetical order whatever order
  // kThemeColorKeys has. The constant itself is not touched.
  std::sort(keys.begin(), keys.end());
  for (auto key : keys)
    out.push_back({std::string(key), titleOf(key), key == "palette" ? "list" : "color", std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt});
}

// The choices are the keys that can go back to Automatic, followed by the two typography groups.
// Those two are names for the value of this key; no record is added for them here.
void addAutomatic(std::vector<Draft>& out) {
  std::vector<std::string> choices(AutomaticSettings::keys().begin(), AutomaticSettings::keys().end());
  choices.emplace_back(Typography::weightGroup);
  choices.emplace_back(Typography::ligaturesGroup);
  out.push_back({"automatic", titleOf("automatic"), "automatic", choices, std::nullopt, std::nullopt, std::nullopt});
}

// Everything about a host setting comes from the hostSetting functions, including its description,
// so an entry for such a key in descriptions() would have no effect.
void addHostSettings(std::vector<Draft>& out) {
  for (auto setting : hostSettingAll()) {
    Draft draft{std::string(hostSettingKey(setting)), std::string(hostSettingTitle(setting)),
                std::string(hostSettingCatalogType(setting)), std::nullopt, std::nullopt,
                std::string(hostSettingDefault(setting)), std::string(hostSettingDescription(setting))};
    const auto& kind = hostSettingKind(setting).value;
    // The kind holds one alternative at a time, so at most one of these two tests succeeds. Other
    // kinds leave both range and choices empty. The bounds become doubles because a Draft has one
    // range type for whole and fractional numbers.
    if (const auto* range = std::get_if<HostSettingKind::Integer>(&kind))
      draft.range = std::pair{static_cast<double>(range->minimum), static_cast<double>(range->maximum)};
    if (const auto* choice = std::get_if<HostSettingKind::Choice>(&kind)) draft.choices = choice->values;
    out.push_back(std::move(draft));
  }
}

std::string flag(bool value) { return value ? "true" : "false"; }

void addApplicationSettings(std::vector<Draft>& out, const SettingsCatalogSources& s) {
  // Leaves the description empty on purpose, so complete() takes it from descriptions(). A key
  // added through this helper needs its texts in both tables, or it shows its bare key as title
  // and description.
  auto add = [&](std::string key, std::string type, std::optional<std::vector<std::string>> choices,
                 std::optional<std::pair<double, double>> range, std::optional<std::string> value) {
    // The title has to be looked up first, because the next statement moves the key away.
    std::string title = titleOf(key);
    out.push_back({std::move(key), std::move(title), std::move(type), std::move(choices), range, std::move(value),
                   std::nullopt});
  };
  std::vector<std::string> lines;
  // Choices are strings throughout the catalog, so the line counts are written as decimal text.
  // The default below is written the same way, which makes it comparable with the choices.
  for (auto n : s.outputLineChoices) lines.push_back(std::to_string(n));
  // This is the JSON text of an empty string, two quote characters, and not an empty default.
  // Settings of type "json" show their values in JSON form.
  const std::string emptyJSON = "\"\"";
  add("terminal.restore-output", "choice", s.outputModes, std::nullopt, s.defaultOutputMode);
  add("terminal.restore-output-lines", "choice", lines, std::nullopt, std::to_string(s.defaultOutputLines));
  add("shell.path", "json", std::nullopt, std::nullopt, emptyJSON);
  add("shell.arguments", "json", std::nullopt, std::nullopt, emptyJSON);
  add("directory.mode", "choice", std::vector<std::string>{"inherit", "home", "custom"}, std::nullopt, "inherit");
  add("directory.path", "json", std::nullopt, std::nullopt, emptyJSON);
  // The launchers have no default in the catalog, so their record is left without one.
  add("launchers", "json", std::nullopt, std::nullopt, std::nullopt);
  add("notifications.enabled", "boolean", std::nullopt, std::nullopt, flag(s.notificationsEnabled));
  add("notifications.minimum-command-seconds", "integer", std::nullopt,
      std::pair{static_cast<double>(s.minimumCommandSecondsLow), static_cast<double>(s.minimumCommandSecondsHigh)},
      std::to_string(s.minimumCommandSeconds));
  add("notifications.delivery", "choice", s.deliveryModes, std::nullopt, s.defaultDelivery);
  add("notifications.sound", "boolean", std::nullopt, std::nullopt, flag(s.notificationSound));
  add("notifications.details", "boolean", std::nullopt, std::nullopt, flag(s.notificationDetails));
}

// The caller's events decide which keys exist. The fixed ending is appended to the event's help,
// so that help has to be a complete sentence. The prefix must stay the same as the one
// isWritable() compares with, or these keys would be listed as not writable.
void addNotificationEvents(std::vector<Draft>& out, const SettingsCatalogSources& s) {
  for (const auto& event : s.notificationEvents)
    out.push_back({"notifications.event." + event.rawValue, "Notification events: " + event.title, "boolean",
                   std::nullopt, std::nullopt, flag(event.onByDefault), event.help + " true or false."});
}

void addShortcuts(std::vector<Draft>& out, const SettingsCatalogSources& s) {
  for (const auto& action : s.shortcutActions) {
    std::string description = "The keys for " + action.title +
                              ", as a JSON array of chords such as [\"cmd+shift+k\"]; [] for none.";
    if (action.isLauncher) description += " A launcher takes one chord.";
    // The default is written as compact JSON on one line, the same form the description asks for.
    // The "shortcut." prefix is spelled again in isWritable(), so change both together.
    out.push_back({"shortcut." + action.rawValue, "Shortcuts: " + action.title, "shortcut", std::nullopt,
                   std::nullopt, nlohmann::json(action.defaultChords).dump(), description});
  }
}

}  // namespace

// Maps each key that the command may not change to the reason, worded to follow on from a sentence
// about that key. Adding a key here is enough to make isWritable() refuse it and to put the note
// in its description.
const Table& SettingsCatalog::readOnly() {
  static const Table table = {
      {"shell.path", "it runs in every new terminal"},
      {"shell.arguments", "it runs in every new terminal"},
      {"launchers", "they run commands"},
      {"macos-auto-secure-input", "turning it off exposes password entry to other apps"},
      {"terminal.restore-output", "it decides whether terminal output is written to disk"},
      {"terminal.restore-output-lines", "it decides how much terminal output is written to disk"},
  };
  return table;
}

// The span looks into a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> SettingsCatalog::notificationKeys() { return kNotificationKeys; }

bool SettingsCatalog::repeats(std::string_view key) {
  return std::find(std::begin(kRepeating), std::end(kRepeating), key) != std::end(kRepeating);
}

std::vector<SettingsKeyRecord> SettingsCatalog::keys(const Table& defaults, const std::vector<std::string>& themes,
                                                     const SettingsCatalogSources& sources) {
  std::vector<Draft> drafts;
  // The order of these calls is the order of the finished records: engine settings come first and
  // shortcuts last. Only the engine step reads the defaults and the theme names.
  addEngineSettings(drafts, defaults, themes);
  addThemeColors(drafts);
  addAutomatic(drafts);
  addHostSettings(drafts);
  addApplicationSettings(drafts, sources);
  addNotificationEvents(drafts, sources);
  addShortcuts(drafts, sources);
  std::vector<SettingsKeyRecord> records;
  records.reserve(drafts.size());
  // Each draft is moved out, so the drafts hold no usable content after this loop.
  for (auto& draft : drafts) records.push_back(complete(std::move(draft), sources));
  return records;
}

bool SettingsCatalog::isWritable(std::string_view key, const SettingsCatalogSources& sources) {
  // This has to come first. macos-auto-secure-input is also an engine key, so the next test would
  // accept it before its read-only entry was seen.
  if (readOnly().contains(key)) return false;
  if (SettingSpec::isKey(key)) return true;
  if (std::find(kThemeColorKeys.begin(), kThemeColorKeys.end(), key) != kThemeColorKeys.end()) return true;
  // Kept in one local so that begin and end below belong to the same object. These group names are
  // writable although keys() adds no record for them from Typography.
  auto groups = Typography::groups();
  if (std::find(groups.begin(), groups.end(), key) != groups.end()) return true;
  // Compares against built keys and does not just test the prefix, so "shortcut." followed by an
  // unknown action is refused. With empty sources no shortcut or event key is writable.
  for (const auto& action : sources.shortcutActions)
    if (key == "shortcut." + action.rawValue) return true;
  for (const auto& event : sources.notificationEvents)
    if (key == "notifications.event." + event.rawValue) return true;
  // Keys from addApplicationSettings() are named by hand, either here, in kNotificationKeys or in
  // readOnly(). A new one that none of the tests here matches is reported as not writable.
  if (key == "automatic" || key == "directory.mode" || key == "directory.path") return true;
  if (hostSettingNamed(key)) return true;
  // The last test also settles unknown keys: a name that matched nothing above and is not in this
  // list gives false.
  return std::find(std::begin(kNotificationKeys), std::end(kNotificationKeys), key) != std::end(kNotificationKeys);
}

}  // namespace orvane
