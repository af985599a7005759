/*
 * Holds the fixed table of the app's commands and answers lookups on it by enum value, raw value,
 * name, selector and launcher slot. The table's row order is the enum's order, which lets an
 * action serve directly as an index. The chords written in the table are not handed out as they
 * stand: on first use they are resolved against the reserved chords and the engine's default
 * bindings into a second table, indexed the same way. The settings catalogue and the trigger list
 * are both built from those resolved chords.
 */
#include "OrvaneApp/settings/model/ShortcutAction.h"

#include <algorithm>

#include "OrvaneApp/settings/model/EngineDefaultBindings.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {

namespace {

using A = ShortcutAction;
using G = ShortcutGroup;

// clang-format off
constexpr std::array<ShortcutActionInfo, kShortcutActionCount> kTable = {{
    {A::exportImage, "exportImage", "terminal-export-image", "Export Selection as Image…", G::terminal, "exportSelectionAsImage:", "photo", {"", ""}},
    {A::viewAsTable, "viewAsTable", "terminal-view-as-table", "View as Table…", G::terminal, "viewSelectionAsTable:", "tablecells", {"", ""}},
    {A::saveAllOutput, "saveAllOutput", "terminal-save-all-output", "Save All Output…", G::terminal, "saveAllOutput:", "square.and.arrow.down", {"", ""}},
    {A::saveVisibleOutput, "saveVisibleOutput", "terminal-save-visible-output", "Save Visible Screen…", G::terminal, "saveVisibleOutput:", "square.and.arrow.down.on.square", {"", ""}},
    {A::saveOutputSelection, "saveOutputSelection", "terminal-save-output-selection", "Save Selection…", G::terminal, "saveOutputSelection:", "selection.pin.in.out", {"", ""}},
    {A::openAllOutput, "openAllOutput", "terminal-open-all-output", "Open All Output in Editor", G::terminal, "openAllOutput:", "doc.text", {"", ""}},
    {A::openVisibleOutput, "openVisibleOutput", "terminal-open-visible-output", "Open Visible Screen in Editor", G::terminal, "openVisibleOutput:", "doc.richtext", {"", ""}},
    {A::openOutputSelection, "openOutputSelection", "terminal-open-output-selection", "Open Selection in Editor", G::terminal, "openOutputSelection:", "text.quote", {"", ""}},
    {A::secureInput, "secureInput", "terminal-secure-input", "Secure Input", G::terminal, "toggleSecureInput:", "lock", {"alt+cmd+s", ""}},
    {A::splitDown, "splitDown", "terminal-new", "New Terminal Below", G::terminal, "splitDown:", "rectangle.split.1x2", {"shift+cmd+d", ""}},
    {A::closeTerminal, "closeTerminal", "terminal-close", "Close Pane", G::terminal, "closeFocusedTerminal:", "xmark.rectangle", {"cmd+w", ""}},
    {A::previousTerminal, "previousTerminal", "terminal-previous", "Focus Previous Pane", G::terminal, "previousPane:", "chevron.left.square", {"cmd+[", ""}},
    {A::nextTerminal, "nextTerminal", "terminal-next", "Focus Next Pane", G::terminal, "nextPane:", "chevron.right.square", {"cmd+]", ""}},
    {A::focusUp, "focusUp", "terminal-up", "Focus Pane Above", G::terminal, "focusTerminalUp:", "arrow.up", {"alt+cmd+up", ""}},
    {A::focusDown, "focusDown", "terminal-down", "Focus Pane Below", G::terminal, "focusTerminalDown:", "arrow.down", {"alt+cmd+down", ""}},
    {A::focusLeft, "focusLeft", "terminal-left", "Focus Pane Left", G::terminal, "focusTerminalLeft:", "arrow.left", {"alt+cmd+left", ""}},
    {A::focusRight, "focusRight", "terminal-right", "Focus Pane Right", G::terminal, "focusTerminalRight:", "arrow.right", {"alt+cmd+right", ""}},
    {A::resizeUp, "resizeUp", "terminal-resize-up", "Move Divider Up", G::terminal, "resizeSplitUp:", "arrowtriangle.up.square", {"ctrl+cmd+up", ""}},
    {A::resizeDown, "resizeDown", "terminal-resize-down", "Move Divider Down", G::terminal, "resizeSplitDown:", "arrowtriangle.down.square", {"ctrl+cmd+down", ""}},
    {A::previousPrompt, "previousPrompt", "terminal-prompt-previous", "Previous Prompt", G::terminal, "previousPrompt:", "arrow.up.circle", {"cmd+up", "shift+cmd+up"}},
    {A::nextPrompt, "nextPrompt", "terminal-prompt-next", "Next Prompt", G::terminal, "nextPrompt:", "arrow.down.circle", {"cmd+down", "shift+cmd+down"}},
    {A::scrollBottom, "scrollBottom", "terminal-bottom", "Scroll to Bottom", G::terminal, "scrollToBottom:", "arrow.down.to.line", {"cmd+end", ""}},
    {A::equalize, "equalize", "terminal-equalize", "Equalize Heights", G::terminal, "equalizePanes:", "equal.square", {"", ""}},
    {A::newColumnLeft, "newColumnLeft", "column-new-left", "New Terminal Left", G::terminal, "addCanvasLeft:", "rectangle.lefthalf.inset.filled", {"ctrl+shift+cmd+d", ""}},
    {A::newColumnRight, "newColumnRight", "column-new-right", "New Terminal Right", G::terminal, "addCanvasRight:", "rectangle.righthalf.inset.filled", {"cmd+d", ""}},
    {A::moveColumnLeft, "moveColumnLeft", "column-move-left", "Move Column Left", G::column, "moveCanvasLeft:", "arrowshape.left", {"alt+cmd+[", ""}},
    {A::moveColumnRight, "moveColumnRight", "column-move-right", "Move Column Right", G::column, "moveCanvasRight:", "arrowshape.right", {"alt+cmd+]", ""}},
    {A::togglePinColumn, "togglePinColumn", "column-pin", "Pin Column", G::column, "togglePinColumn:", "pin", {"", ""}},
    {A::resizeColumnLeft, "resizeColumnLeft", "column-resize-left", "Make Column Narrower", G::column, "narrowColumn:", "arrowtriangle.left.square", {"ctrl+cmd+left", ""}},
    {A::resizeColumnRight, "resizeColumnRight", "column-resize-right", "Make Column Wider", G::column, "widenColumn:", "arrowtriangle.right.square", {"ctrl+cmd+right", ""}},
    {A::fitColumn, "fitColumn", "column-fit-viewport", "Fit Column to Viewport", G::column, "fitColumnToViewport:", "arrow.left.and.right.square", {"cmd+9", ""}},
    {A::fitWindow, "fitWindow", "column-fit-window", "Fit Window to Pane", G::window, "canvasFit:", "macwindow", {"shift+cmd+enter", ""}},
    {A::fitColumnText, "fitColumnText", "column-fit-text", "Fit Column to Text", G::column, "fitColumnToText:", "textformat.size", {"ctrl+cmd+enter", ""}},
    {A::fitColumnDefault, "fitColumnDefault", "column-fit-default", "Fit Column to Default Width", G::column, "fitColumnToDefaultWidth:", "arrow.uturn.backward.square", {"", ""}},
    {A::fitAllColumns, "fitAllColumns", "column-fit-all-viewport", "Fit All Columns in Viewport", G::column, "fitAllColumnsToViewport:", "rectangle.split.3x1", {"alt+cmd+9", ""}},
    {A::renameTerminal, "renameTerminal", "column-title", "Set Title…", G::terminal, "renameTerminal:", "pencil", {"cmd+i", ""}},
    {A::resetTerminalTitle, "resetTerminalTitle", "column-title-reset", "Reset Title", G::terminal, "resetTerminalTitle:", "arrow.counterclockwise", {"", ""}},
    {A::setAlias, "setAlias", "terminal-alias", "Set Alias…", G::terminal, "setTerminalAlias:", "at", {"", ""}},
    {A::newPreview, "newPreview", "web-new", "New Preview…", G::terminal, "newPreview:", "globe", {"", ""}},
    {A::newPreviewBelow, "newPreviewBelow", "preview-new-below", "New Preview Below…", G::terminal, "newPreviewBelow:", "rectangle.bottomhalf.inset.filled", {"", ""}},
    {A::reloadPreview, "reloadPreview", "web-reload", "Reload Preview", G::terminal, "reloadPreview:", "arrow.clockwise", {"cmd+r", ""}},
    {A::newWorkspace, "newWorkspace", "workspace-new", "New Workspace", G::workspace, "newWorkspace:", "plus.square.on.square", {"cmd+t", ""}},
    {A::closeWorkspace, "closeWorkspace", "workspace-close", "Close Workspace", G::workspace, "closeCurrentWorkspace:", "xmark.square", {"alt+cmd+w", ""}},
    {A::renameWorkspace, "renameWorkspace", "workspace-rename", "Rename Workspace…", G::workspace, "renameWorkspace:", "square.and.pencil", {"", ""}},
    {A::collapseAllWorkspaces, "collapseAllWorkspaces", "workspace-collapse-all", "Collapse All Workspaces", G::workspace, "collapseAllWorkspaces:", "rectangle.compress.vertical", {"alt+shift+cmd+left", ""}},
    {A::expandAllWorkspaces, "expandAllWorkspaces", "workspace-expand-all", "Expand All Workspaces", G::workspace, "expandAllWorkspaces:", "rectangle.expand.vertical", {"alt+shift+cmd+right", ""}},
    {A::previousWorkspace, "previousWorkspace", "workspace-previous", "Previous Workspace", G::workspace, "previousWorkspace:", "chevron.up.square", {"shift+cmd+[", "ctrl+shift+tab"}},
    {A::nextWorkspace, "nextWorkspace", "workspace-next", "Next Workspace", G::workspace, "nextWorkspace:", "chevron.down.square", {"shift+cmd+]", "ctrl+tab"}},
    {A::overview, "overview", "workspace-overview", "Show All Workspaces", G::workspace, "canvasOverview:", "square.grid.2x2", {"shift+cmd+\\", ""}},
    {A::newWindow, "newWindow", "window-new", "New Window", G::window, "newWindow:", "macwindow.badge.plus", {"cmd+n", ""}},
    {A::closeWindow, "closeWindow", "window-close", "Close Window", G::window, "closeTerminalWindow:", "xmark.circle", {"shift+cmd+w", ""}},
    {A::sidebar, "sidebar", "window-sidebar", "Show or Hide Sidebar", G::window, "toggleJobsSidebar:", "sidebar.left", {"shift+cmd+l", ""}},
    {A::undoClose, "undoClose", "window-undo-close", "Undo Close", G::window, "undoClose:", "arrow.uturn.backward", {"cmd+z", ""}},
    {A::nameWindow, "nameWindow", "window-name", "Name Window…", G::window, "nameWindow:", "character.cursor.ibeam", {"", ""}},
    {A::navigation, "navigation", "window-navigation", "Show or Hide Navigation", G::window, "toggleNavigation:", "menubar.rectangle", {"shift+cmd+b", ""}},
    {A::activity, "activity", "window-activity", "Show or Hide Activity", G::window, "toggleActivity:", "list.bullet.rectangle", {"alt+cmd+l", ""}},
    {A::nextAttention, "nextAttention", "window-next-attention", "Go to Next Attention", G::window, "goToNextAttention:", "exclamationmark.bubble", {"shift+cmd+j", ""}},
    {A::fullScreen, "fullScreen", "window-full-screen", "Enter or Exit Full Screen", G::window, "toggleWindowFullScreen:", "arrow.up.left.and.arrow.down.right", {"fn+f", ""}},
    {A::goTo, "goTo", "window-go-to", "Go to…", G::window, "showGoTo:", "magnifyingglass.circle", {"cmd+p", ""}},
    {A::commandPalette, "commandPalette", "window-command-palette", "Command Palette…", G::window, "showCommandPalette:", "command", {"shift+cmd+p", ""}},
    {A::agentSetup, "agentSetup", "window-agent-setup", "Set up coding agent…", G::window, "showAgentSetup:", "sparkles", {"", ""}},
    {A::find, "find", "terminal-find", "Find…", G::terminal, "findInTerminal:", "magnifyingglass", {"cmd+f", ""}},
    {A::findNext, "findNext", "terminal-find-next", "Find Next", G::terminal, "findNext:", "chevron.down", {"cmd+g", ""}},
    {A::findPrevious, "findPrevious", "terminal-find-previous", "Find Previous", G::terminal, "findPrevious:", "chevron.up", {"shift+cmd+g", ""}},
    {A::selectionFind, "selectionFind", "terminal-find-selection", "Use Selection for Find", G::terminal, "useSelectionForFind:", "text.magnifyingglass", {"cmd+e", ""}},
    {A::findAll, "findAll", "window-find-all", "Find in All Panes…", G::window, "findInAllTerminals:", "doc.text.magnifyingglass", {"shift+cmd+f", ""}},
    {A::quickLook, "quickLook", "terminal-quick-look", "Preview Link in the Default Viewer", G::terminal, "quickLookLink:", "eye", {"cmd+y", ""}},
    {A::launcher1, "launcher1", "launcher-1", "Launcher #1", G::launchers, "launchSlot1:", "1.circle", {"", ""}},
    {A::launcher2, "launcher2", "launcher-2", "Launcher #2", G::launchers, "launchSlot2:", "2.circle", {"", ""}},
    {A::launcher3, "launcher3", "launcher-3", "Launcher #3", G::launchers, "launchSlot3:", "3.circle", {"", ""}},
    {A::launcher4, "launcher4", "launcher-4", "Launcher #4", G::launchers, "launchSlot4:", "4.circle", {"", ""}},
    {A::launcher5, "launcher5", "launcher-5", "Launcher #5", G::launchers, "launchSlot5:", "5.circle", {"", ""}},
    {A::launcher6, "launcher6", "launcher-6", "Launcher #6", G::launchers, "launchSlot6:", "6.circle", {"", ""}},
    {A::launcher7, "launcher7", "launcher-7", "Launcher #7", G::launchers, "launchSlot7:", "7.circle", {"", ""}},
    {A::launcher8, "launcher8", "launcher-8", "Launcher #8", G::launchers, "launchSlot8:", "8.circle", {"", ""}},
    {A::launcher9, "launcher9", "launcher-9", "Launcher #9", G::launchers, "launchSlot9:", "9.circle", {"", ""}},
    {A::launcher10, "launcher10", "launcher-10", "Launcher #10", G::launchers, "launchSlot10:", "10.circle", {"", ""}},
}};
// clang-format on

constexpr bool tableInOrder() {
  // Row i must describe the action with value i: exportImage is row 0, viewAsTable row 1. Lookups
  // index the table with the enum value and never compare the action they find.
  for (size_t i = 0; i < kTable.size(); ++i)
    if (size_t(kTable[i].action) != i) return false;
  return true;
}
// A row inserted or moved without the same change to the enum stops the build here, instead of
// giving a command its neighbour's title and chords.
static_assert(tableInOrder());

// Casts each index to an action, which needs the enum to run from zero without gaps. The check
// above proves that, since it finds every value from 0 to the count in its own row.
constexpr std::array<ShortcutAction, kShortcutActionCount> allActions() {
  std::array<ShortcutAction, kShortcutActionCount> all{};
  for (size_t i = 0; i < all.size(); ++i) all[i] = ShortcutAction(i);
  return all;
}
// Has static storage, so the span handed out by shortcutActions stays valid for the whole run.
constexpr auto kAllActions = allActions();

// Extra search words for one command. The array has a fixed size so that the table can be
// constexpr; seven is what the longest lists, those of the two preview commands, fill completely.
struct PaletteAliases {
  ShortcutAction action;
  std::array<std::string_view, 7> words;  // empty past the last
  // Kept by hand and has to equal the number of words written. Too small a count hides the last
  // words, too large a one hands out empty strings: exportImage writes 5 words, so slots 5 and 6
  // are empty and must stay outside the count.
  size_t count;
};

// clang-format off
constexpr std::array<PaletteAliases, 11> kPaletteAliases = {{
    {A::exportImage,      {"png", "screenshot", "copy image", "save image", "code snippet"}, 5},
    {A::viewAsTable,      {"table", "csv", "tsv", "markdown", "sql"}, 5},
    {A::togglePinColumn,  {"unpin column", "freeze column", "keep in place", "sticky column"}, 4},
    {A::fitColumnText,    {"fit text", "fit visible text", "resize to contents"}, 3},
    {A::fitColumnDefault, {"80 characters", "columns", "fit columns", "reset width", "new terminal width"}, 5},
    {A::newPreview,       {"browser", "web pane", "html", "pdf", "url", "web page", "localhost"}, 7},
    {A::newPreviewBelow,  {"stack", "split", "browser", "html", "pdf", "url", "localhost"}, 7},
    {A::reloadPreview,    {"refresh", "web pane"}, 2},
    {A::undoClose,        {"reopen", "restore closed", "closed window", "closed workspace", "closed terminal",
                           "closed preview"}, 6},
    {A::nameWindow,       {"rename window", "window title", "title"}, 3},
    {A::agentSetup,       {"AI agents", "install skill", "orvane skill", "codex", "claude"}, 5},
}};
// clang-format on

}  // namespace

