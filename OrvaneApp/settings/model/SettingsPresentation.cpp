// The table is written as data: the fixed rows first (split around the
// notification events so that they land in their page's order), then the
// rows made from the notification events, launcher slots, shortcut actions
// and whatever catalogue settings no row covers, sorted stably by page.
#include "OrvaneApp/settings/model/SettingsPresentation.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>

#include "OrvaneApp/settings/model/NotificationSettings.h"
#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"

namespace orvane {
namespace {

using S = SettingsSection;
using Words = std::vector<std::string>;

// The settings that the theme list stands for. Naming them as that row's keys keeps buildTargets
// from adding a separate row for each.
const Words kThemeKeys = {"background", "cursor-color",         "cursor-text",          "foreground",
                          "palette",    "selection-background", "selection-foreground", "theme"};

// A row gives its id, title, section, help, extra search words and the settings keys it covers, in
// that order. Within a page the rows stay in the order written here. A key left out of its row
// counts as uncovered, so buildTargets would give that setting a second row of its own. Rows
// without keys, such as "theme-search", stand for controls that have no catalogue setting to
// claim.
std::vector<SettingsTarget> leadingRows() {
  return {
      {"themes", "Available themes", S::themes, "Choose terminal colors.", {}, kThemeKeys},
      {"theme-appearance",
       "Theme appearance",
       S::themes,
       "Follow the system, or always use a theme's light or dark version.",
       {},
       {}},
      {"theme-search", "Search themes", S::themes, "Filter theme names in the theme browser.", {}, {}},
      {"theme-import",
       "Import Theme…",
       S::themes,
       "Add colors from a .orvane or Plinket theme file.",
       {},
       {}},
      {"theme-export", "Export Theme…", S::themes, "Save the current colors to a .orvane file.", {}, {}},
      {"theme-delete", "Delete imported theme", S::themes, "Remove a theme you imported.", {}, {}},
      {"font-family",
       "Font family and size",
       S::font,
       "Choose the typeface and size of terminal text.",
       {"font size", "font fallback", "monospaced"},
       {"font-family", "font-size"}},
      {"section-textOptions",
       "More text options",
       S::textOptions,
       "Expand advanced typography and rendering controls.",
       {},
       {}},
      {"adjust-cell-height",
       "Line spacing",
       S::textOptions,
       "Change the space between lines.",
       {"line height", "spacing"},
       {"adjust-cell-height"}},
      {"font-weight",
       "Weight",
       S::textOptions,
       "Make terminal text lighter or heavier.",
       {"thicken", "strength", "bold", "medium", "heavy", "light", "wght", "font style"},
       {"font-thicken", "font-thicken-strength", "font-style", "font-style-bold", "font-style-italic",
        "font-style-bold-italic"}},
      {"font-ligatures",
       "Ligatures",
       S::textOptions,
       "Combine character sequences into one symbol.",
       {"font features", "liga", "calt"},
       {"font-feature"}},
      {"font-variations",
       "Font variations",
       S::textOptions,
       "Remove imported custom font axes while keeping weight.",
       {"optical size", "variable font"},
       {"font-variation", "font-variation-bold", "font-variation-italic", "font-variation-bold-italic"}},
      {"padding",
       "Padding",
       S::padding,
       "Set the space between the text and the terminal's edges.",
       {"margins", "spacing", "equal padding", "left", "right", "top", "bottom"},
       {"window-padding-x", "window-padding-y"}},
      {"layout.chrome-width",
       "Width, opacity and tint",
       S::chromeWidth,
       "Set the space between terminals and around them, how solid the chrome is, and how much of the "
       "theme's "
       "color it takes.",
       {"gap", "gutter", "spacing", "margins", "color", "tint"},
       {"layout.chrome-width", "layout.chrome-opacity", "layout.chrome-tint"}},
      {"inactive-dimming",
       "Dimming",
       S::inactive,
       "Dim other terminals in each window.",
       {},
       {"terminal.inactive-dimming"}},
      {"shell",
       "Shell",
       S::shell,
       "Choose the shell for ordinary terminals and launcher commands.",
       {"bash", "zsh", "fish", "startup", "command", "default terminal"},
       {}},
      {"workspace-directory",
       "New workspace directory",
       S::shell,
       "Choose where new workspaces and windows start.",
       {"cwd", "folder", "home", "working directory"},
       {}},
      {"shell-options", "Startup options", S::shell, "Pass options to the shell in new terminals.", {}, {}},
      {"terminal-width",
       "Width",
       S::newTerminals,
       "Set the width of newly added terminals, in characters.",
       {"columns", "characters", "super d"},
       {"terminal.new-width"}},
      {"preview-width",
       "Width",
       S::newPreviews,
       "Set the width of newly added previews, in characters of the terminal font.",
       {"columns", "characters", "page", "web"},
       {"preview.new-width"}},
      {"focus.cycle-window",
       "Cycle through the window's panes",
       S::paneFocus,
       "Past a workspace's last pane, Focus Next Pane goes on to the next workspace, and past the window's "
       "last "
       "pane back to its first; Focus Previous Pane goes the other way. Off, both stop at the workspace's "
       "first "
       "and last panes.",
       {"wrap", "workspaces", "next pane", "previous pane", "super ]", "super [", "bracket", "focus"},
       {"focus.cycle-window"}},
      {"links",
       "Ctrl-click on a file",
       S::links,
       "Choose what Ctrl-click does with file links.",
       {},
       {"links.file-action"}},
      {"restore-output",
       "Keep terminal output",
       S::scrollback,
       "Keep each terminal's output, so it comes back when you undo closing the terminal and, if you choose, "
       "when Orvane reopens.",
       {"scrollback", "history", "session", "save output", "restore output", "quit", "reopen", "undo close"},
       {"terminal.restore-output", "terminal.restore-output-lines"}},
      {"notifications.enabled",
       "Enable desktop notifications",
       S::notificationDelivery,
       "Show desktop notifications for the events you choose.",
       {"alerts", "banner", "notify"},
       {"notifications.enabled"}},
      {"notifications.delivery",
       "Deliver when",
       S::notificationDelivery,
       "Notify only while Orvane is inactive, while the terminal is unfocused, or always.",
       {"focus", "inactive", "background"},
       {"notifications.delivery"}},
      {"notifications.sound",
       "Play notification sound",
       S::notificationDelivery,
       "Play the system's notification sound.",
       {"audio", "alert sound"},
       {"notifications.sound"}},
      {"notifications.details",
       "Include terminal and program details",
       S::notificationDelivery,
       "Show the terminal, its directory and command, and the text a program supplies, instead of generic "
       "wording.",
       {"privacy", "message", "content"},
       {"notifications.details"}},
  };
}

// Begins with the minimum duration because buildTargets puts the event rows just before this list:
// the duration then follows the events in their section.
std::vector<SettingsTarget> trailingRows() {
  return {
      {"notifications.duration",
       "Minimum command duration",
       S::notificationEvents,
       "How long a command must run before its completion or failure notifies you.",
       {"seconds", "threshold", "long-running"},
       {"notifications.minimum-command-seconds"}},
      {"notifications.permission",
       "Notification permission",
       S::notificationPermission,
       "See whether the system allows Orvane’s notifications.",
       {"authorization", "allow", "system settings"},
       {}},
      {"notifications.test",
       "Send Test Notification",
       S::notificationPermission,
       "Check that notifications reach you.",
       {"try"},
       {}},
      {"automation.open",
       "Open Settings…",
       S::automationAccess,
       "Allow or block apps from controlling Orvane over D-Bus.",
       {"apple events", "applescript", "d-bus", "dbus", "permission", "privacy", "security", "cli",
        "orvane command", "revoke", "allow"},
       {}},
      {"agents.install",
       "Copy installation prompt",
       S::agentSetup,
       "Install the orvane skill for your coding agent.",
       {"setup", "set up", "codex", "claude", "skill", "AI"},
       {}},
      {"agents.rules",
       "Always on for this agent",
       S::agentSetup,
       "Ask the agent to make file links clickable and show the pages it makes in a preview, in every "
       "session.",
       {"file links", "clickable links", "preview", "web pane", "report", "CLAUDE.md", "AGENTS.md",
        "persistent instructions"},
       {}},
      {"agents.settings",
       "Change settings",
       S::agentSetup,
       "Let your agent change shortcuts, themes and other settings.",
       {"theme", "shortcuts", "vi", "orvane settings"},
       {}},
      {"agents.help",
       "About the orvane skill",
       S::agentSetup,
       "Learn how agents can inspect terminals and work in their projects.",
       {"help", "documentation"},
       {}},
      {"automation.programs",
       "Programs that control Orvane",
       S::automationSettings,
       "See and remove what programs in a terminal, such as a coding agent, may do with the orvane command.",
       {"agent", "AI", "cli", "orvane settings", "command line", "permission", "allow", "remove", "revoke",
        "claude", "codex"},
       {}},
      {"automation.outgoing",
       "Commands that control other apps",
       S::automationOutgoing,
       "Manage permissions for commands in Orvane to control other apps.",
       {"osascript", "apple events", "d-bus", "permission"},
       {}},
      {"dock-icon", "Application icon", S::dockIcon, "Choose Orvane’s icon.", {"dock", "launcher"}, {"app.icon"}},
      {"settings-import",
       "Import Settings…",
       S::settingsFiles,
       "Apply values from a .orvane settings file.",
       {},
       {}},
      {"settings-export",
       "Export Settings…",
       S::settingsFiles,
       "Save supported settings and the theme to a .orvane file.",
       {},
       {}},
      {"settings-reset",
       "Restore Defaults",
       S::reset,
       "Restore settings while keeping windows, directories, and imported themes.",
       {},
       {}},
      {"about", "About Orvane", S::about, "App artwork, version, and website.", {}, {}},
      {"changelog",
       "Changelog…",
       S::about,
       "Read release history and unreleased changes.",
       {"release notes", "changes", "history"},
       {}},
      {"credits", "Credits & Licenses…", S::about, "Read acknowledgments and software licenses.", {}, {}},
  };
}

// Extra search words for settings whose rows come from the catalogue. With them "megabytes" finds
// "scrollback-limit". A setting not named here gets none and is still found by its title, id, help
// and page.
Words catalogueAliases(std::string_view id) {
  if (id == "background-opacity" || id == "background-opacity-cells") return {"transparent", "transparency"};
  if (id == "window-padding-color") return {"padding", "margin color"};
  if (id == "window-theme")
    return {"window appearance", "light",         "dark",         "match theme",  "custom",
            "automatic",         "follow system", "chrome style", "chrome color", "tint"};
  if (id == "scrollback-limit") return {"history", "memory", "MB", "megabytes"};
  return {};
}

// Picks the section for a catalogue setting that no written row covers, or nothing when no section
// claims it.
std::optional<SettingsSection> catalogueSection(std::string_view id) {
  // These two are placed before the section lists are looked at, so text options wins whatever the
  // lists say.
  if (id == "alpha-blending" || id == "minimum-contrast") return SettingsSection::textOptions;
  // The first section in allCases order that lists the id is taken, so the order decides if two
  // list the same one.
  for (auto section : SettingsSections::allCases()) {
    auto keys = SettingsSections::keys(section);
    if (std::find(keys.begin(), keys.end(), id) != keys.end()) return section;
  }
  return std::nullopt;
}

std::string shortcutHelp(ShortcutGroup group) {
  // The window group's title is its raw value, "Window & App".
  return "Change keyboard shortcuts for " + std::string(shortcutGroupTitle(group)) + ".";
}

// The order of the steps matters: the covered keys can be gathered only once the written, event,
// launcher and shortcut rows are in, and the sort must come after the catalogue rows.
std::vector<SettingsTarget> buildTargets() {
  auto list = leadingRows();
  for (auto event : kNotificationEvents) {
    // The event's settings key serves as the row's id and also as the key it covers, so the
    // catalogue pass skips that setting.
    auto key = notificationEventSettingsKey(event);
    const auto& aliases = notificationEventAliases(event);
    list.push_back({key,
                    std::string(notificationEventTitle(event)),
                    S::notificationEvents,
                    std::string(notificationEventHelp(event)),
                    Words(aliases.begin(), aliases.end()),
                    {key}});
  }
  // The temporary list lives until the loop ends, so its rows can be moved out instead of copied.
  for (auto& row : trailingRows()) list.push_back(std::move(row));
  // The ids run from "launcher-1" to "launcher-10", while the panes model counts its slots from 0.
  // The rows cover no key, so they hide nothing from the catalogue pass.
  for (int n = 1; n <= 10; ++n)
    list.push_back({"launcher-" + std::to_string(n),
                    "Launcher #" + std::to_string(n),
                    S::launchers,
                    "Edit the name, shell command, directory, and shortcuts.",
                    {"launch", "command"},
                    {}});
  for (auto action : shortcutActions()) {
    auto key = shortcutActionSettingsKey(action);
    auto group = shortcutActionGroup(action);
    // The group's title is among the search words, so a search for the group's name also finds the
    // actions in it.
    list.push_back({key,
                    std::string(shortcutActionTitle(action)),
                    S::shortcuts,
                    shortcutHelp(group),
                    {"shortcut", "keybinding", std::string(shortcutGroupTitle(group))},
                    {key}});
  }
  // The transparent comparison lets contains take other string types without first building a
  // std::string.
  std::set<std::string, std::less<>> covered;
  // For example "palette" comes in through the "themes" row, so the loop below adds no row for it.
  for (const auto& target : list) covered.insert(target.keys.begin(), target.keys.end());
  for (const auto& spec : SettingSpec::all()) {
    if (covered.contains(spec.id)) continue;
    auto section = catalogueSection(spec.id);
    // The catalogue and the section lists are kept in step; a setting
    // that neither covers is a programming error, caught by the tests.
    if (!section) continue;
    // A row made from the catalogue covers just itself and uses the setting's id as its own.
    list.push_back({spec.id, spec.title, *section, spec.help, catalogueAliases(spec.id), {spec.id}});
  }
  // Gives the place of the row's page in the list of pages. A page missing from that list would
  // get the list's length and so sort last.
  auto pageIndex = [](const SettingsTarget& target) {
    auto pages = SettingsDestinations::allCases();
    return std::find(pages.begin(), pages.end(), target.destination()) - pages.begin();
  };
  // Stability keeps the order in which rows were added within a page. Rows A, B and C on pages 0,
  // 2 and 0 come out as A, C, B, and catalogue rows follow the written rows of their page.
  std::stable_sort(list.begin(), list.end(),
                   [&](const auto& a, const auto& b) { return pageIndex(a) < pageIndex(b); });
  return list;
}

// ICU works on UTF-16. Malformed UTF-8 becomes replacement characters and does not fail, and the
// length must fit in an int32_t.
icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The space keeps neighbouring words apart. Search tokens contain no white space, so a match
// cannot run from the end of one word into the start of the next.
std::string joined(const Words& a, const Words& b) {
  std::string out;
  for (const auto* words : {&a, &b})
    for (const auto& word : *words) {
      if (!out.empty()) out += ' ';
      out += word;
    }
  return out;
}

}  // namespace

// The table does not change once built and lives until the program ends, so callers may keep the
// reference.
const std::vector<SettingsTarget>& SettingsPresentation::targets() {
  // A function-local static: the first caller, on any thread, builds it.
  static const std::vector<SettingsTarget> table = buildTargets();
  return table;
}

// Returns a copy. An unknown id is not an error: it gives a target that carries the id and
// otherwise has its default values.
SettingsTarget SettingsPresentation::target(std::string_view id) {
  const auto& table = targets();
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& t) { return t.id == id; });
  if (it != table.end()) return *it;
  SettingsTarget unknown;
  unknown.id = std::string(id);
  return unknown;
}

