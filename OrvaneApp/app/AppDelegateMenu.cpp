// The delegate's side of the main menu: building it, keeping its keys in
// step with the shortcut table, the enabling rules of the items whose
// actions reach the delegate, and running a command named by a chord or the
// command palette. Menu items carry no target: a command that is not the
// delegate's own travels the responder chain through the application.
#include <algorithm>
#include <array>
#include <utility>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/window/CanvasCommands.h"
#include "OrvaneApp/window/FindCommands.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// The delegate's own action methods, by selector.
struct Command {
  // A view of the text, so it must point to something that lasts, as the literals in the table do.
  // The function beside it is a plain pointer, which is why the table's lambdas capture nothing.
  std::string_view selector;
  void (*run)(AppDelegate&);
};
// Searched from the top by perform(), after the canvas commands, the shared commands and the
// launchers have had their turn, so a selector that one of those takes does not reach its row
// here. A new row is enabled at all times unless validateMenuItem gets a rule for it. The signed
// steps give the direction: -10 narrows a column, 10 widens it.
constexpr std::array kCommands = {
    Command{"previousPane:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_PREVIOUS); }},
    Command{"nextPane:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_NEXT); }},
    Command{"focusTerminalUp:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_UP); }},
    Command{"focusTerminalLeft:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_LEFT); }},
    Command{"focusTerminalDown:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_DOWN); }},
    Command{"focusTerminalRight:", [](AppDelegate& d) { d.paneCommands().focus(PLINKET_GOTO_SPLIT_RIGHT); }},
    Command{"narrowColumn:", [](AppDelegate& d) { d.paneCommands().resizeColumn(-10); }},
    Command{"widenColumn:", [](AppDelegate& d) { d.paneCommands().resizeColumn(10); }},
    Command{"equalizePanes:", [](AppDelegate& d) { d.paneCommands().equalize(); }},
    Command{"splitDown:", [](AppDelegate& d) { d.paneCommands().splitDown(); }},
    Command{"closeFocusedTerminal:", [](AppDelegate& d) { d.paneCommands().closeFocused(); }},
    Command{"renameTerminal:", [](AppDelegate& d) { d.paneCommands().rename(); }},
    Command{"resetTerminalTitle:", [](AppDelegate& d) { d.paneCommands().resetTitle(); }},
    Command{"setTerminalAlias:", [](AppDelegate& d) { d.paneAliases().promptForFront(); }},
    Command{"toggleSecureInput:", [](AppDelegate& d) { d.paneCommands().toggleSecureInput(); }},
    Command{"newWindow:", [](AppDelegate& d) { d.windowMaker().newWindow(); }},
    Command{"closeTerminalWindow:", [](AppDelegate& d) { d.closeTerminalWindow(); }},
    Command{"nameWindow:", [](AppDelegate& d) { d.windowCommands().promptForName(); }},
    Command{"toggleWindowFullScreen:", [](AppDelegate& d) { d.windowCommands().toggleFullScreen(); }},
    Command{"newWorkspace:", [](AppDelegate& d) { d.workspaceCommands().newWorkspace(); }},
    Command{"closeCurrentWorkspace:", [](AppDelegate& d) { d.workspaceCommands().closeCurrent(); }},
    Command{"renameWorkspace:", [](AppDelegate& d) { d.workspaceCommands().renameCurrent(); }},
    Command{"collapseAllWorkspaces:", [](AppDelegate& d) { d.workspaceCommands().setAllCollapsed(true); }},
    Command{"expandAllWorkspaces:", [](AppDelegate& d) { d.workspaceCommands().setAllCollapsed(false); }},
    Command{"previousWorkspace:", [](AppDelegate& d) { d.workspaceCommands().select(-1); }},
    Command{"nextWorkspace:", [](AppDelegate& d) { d.workspaceCommands().select(1); }},
    Command{"addCanvasLeft:", [](AppDelegate& d) { d.paneCommands().newColumn(false); }},
    Command{"addCanvasRight:", [](AppDelegate& d) { d.paneCommands().newColumn(true); }},
    Command{"newPreview:", [](AppDelegate& d) { d.previewCommands().promptForPreview(false); }},
    Command{"newPreviewBelow:", [](AppDelegate& d) { d.previewCommands().promptForPreview(true); }},
    Command{"reloadPreview:", [](AppDelegate& d) { d.previewCommands().reloadPreview(); }},
    Command{"undoClose:", [](AppDelegate& d) { d.undoClose(); }},
    Command{"findInTerminal:", [](AppDelegate& d) { findInFocusedPane(d.registry().activeTerminalWindow().get()); }},
    Command{"findNext:",
            [](AppDelegate& d) { findNextInFocusedPane(d.registry().activeTerminalWindow().get(), true); }},
    Command{"findPrevious:",
            [](AppDelegate& d) { findNextInFocusedPane(d.registry().activeTerminalWindow().get(), false); }},
    Command{"useSelectionForFind:",
            [](AppDelegate& d) { useSelectionForFind(d.registry().activeTerminalWindow().get()); }},
    Command{"findInAllTerminals:", [](AppDelegate& d) { d.findInAllTerminals(); }},
    Command{"showGoTo:", [](AppDelegate& d) { d.showGoTo(false); }},
    Command{"showCommandPalette:", [](AppDelegate& d) { d.showGoTo(true); }},
    Command{"resizeSplitUp:", [](AppDelegate& d) { d.paneCommands().resizeSplit(-10); }},
    Command{"resizeSplitDown:", [](AppDelegate& d) { d.paneCommands().resizeSplit(10); }},
    Command{"canvasFit:", [](AppDelegate& d) { d.paneCommands().fit(); }},
    Command{"toggleFullScreen:", [](AppDelegate& d) { d.windowCommands().toggleFullScreen(); }},
    Command{"showSettings:", [](AppDelegate& d) { d.showSettings(); }},
    Command{"showAbout:", [](AppDelegate& d) { d.settingsWindow().showPage(SettingsDestination::about); }},
    Command{"showAgentSetup:", [](AppDelegate& d) { d.settingsWindow().showPage(SettingsDestination::agents); }},
    Command{"checkForUpdates:", [](AppDelegate& d) { d.checkForUpdates(); }},
    Command{"showOrvaneHelp:", [](AppDelegate& d) { d.showOrvaneHelp(); }},
    Command{"showChangelog:", [](AppDelegate& d) { d.showChangelog(); }},
    Command{"showWelcome:", [](AppDelegate& d) { d.showWelcome(); }},
    Command{"sendFeedback:", [](AppDelegate& d) { d.sendFeedback(); }},
};

// Prompt navigation belongs to the focused terminal, not to the delegate.
bool targetsTerminal(std::string_view selector) {
  // A selector added here is sent to the focused terminal by performMenuItem and does not go
  // through perform().
  return selector == "previousPrompt:" || selector == "nextPrompt:" || selector == "scrollToBottom:" ||
         selector == "showTerminalInspector:";
}

}  // namespace

// The update puts in the shortcuts and launcher titles and installs the menu, so building alone
// would leave it uninstalled.
void AppDelegate::makeMenu() {
  mainMenu_ = mainMenuBuild(*shortcuts_);
  updateShortcutMenus();
}

void AppDelegate::updateShortcutMenus() {
  // Before makeMenu has run there is nothing to update, so a change to the shortcuts at that point
  // only shows once the menu is built.
  if (mainMenu_.empty()) return;
  // Keys and titles are applied before the menu is installed, so that the installed one already
  // carries them. Launcher titles are asked for slot by slot through the callback.
  mainMenuApplyShortcuts(mainMenu_, *shortcuts_, [this](int slot) { return launcherTitle(slot); });
  commands_->installMainMenu(mainMenu_);
}

// Runs a selector without asking whether its item is enabled; performMenuItem does that
// beforehand. The order matters, as the first taker ends the search. False means that nobody here
// knows the selector, and performMenuItem then tries the responder chain.
bool AppDelegate::perform(std::string_view selector) {
  if (performCanvasCommand(selector, registry_->activeTerminalWindow().get())) return true;
  if (commands_->performMenuItem(selector)) return true;
  // Counts as done even if launchSlot finds no terminal or no such launcher, so the selector is
  // not passed on to anything else.
  if (const std::optional<int> slot = mainMenuLauncherSlot(selector)) {
    launchSlot(*slot);
    return true;
  }
  for (const Command& command : kCommands) {
    if (command.selector == selector) {
      command.run(*this);
      return true;
    }
  }
  return false;
}

// Builds a menu item from the shortcut table's title and selector for the action and runs it like
// a chosen one, so a chord or a palette entry obeys the same enabling rules as the menu.
bool AppDelegate::performAction(std::string_view action) {
  const MenuShortcuts& shortcuts = *shortcuts_;
  MenuItem item;
  item.title = shortcuts.title(action);
  item.selector = shortcuts.selector(action);
  // The menu item stays disabled with nothing to bring back, but its key
  // still reaches the command, which answers an empty history with the beep.
  // A text field being edited keeps the key for its own undo.
  if (item.selector == "undoClose:" && closedItems_.history().isEmpty() && !application_->editingText()) {
    undoClose();
    return true;
  }
  return performMenuItem(std::move(item));
}

// The item is validated first, and a disabled one does nothing. After that come the focused
// terminal for its own commands, then perform(), then the responder chain. The result tells
// whether anything took the command.
bool AppDelegate::performMenuItem(MenuItem item) {
  if (!validateMenuItem(item)) return false;
  if (targetsTerminal(item.selector)) {
    auto window = registry_->activeTerminalWindow();
    auto pane = window ? window->focusedDelegatePane() : nullptr;
    // The terminal is named as the target, so that the command reaches it without depending on the
    // first responder.
    return application_->sendAction(item.selector, pane ? pane->asTerminal() : nullptr);
  }
  if (perform(item.selector)) return true;
  return application_->sendAction(item.selector, nullptr);
}

// Writes the title, check mark and enabled state into the item and returns the last of these. The
// shared commands are asked first, then the canvas rules, then the rules below; the first with an
// answer decides. A selector that no rule mentions is enabled, which leaves it to performMenuItem
// to find a taker.
bool AppDelegate::validateMenuItem(MenuItem& item) {
  const std::string& s = item.selector;
  // The rules start from the key window, not from the active terminal window. When another kind of
  // window is key, w is null, and pane, terminal and canvas follow it, with a pane count of 0;
  // items that need one of these are then disabled.
  auto key = application_->keyWindow();
  auto w = std::dynamic_pointer_cast<TerminalWindow>(key);
  auto pane = w ? w->focusedDelegatePane() : nullptr;
  TerminalView* terminal = pane ? pane->asTerminal() : nullptr;
  // A pane that is not a terminal is treated as a preview.
  const bool preview = pane && terminal == nullptr;
  auto canvas = w ? w->activeCanvasView() : nullptr;
  const int panes = canvas ? canvas->paneCount() : 0;

  // The validators work on copies, which are written back only when one gives an answer.
  std::string title = item.title;
  bool checked = item.checked;
  if (std::optional<bool> other = commands_->validateMenuItem(s, title, checked)) {
    item.title = std::move(title);
    item.checked = checked;
    return item.enabled = *other;
  }
  // Taken afresh, since the shared commands may have altered the copies before declining to
  // answer.
  title = item.title;
  checked = item.checked;
  if (std::optional<bool> rule = canvasCommandRule(s, title, checked, canvas.get())) {
    item.title = std::move(title);
    item.checked = checked;
    return item.enabled = *rule;
  }
  // A preview can be searched as it is, a terminal only once it has a surface.
  const bool findable = preview || (terminal != nullptr && terminal->surface() != nullptr);
  const auto facts = w ? w->workspaces() : std::nullopt;
  // With false it asks whether any workspace is still expanded. Without workspace facts the answer
  // is false either way.
  const auto anyCollapsed = [&facts](bool collapsed) {
    return facts && std::any_of(facts->begin(), facts->end(),
                                [collapsed](const auto& fact) { return fact.sidebarCollapsed == collapsed; });
  };
  bool enabled = true;
  if (s.empty()) {
    enabled = true;
  } else if (s == "showGoTo:" || s == "showCommandPalette:" || s == "findInAllTerminals:") {
    // The open switcher only changes its scope.
    enabled = (commands_->goToPanel() && commands_->goToPanel()->isPresented()) || findable;
  } else if (s == "findInTerminal:" || s == "findNext:" || s == "findPrevious:" || s == "useSelectionForFind:") {
    enabled = findable;
  } else if (s == "undoClose:") {
    // The title is renewed even when the item ends up disabled, so that it does not go on naming
    // something already brought back.
    item.title = closedItems_.undoTitle();
    enabled = canUndoClose();
  } else if (s == "toggleWindowFullScreen:" || s == "toggleFullScreen:") {
    // Full screen also works while another kind of window is key, by falling back to the active
    // terminal window.
    const auto target = w ? w : registry_->activeTerminalWindow();
    enabled = target != nullptr;
    // The desktop's own item names the way out once the window is full screen.
    if (s == "toggleFullScreen:")
      item.title = target && target->isFullScreen() ? "Exit Full Screen" : "Enter Full Screen";
  } else if (s == "showTerminalInspector:") {
    // Looks the terminal up as performMenuItem does, from the active window, so the item is
    // enabled for the same terminal that will receive the command.
    auto active = registry_->activeTerminalWindow();
    auto focused = active ? active->focusedDelegatePane() : nullptr;
    TerminalView* t = focused ? focused->asTerminal() : nullptr;
    enabled = t != nullptr && t->surface() != nullptr;
  } else if (s == "toggleSecureInput:") {
    enabled = terminal != nullptr;
    // Without a terminal the check mark is cleared, not left over from the last one focused.
    item.checked = terminal != nullptr && terminal->manualSecureInput();
  } else if (s == "closeFocusedTerminal:") {
    // Any key window is enough here, even one without panes, in which case the title falls to
    // "Close Pane".
    enabled = key != nullptr;
    item.title = preview ? "Close Preview" : terminal ? "Close Terminal" : "Close Pane";
  } else if (s == "renameWorkspace:" || s == "closeCurrentWorkspace:" || s == "nameWindow:" ||
             s == "closeTerminalWindow:") {
    enabled = w != nullptr;
  } else if (s == "resizeSplitUp:" || s == "resizeSplitDown:" || s == "equalizePanes:") {
    // More panes than columns means that at least one column is stacked: 3 panes in 2 columns
    // qualify, 2 panes in 2 columns have no split to resize.
    enabled = canvas && static_cast<size_t>(panes) > canvas->columnCount();
  } else if (s == "narrowColumn:" || s == "widenColumn:" || s == "fitColumnToViewport:") {
    // The column commands act on the focused column, so a canvas without one disables them.
    enabled = canvas && canvas->focusedColumnIndex().has_value();
  } else if (s == "reloadPreview:") {
    enabled = preview;
  } else if (s == "focusTerminalUp:" || s == "focusTerminalDown:" || s == "focusTerminalLeft:" ||
             s == "focusTerminalRight:") {
    // With a single pane there is nowhere for the focus to go.
    enabled = panes > 1;
  } else if (s == "previousPane:" || s == "nextPane:") {
    // Cycling runs through every workspace of the window.
    enabled = hostSettings_.cycleWindowPanes() ? (w && w->terminalViews().size() + w->previews().size() > 1) : panes > 1;
  } else if (s == "addCanvasLeft:" || s == "addCanvasRight:" || s == "setTerminalAlias:") {
    enabled = pane != nullptr;
  } else if (const std::optional<int> slot = mainMenuLauncherSlot(s)) {
    // The title follows the launcher's settings even for an empty slot; the item is enabled only
    // if that slot is configured and a terminal window is key.
    item.title = launcherTitle(*slot);
    enabled = w != nullptr && launcherConfigured(*slot);
  } else if (s == "renameTerminal:" || s == "resetTerminalTitle:") {
    const std::optional<int> column = canvas ? canvas->focusedColumnIndex() : std::nullopt;
    // Renaming needs a focused terminal in a column, while resetting also needs a custom title to
    // remove. The column is tested first, so its index is read only when there is one.
    enabled = terminal && column && (s == "renameTerminal:" || canvas->customTitle(size_t(*column)).has_value());
  } else if (s == "previousWorkspace:" || s == "nextWorkspace:") {
    enabled = w && w->workspaceList().size() > 1;
  } else if (s == "collapseAllWorkspaces:" || s == "expandAllWorkspaces:") {
    // Expanding needs a collapsed workspace, so it asks with true; collapsing asks with false, for
    // one that is still expanded. Each item is therefore disabled once it would change nothing.
    enabled = anyCollapsed(s == "expandAllWorkspaces:");
  } else if (s == "splitDown:" || s == "newPreviewBelow:") {
    // Asks the canvas that holds the pane, because whether there is room for a split depends on
    // the column the pane stands in.
    auto own = pane ? pane->canvasView() : nullptr;
    enabled = own && own->canSplit(*pane);
  } else if (s == "newPreview:") {
    // A preview in a column of its own takes up a place on the canvas, so a full canvas rules it
    // out.
    enabled = canvas && !canvas->isFull();
  } else if (s == "canvasFit:") {
    enabled = canvas != nullptr;
  }
  return item.enabled = enabled;
}

}  // namespace orvane