// These titles are also what shortcutGroupFromRaw parses, so rewording one changes the accepted
// raw values as well as the label. The switch has no default, which lets the compiler warn when a
// new group lacks a title.
std::string_view shortcutGroupTitle(ShortcutGroup group) {
  switch (group) {
    case G::launchers:
      return "Launchers";
    case G::terminal:
      return "Terminal";
    case G::column:
      return "Column";
    case G::workspace:
      return "Workspace";
    case G::window:
      return "Window & App";
  }
  // Reached only by a value that is none of the listed groups.
  return "";
}

// The inverse of shortcutGroupTitle, found by trying each group's title. The comparison is exact:
// "Window & App" gives the window group, while "window" gives nothing.
std::optional<ShortcutGroup> shortcutGroupFromRaw(std::string_view title) {
  for (auto group : kShortcutGroups)
    if (shortcutGroupTitle(group) == title) return group;
  return std::nullopt;
}

std::span<const ShortcutAction, kShortcutActionCount> shortcutActions() { return kAllActions; }

// Constant-time, thanks to the row order asserted above. The index is not range-checked, so the
// action has to be a real enumerator; one cast from outside data should come through the lookups
// below instead.
const ShortcutActionInfo& shortcutActionInfo(ShortcutAction action) { return kTable[size_t(action)]; }