// Both the query and the searched text pass through here, so they meet in one form: "Über" and
// "uber" both become "uber", and "Straße" becomes "strasse".
std::string SettingsPresentation::normalized(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it is not deleted here.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString source = unicode(text);
  // Decomposing splits "é" into "e" and a separate accent, which the loop below can then drop. If
  // ICU cannot supply the normalizer, the text goes on as it is: precomposed accents then stay,
  // but searching still works.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  icu::UnicodeString plain;
  // Steps by code point and not by UTF-16 unit. A character outside the basic plane takes two
  // units, and U16_LENGTH moves past both.
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    // Drops only non-spacing marks; letters, digits, punctuation and spaces are kept, so ids with
    // hyphens or dots can still be found.
    if (u_charType(c) != U_NON_SPACING_MARK) plain.append(c);
    i += U16_LENGTH(c);
  }
  // Default case folding: the same for every locale, as "en_US_POSIX" is.
  std::string out;
  plain.foldCase().toUTF8String(out);
  return out;
}

// Splits the query at white space and keeps the rows in which every token occurs somewhere. Rows
// are ordered by how good the places were, and equal rows keep the table's order.
std::vector<SettingsTarget> SettingsPresentation::matches(std::string_view query) {
  std::vector<std::string> tokens;
  {
    // Normalized before the split, so the tokens can be compared directly with the normalized row
    // texts.
    auto folded = unicode(normalized(query));
    icu::UnicodeString piece;
    auto flush = [&] {
      // Skips the gaps that leading, trailing or repeated spaces leave. An empty token would be
      // found in any text and so say nothing.
      if (piece.isEmpty()) return;
      std::string token;
      piece.toUTF8String(token);
      tokens.push_back(std::move(token));
      piece.remove();
    };
    for (int32_t i = 0; i < folded.length();) {
      const UChar32 c = folded.char32At(i);
      if (u_isUWhiteSpace(c))
        flush();
      else
        piece.append(c);
      i += U16_LENGTH(c);
    }
    // The last word usually has no space after it, so it has to be added here.
    flush();
  }
  // An empty or blank query gives no results, not the whole table.
  if (tokens.empty()) return {};

  // Sorting works on positions, so the rows themselves are copied only once the order is settled.
  struct Result {
    int rank;
    size_t position;
  };
  const auto& table = targets();
  std::vector<Result> results;
  for (size_t position = 0; position < table.size(); ++position) {
    const auto& target = table[position];
    const std::string title = normalized(target.title);
    const std::string words = normalized(joined(target.aliases, target.keys));
    // The path is searched along with the help, so a row can also be found by the words in it,
    // though at the weakest rank.
    const std::string help = normalized(target.help + " " + target.path());
    // Adds up over the tokens, and lower is better. For "line height" the "Line spacing" row has
    // "line" in its title for 0 and "height" among its other words for 1, so its rank is 1.
    int rank = 0;
    bool found = true;
    for (const auto& token : tokens) {
      // Tokens match as parts of words, and a title hit costs nothing. The places are tried from
      // best to worst, so a token counts once, at its best place.
      if (title.find(token) != std::string::npos) continue;
      if (words.find(token) != std::string::npos)
        rank += 1;
      else if (help.find(token) != std::string::npos)
        rank += 2;
      else {
        // One token found nowhere rules the row out, however well the others matched.
        found = false;
        break;
      }
    }
    if (found) results.push_back({rank, position});
  }
  // Stable, so rows of equal rank stay in page order.
  std::stable_sort(results.begin(), results.end(),
                   [](const auto& a, const auto& b) { return a.rank < b.rank; });
  std::vector<SettingsTarget> out;
  out.reserve(results.size());
  // The results are copies, so a caller may change them without touching the shared table.
  for (const auto& result : results) out.push_back(table[result.position]);
  return out;
}

}  // namespace orvane