// Looks up the third column, such as "terminal-new" for splitDown. This spelling also forms the
// settings key, so it differs from the name column and the two are not interchangeable.
std::optional<ShortcutAction> shortcutActionFromRaw(std::string_view rawValue) {
  for (const auto& row : kTable)
    if (row.rawValue == rawValue) return row.action;
  return std::nullopt;
}

// Looks up the second column, the enumerator's own spelling: "launcher1" matches here, whereas
// "launcher-1" matches only as a raw value.
std::optional<ShortcutAction> shortcutActionNamed(std::string_view name) {
  for (const auto& row : kTable)
    if (row.name == name) return row.action;
  return std::nullopt;
}

namespace {

using DesktopDefaults = std::array<std::vector<ShortcutChord>, kShortcutActionCount>;

// The engine's binding action that does what a command does.
constexpr std::array<std::pair<ShortcutAction, std::string_view>, 32> kEngineActions = {{
    {A::secureInput, "toggle_secure_input"},       {A::splitDown, "new_split:down"},
    {A::newColumnRight, "new_split:right"},        {A::closeTerminal, "close_surface"},
    {A::previousTerminal, "goto_split:previous"},  {A::nextTerminal, "goto_split:next"},
    {A::focusUp, "goto_split:up"},                 {A::focusDown, "goto_split:down"},
    {A::focusLeft, "goto_split:left"},             {A::focusRight, "goto_split:right"},
    {A::resizeUp, "resize_split:up,10"},           {A::resizeDown, "resize_split:down,10"},
    {A::resizeColumnLeft, "resize_split:left,10"}, {A::resizeColumnRight, "resize_split:right,10"},
    {A::equalize, "equalize_splits"},              {A::previousPrompt, "jump_to_prompt:-1"},
    {A::nextPrompt, "jump_to_prompt:1"},           {A::scrollBottom, "scroll_to_bottom"},
    {A::fitWindow, "toggle_split_zoom"},           {A::newWorkspace, "new_tab"},
    {A::closeWorkspace, "close_tab:this"},         {A::previousWorkspace, "previous_tab"},
    {A::nextWorkspace, "next_tab"},                {A::newWindow, "new_window"},
    {A::closeWindow, "close_window"},              {A::undoClose, "undo"},
    {A::commandPalette, "toggle_command_palette"}, {A::find, "start_search"},
    {A::findNext, "navigate_search:next"},         {A::findPrevious, "navigate_search:previous"},
    {A::selectionFind, "search_selection"},        {A::fullScreen, "toggle_fullscreen"},
}};

// Commands whose chords find both their places on this desktop held by
// the engine's other bindings, and the key each takes here instead, one the
// engine leaves free: Go to Next Attention's J is the engine's to write the
// screen to a file, Find in All Panes' F its end of search and full screen,
// and the arrows of the workspaces' folding its split focus and the line
// ends the shell's editor reads.
constexpr std::array<std::pair<ShortcutAction, std::string_view>, 4> kDesktopOwn = {{
    {A::nextAttention, "ctrl+alt+shift+a"},
    {A::findAll, "ctrl+alt+shift+h"},
    {A::collapseAllWorkspaces, "ctrl+alt+shift+c"},
    {A::expandAllWorkspaces, "ctrl+alt+shift+e"},
}};

// The table's chords as this desktop takes them, so that a key means what
// the engine's printed default bindings say. Those are listed first, so
// they hold their chords, with the standard commands' chords
// and those written without Command; then in table order each chord takes
// its desktop form, or the fallback where that is held, or is dropped when
// both are held; a command left with none takes its own key above, if
// that is free. A chord the engine gives the command's own action is the
// command's, and so is every other chord the engine gives that action. A
// chord with Function is none here: the desktop reports no such key.
const DesktopDefaults& desktopDefaults() {
  // Built by the first caller and read-only afterwards; the language makes this initialisation
  // happen once even with several threads. Nothing called while it is built may ask for the
  // defaults, as that would re-enter the initialisation.
  static const DesktopDefaults table = [] {
    std::array<std::vector<ShortcutChord>, kShortcutActionCount> written;
    // A chord in this set can no longer be picked as free. It is a local copy that grows as
    // commands claim chords, so the reserved set itself is left unchanged.
    ShortcutSettings::ChordSet held = ShortcutSettings::reserved();
    for (const auto& binding : engineDefaultBindings()) held.insert(binding.chord);
    // This pass covers the whole table before any chord is chosen. It has to, because a chord
    // without Command in a late row, such as ctrl+tab of nextWorkspace, must be held before
    // earlier rows look for a free place.
    for (const auto& row : kTable) {
      for (auto text : row.defaults) {
        // Texts fill the row from the front, so an empty one ends it. A chord written behind an
        // empty first slot would never be read.
        if (text.empty()) break;
        // The table holds only valid texts; a test reads every one back.
        if (auto chord = ShortcutChord::fromEncoded(text); chord && !chord->has(ShortcutChord::function))
          written[size_t(row.action)].push_back(*chord);
      }
      // Only chords without Command are held at this point, since they are used exactly as
      // written. The ones with Command still have to be translated, and what they will occupy is
      // not known yet.
      for (const auto& chord : written[size_t(row.action)])
        if (!chord.has(ShortcutChord::command)) held.insert(chord);
    }
    // True when the engine binds exactly this chord to the command's own engine action. A command
    // with no engine counterpart is ruled out first, so its empty action text is never compared
    // with a binding's.
    const auto enginesFor = [](ShortcutAction action, const ShortcutChord& chord) {
      const std::string_view engine = shortcutActionEngineAction(action);
      return !engine.empty() && std::ranges::any_of(engineDefaultBindings(), [&](const EngineBinding& b) {
        return b.action == engine && b.chord == chord;
      });
    };
    DesktopDefaults out;
    for (size_t i = 0; i < written.size(); ++i) {
      const auto action = ShortcutAction(i);
      // Appends a chord unless the command already has it, keeping the order of arrival. The
      // duplicates are expected: a chord chosen as the command's own is offered again when the
      // engine's bindings are added at the end.
      const auto take = [&](const ShortcutChord& chord) {
        if (std::ranges::find(out[i], chord) == out[i].end()) out[i].push_back(chord);
      };
      for (const auto& chord : written[i]) {
        // Taken without consulting the held set, where the first pass has already put this very
        // chord. A check for a free place would therefore reject it: ctrl+shift+tab of
        // previousWorkspace would collide with itself.
        if (!chord.has(ShortcutChord::command)) {
          take(chord);
          continue;
        }
        // In order of preference. Both searches below return the first hit, so the fallback is
        // used only where the desktop form fails the same test.
        const std::array candidates = {chord.onDesktop(), chord.desktopFallback()};
        // Has to be a search of its own because the engine's chords were all held at the start.
        // Asking only for a free place would refuse a command the chord that the engine already
        // gives to the same action.
        const auto own = std::ranges::find_if(candidates, [&](const auto& c) { return enginesFor(action, c); });
        const auto free = std::ranges::find_if(candidates, [&](const auto& c) { return !held.contains(c); });
        // A chord shared with the engine's own action wins over a free one, even when it is the
        // fallback and the desktop form is free.
        const auto chosen = own != candidates.end() ? own : free;
        // Both places belong to something else, so this chord is dropped. The command may still
        // have another written chord, or get its key from the desktop list below.
        if (chosen == candidates.end()) continue;
        // Claims the chord against the rows that follow, which makes table order the priority: of
        // two commands wanting the same free chord, the earlier row gets it and the later one
        // moves to its fallback or loses it. For a chord found through the engine the insert
        // changes nothing.
        held.insert(*chosen);
        take(*chosen);
      }
      // Meant for commands that lost what they had. One with no usable written chord is left out:
      // setAlias writes none, and fullScreen's fn+f was filtered out in the first pass, so its
      // written list is empty as well.
      if (out[i].empty() && !written[i].empty()) {
        for (const auto& [command, text] : kDesktopOwn) {
          const auto own = ShortcutChord::fromEncoded(text);
          // The order of the conditions matters, because insert both tests and claims the chord.
          // It must run only for the matching command and after the text has parsed; otherwise it
          // would claim keys on behalf of other commands. If the chord is already held, insert
          // reports false and the command stays without one.
          if (command == action && own && held.insert(*own).second) take(*own);
        }
      }
      // Runs for commands without written chords too, so equalize and fullScreen can still receive
      // whatever the engine binds to "equalize_splits" and "toggle_fullscreen". These come after
      // the command's own choices, and need no insert because they were held from the start.
      const std::string_view engine = shortcutActionEngineAction(action);
      for (const auto& binding : engineDefaultBindings())
        if (!engine.empty() && binding.action == engine) take(binding.chord);
    }
    return out;
  }();
  return table;
}

}  // namespace

// A command without an engine counterpart, such as goTo, gives an empty view, which callers must
// test before comparing it with a binding. The building of the default chords calls this, so it
// must not depend on them.
std::string_view shortcutActionEngineAction(ShortcutAction action) {
  for (const auto& [command, engine] : kEngineActions)
    if (command == action) return engine;
  return {};
}

// The resolved chords for this desktop, not the texts in the table: a chord written with cmd
// appears here in its translated form or not at all. The result is a copy the caller may change,
// and it can be empty. The index is unchecked, as in shortcutActionInfo.
std::vector<ShortcutChord> shortcutActionDefaults(ShortcutAction action) {
  return desktopDefaults()[size_t(action)];
}

// Cuts the fixed array down to its count, so the empty slots never reach a caller. The span points
// into static data and needs no owner. Commands not listed give an empty span.
std::span<const std::string_view> shortcutActionPaletteAliases(ShortcutAction action) {
  for (const auto& entry : kPaletteAliases)
    if (entry.action == action) return std::span(entry.words).first(entry.count);
  return {};
}

// Builds the key under which the shortcut appears in settings: splitDown gives
// "shortcut.terminal-new". Changing a raw value in the table therefore changes this key too.
std::string shortcutActionSettingsKey(ShortcutAction action) {
  return "shortcut." + std::string(shortcutActionRawValue(action));
}

// The position in kLauncherActions, counted from zero, while the titles count from one. An empty
// result means the command is not a launcher, so test for presence and not for a nonzero value.
std::optional<int> shortcutActionLauncherIndex(ShortcutAction action) {
  const auto at = std::find(kLauncherActions.begin(), kLauncherActions.end(), action);
  if (at == kLauncherActions.end()) return std::nullopt;
  return int(at - kLauncherActions.begin());
}

// Finds the command behind a menu item's or responder's selector. No selector and an unknown one
// give the same empty result, and the colon at the end is part of the comparison.
std::optional<ShortcutAction> shortcutActionForSelector(std::optional<std::string_view> selector) {
  if (!selector) return std::nullopt;
  // AppKit's own full-screen selector. The table's row carries "toggleWindowFullScreen:", so the
  // loop would miss this one; both spellings lead to the same command.
  if (*selector == "toggleFullScreen:") return A::fullScreen;
  for (const auto& row : kTable)
    if (row.selectorName == *selector) return row.action;
  return std::nullopt;
}

// Collects the triggers of the resolved default chords, in the order of the actions and of each
// one's chords. A chord that has no such trigger is skipped, so the list can be shorter than the
// number of chords, and repeated triggers are not removed.
std::vector<std::string> shortcutUnboundPlinketTriggers() {
  std::vector<std::string> triggers;
  for (auto action : kAllActions)
    for (const auto& chord : shortcutActionDefaults(action))
      if (auto trigger = chord.plinketKey()) triggers.push_back(std::move(*trigger));
  return triggers;
}

// Translates the commands into the plain records the settings catalogue takes, one for each action
// in enum order. The strings are copied, so the result does not refer back to the table.
std::vector<SettingsCatalogSources::ShortcutAction> shortcutCatalogActions() {
  std::vector<SettingsCatalogSources::ShortcutAction> actions;
  for (auto action : kAllActions) {
    // Shares its name with the enum but is a separate type, a record nested in
    // SettingsCatalogSources, hence the qualified name.
    SettingsCatalogSources::ShortcutAction entry;
    entry.rawValue = std::string(shortcutActionRawValue(action));
    entry.title = std::string(shortcutActionTitle(action));
    entry.isLauncher = shortcutActionLauncherIndex(action).has_value();
    // Uses the resolved chords, so the catalogue's defaults agree with what shortcutActionDefaults
    // reports. Encoding them from the table's own texts would list chords that were moved or
    // dropped.
    for (const auto& chord : shortcutActionDefaults(action)) entry.defaultChords.push_back(chord.encoded());
    actions.push_back(std::move(entry));
  }
  return actions;
}

}  // namespace orvane
