// What the keys do in the switcher, the selection and the preview it
// fills, choosing a row of each kind, and dropping the rows of things
// that close while the switcher is open. Every path that chooses a row
// takes the switcher out of the presented state before it acts, so the
// panel is gone before panes move or commands run.
#include <algorithm>

#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/goto/GoToSearch.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Application.h"

namespace orvane {
namespace {

// XKB key codes (evdev + 8).
constexpr uint16_t kReturnKey = 36;
constexpr uint16_t kKeypadEnterKey = 104;
// The top row's 1 to 9, whatever Shift makes of them.
constexpr uint16_t kDigitOneKey = 10;
constexpr uint16_t kDigitNineKey = 18;

// Recent searches and live matches share the text kind, so the id prefix is what tells them apart:
// "recent-text:grep foo" is a past query to run again, and an id without the prefix is a match
// that can be opened.
bool isRecentTextItem(const GoToItem& item) {
  return item.kind == GoToItem::Kind::text && item.id.starts_with(GoToRecents::textPrefix);
}

// The switcher's chords take Command, which is Ctrl+Shift here; Super,
// the key Command is read from, is still taken.
bool isCommandChord(uint32_t flags) {
  constexpr uint32_t kChordModifiers = platform::kModifierShift | platform::kModifierControl |
                                       platform::kModifierOption | platform::kModifierCommand;
  // Other flag bits are masked off so they cannot spoil the match, but these four must match
  // exactly: Command with Shift is refused, and so is Control alone.
  flags &= kChordModifiers;
  return flags == (platform::kModifierControl | platform::kModifierShift) || flags == platform::kModifierCommand;
}

// The command name "insertNewline:" carries no modifiers, so they are read from the event being
// handled. With no current event the answer is false and the plain action is taken.
bool commandHeld() {
  const platform::Event* event = platform::Application::shared().currentEvent();
  return event != nullptr && isCommandChord(event->modifierFlags());
}

// Blanks inside the text stay: "  grep foo\n" becomes "grep foo", and text of nothing but blanks
// becomes empty. The result is a copy, so it outlives the text it was cut from.
std::string withoutBlankEnds(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

bool GoToController::control(std::string_view command, GoToSearchField& editor) {
  if (editor.hasMarkedText()) return false;
  return handle(command, &editor);
}

// Returns true when the switcher used the command and false to leave it to the caller, so the
// search field can still edit. The editor may be null, and then the caret test for the right arrow
// is skipped.
bool GoToController::handle(std::string_view command, GoToSearchField* editor) {
  if (command == "moveUp:" || command == "moveDown:") {
    select(GoToSearch::move(rowItems_, selectedRow_, command == "moveUp:" ? -1 : 1));
    return true;
  }
  if (command == "moveRight:") {
    // The right arrow belongs to the editor until the caret has nowhere left to go. A panel
    // narrower than previewMinimumWidth has no room for the details, and the key is then passed
    // back rather than swallowed.
    if ((editor != nullptr && !editor->caretAtEnd()) || detailsRequested_ ||
        panel_->frame.size.width < previewMinimumWidth) {
      return false;
    }
    setDetailsShown(true);
    return true;
  }
  if (command == "moveLeft:") {
    if (!isPreviewShown()) return false;
    setDetailsShown(false);
    return true;
  }
  if (command == "insertNewline:") {
    execute(commandHeld());
    return true;
  }
  if (command == "cancelOperation:") {
    dismiss(true);
    return true;
  }
  if (command == "insertTab:" || command == "insertBacktab:") {
    const std::vector<GoToScope> available = scopes();
    GoToScope next = scope_;
    // Steps at least once, then passes over scopes not on offer: without text search, Tab from
    // commands goes through text to all. The loop ends only when it meets a scope from the list,
    // so scopes() must not be empty.
    do next = goToScopeCycled(next, command == "insertTab:");
    while (std::find(available.begin(), available.end(), next) == available.end());
    scope_ = next;
    filter();
    return true;
  }
  if (command == "deleteBackward:") {
    // With text in the field the editor deletes a character. An empty field gives up its scope
    // first, and in the all scope there is nothing left to give up.
    if (!search_->text().empty() || scope_ == GoToScope::all) return false;
    scope_ = GoToScope::all;
    filter();
    return true;
  }
  return false;
}

bool GoToController::panelShortcut(const platform::KeyEvent& event) {
  const std::shared_ptr<GoToHost> host = app_.lock();
  // The host's shortcuts are tried before the fixed chords, so a chord bound to one of these three
  // actions changes the scope. Another action, or find-all without a text search, sets no scope
  // and falls through to the chords below.
  if (const std::optional<std::string> action = host ? host->shortcutAction(event) : std::nullopt) {
    std::optional<GoToScope> scope;
    if (*action == kFindAllAction && textSearch_) scope = GoToScope::text;
    if (*action == kCommandPaletteAction) scope = GoToScope::commands;
    if (*action == kGoToAction) scope = GoToScope::all;
    if (scope) {
      focusSearch(*scope, "");
      return true;
    }
  }
  if (!isCommandChord(event.modifierFlags)) return false;
  if (event.keyCode == kReturnKey || event.keyCode == kKeypadEnterKey) {
    execute(true);
    return true;
  }
  const std::string& key = event.charactersIgnoringModifiers;
  size_t n = 0;
  // The character is tried first, then the key's position, because Shift turns the digit into a
  // symbol: "@" with key code 11 gives 11 - 10 + 1 = 2.
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
    n = static_cast<size_t>(key[0] - '0');
  } else if (event.keyCode >= kDigitOneKey && event.keyCode <= kDigitNineKey) {
    n = static_cast<size_t>(event.keyCode - kDigitOneKey + 1);
  } else {
    return false;
  }
  // Finds the nth header and selects the row a downward move from it reaches. With headers at rows
  // 0 and 2, digit 2 stops at row 2 and lands on row 3. When there are fewer than n headers the
  // selection stays, but the key is still used up.
  size_t headers = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].kind == Row::Kind::header && ++headers == n) {
      select(GoToSearch::move(rowItems_, i, 1));
      break;
    }
  }
  return true;
}

void GoToController::select(std::optional<size_t> index) {
  // An index past the last row counts as no selection, so callers may pass one that rows_ has
  // outgrown or shrunk below.
  if (index && *index >= rows_.size()) index.reset();
  // Only a changed index refreshes the list, status and preview. Code that puts another item under
  // the same index has to refresh them itself.
  if (index == selectedRow_) return;
  selectedRow_ = index;
  list_->setSelected(index);
  reveal(index);
  selectionChanged();
}

void GoToController::selectionChanged() {
  status_ = statusText();
  // The label is emptied first because append adds to the text already there.
  statusLabel_->text = {};
  statusLabel_->text.append(status_, {GoToText::Face::system, 11, GoToText::Weight::regular},
                            GoToText::Colour::secondary);
  statusLabel_->setNeedsDisplay();
  if (!isPreviewShown()) return;
  const GoToItem* item = selectedEntry();
  if (item == nullptr) {
    preview_->show(std::nullopt);
    return;
  }
  const std::shared_ptr<GoToHost> host = app_.lock();
  switch (item->kind) {
    case GoToItem::Kind::pane: {
      const auto target = targets_.find(item->id);
      // The target holds the pane weakly, so the preview is given null when the pane has gone or
      // was never listed.
      preview_->show(*item, std::nullopt, target == targets_.end() ? nullptr : target->second.pane.lock());
      return;
    }
    case GoToItem::Kind::workspace:
      preview_->show(*item);
      return;
    // The note names the pane the command would act on, and is left out if that pane has gone or
    // is neither a terminal nor a preview.
    case GoToItem::Kind::command: {
      std::optional<std::string> note;
      const std::shared_ptr<platform::View> pane = pane_.lock();
      if (host && pane && (host->isTerminal(*pane) || host->isPreview(*pane))) {
        note = "Runs on " + host->paneTitle(*pane) + ", the pane that had the focus.";
      }
      preview_->show(*item, note);
      return;
    }
    case GoToItem::Kind::text: {
      // A recent search has no match behind it, so it is shown without surrounding text.
      if (isRecentTextItem(*item) || !textSearch_) {
        preview_->show(*item);
        return;
      }
      std::optional<GoToPreview::Context> context;
      // Looks the match up again by id in the present results. If it is no longer among them the
      // context stays empty and the item is shown without it.
      for (const auto& group : textSearch_->groups()) {
        const auto row =
            std::find_if(group.rows.begin(), group.rows.end(),
                         [&](const AllTerminalsSearchModel::Row& r) { return r.id == item->id; });
        if (row == group.rows.end()) continue;
        context = GoToPreview::Context{row->match.before, row->match.text, row->match.after};
        break;
      }
      preview_->show(*item, std::nullopt, nullptr, context, search_->text());
      return;
    }
  }
}

// A key the panel caught, or one that came to it, before the desktop made
// it key counts as the panel's.
bool GoToController::keyWindowIsPanel() const {
  return catchingKey_ || panel_->routingEvent() || platform::Window::keyWindow() == panel_.get();
}

std::shared_ptr<void> GoToController::targetObject(const std::string& id) const {
  const auto target = targets_.find(id);
  return target == targets_.end() ? nullptr : target->second.object();
}

void GoToController::execute(bool alternate) {
  const GoToItem* selected = selectedEntry();
  // Nothing to choose, or a disabled row, leaves the switcher open and untouched.
  if (!isPresented_ || selected == nullptr || !selected->enabled) return;
  const std::shared_ptr<GoToHost> host = app_.lock();
  // When the keys or the application have gone elsewhere the choice is dropped. The switcher
  // closes without calling restoreOrigin, so it does not pull the focus back from wherever the
  // user went.
  if (!keyWindowIsPanel() || !host || !host->isApplicationActive()) {
    dismiss(false);
    return;
  }
  // Copied because the steps below dismiss the panel or filter again, which may replace the entry
  // the pointer refers to.
  const GoToItem item = *selected;
  switch (item.kind) {
    case GoToItem::Kind::pane:
    case GoToItem::Kind::workspace:
      executePlace(item, alternate);
      return;
    case GoToItem::Kind::command:
      executeCommand(item, alternate);
      return;
    case GoToItem::Kind::text:
      executeText(item, alternate);
      return;
  }
}

void GoToController::executePlace(const GoToItem& item, bool alternate) {
  // Tested before anything changes, so a workspace that cannot move leaves the switcher open.
  if (alternate && item.kind == GoToItem::Kind::workspace && !canMoveToNewWindow(item)) return;
  const auto target = targets_.find(item.id);
  if (target == targets_.end()) {
    dismiss(false);
    restoreOrigin();
    return;
  }
  // The copy and the two strong references keep the chosen place usable even if sourceWillClose
  // erases its target while the host is moving things.
  const GoToWeakTarget weak = target->second;
  const std::shared_ptr<GoToHost> host = app_.lock();
  const std::shared_ptr<platform::View> pane = weak.pane.lock();
  const std::shared_ptr<TerminalWorkspace> workspace = weak.workspace.lock();
  if ((!pane && !workspace) || !host) {
    dismiss(false);
    restoreOrigin();
    return;
  }
  // The chosen window asks for the keys while the panel still has them: a
  // window manager that saw the panel go first would hand them back to the
  // window the switcher was opened from on the way, and a key typed then
  // would land there. A workspace moved to a new window closes a source of
  // the panel, which must have gone by then.
  const bool movesWorkspace = !pane && alternate;
  // On this path dismiss runs again after goTo, so it must accept being called when the panel has
  // already gone.
  if (movesWorkspace) dismiss(false);
  const bool went = pane ? host->goTo(pane, alternate) : host->goTo(workspace, alternate);
  dismiss(false);
  if (!went) {
    restoreOrigin();
    return;
  }
  if (pane) {
    // A pane is noted for both the plain and the alternate action, a workspace only when it was
    // visited where it is.
    host->noteGoTo(GoToRecents::Entry::place(std::shared_ptr<void>(pane)));
  } else if (!alternate) {
    host->noteGoTo(GoToRecents::Entry::place(std::shared_ptr<void>(workspace)));
  }
}

void GoToController::executeCommand(const GoToItem& item, bool alternate) {
  if (alternate) return;
  // A command acts on the origin, so if that is no longer valid the switcher closes with nothing
  // noted and nothing run.
  if (!originIsValid()) {
    dismiss(false);
    return;
  }
  // Not tested for null because execute, the caller, holds a strong reference to the host for the
  // whole call. A new caller would have to do the same.
  const std::shared_ptr<GoToHost> host = app_.lock();
  host->noteGoTo(GoToRecents::Entry::command(item.id));
  dismiss(false);
  // The host refuses an id that names no shortcut action.
  if (restoreOrigin()) host->performAction(item.id);
}

void GoToController::executeText(const GoToItem& item, bool alternate) {
  if (alternate || !textSearch_) return;
  // Choosing a recent search keeps the switcher open: the prefix is cut from the id, so
  // "recent-text:grep foo" puts "grep foo" in the field, and one filter call applies both the
  // scope and the query.
  if (isRecentTextItem(item)) {
    scope_ = GoToScope::text;
    search_->setText(item.id.substr(std::string_view(GoToRecents::textPrefix).size()));
    filter();
    return;
  }
  // While results lag behind the typed query, Return does nothing, so a row left from an earlier
  // query is not opened.
  if (!textSearch_->resultsAreCurrent()) return;
  // The query is copied and the model held before the result opens, so both survive whatever
  // opening and dismissing do to the controller's state.
  const std::string query = withoutBlankEnds(textSearch_->query());
  const std::shared_ptr<AllTerminalsSearchModel> search = textSearch_;
  // As for a place: the result's window asks for the keys before the
  // panel goes.
  const bool opened = search->open(item.id);
  dismiss(false);
  if (opened) {
    if (const std::shared_ptr<GoToHost> host = app_.lock()) host->noteGoTo(GoToRecents::Entry::text(query));
  } else {
    restoreOrigin();
  }
}

// True only when the window that holds the workspace has another one to keep. A workspace found in
// no window cannot move either.
bool GoToController::canMoveToNewWindow(const GoToItem& item) const {
  const auto target = targets_.find(item.id);
  const std::shared_ptr<TerminalWorkspace> workspace =
      target == targets_.end() ? nullptr : target->second.workspace.lock();
  const std::shared_ptr<GoToHost> host = app_.lock();
  if (!workspace || !host) return false;
  for (const std::shared_ptr<TerminalWindow>& window : host->terminalWindows()) {
    TerminalWorkspacesView* workspaces = window ? window->workspaceHost() : nullptr;
    if (workspaces == nullptr) continue;
    const auto& list = workspaces->workspaces();
    if (std::find(list.begin(), list.end(), workspace) != list.end()) return list.size() > 1;
  }
  return false;
}

void GoToController::sourceWillClose(const std::shared_ptr<void>& source) {
  // A null source would equal the lock of an origin pane that has already gone, and would close
  // the switcher for no reason.
  if (!source) return;
  if (source == std::shared_ptr<void>(pane_.lock())) {
    // The origin is closing, so presenting stops without a call to restoreOrigin.
    if (isPresented_) stopPresenting();
    return;
  }
  // The ids are gathered first because erasing from targets_ during the walk would invalidate the
  // iterator, and the two item lists are matched by id as well.
  std::vector<std::string> closing;
  for (const auto& [id, target] : targets_) {
    if (target.object() == source) closing.push_back(id);
  }
  if (closing.empty()) return;
  const auto isClosing = [&](const GoToItem& item) {
    return std::find(closing.begin(), closing.end(), item.id) != closing.end();
  };
  for (const std::string& id : closing) targets_.erase(id);
  std::erase_if(entries_, isClosing);
  std::erase_if(recent_, isClosing);
  // Runs after the targets are erased, since icons() knows a closing pane by its missing target.
  // When the switcher is not presented the lists are trimmed without rebuilding rows.
  if (isPresented_) filter();
}

GoToController::RowIcons GoToController::icons(const GoToItem& item) const {
  RowIcons out;
  const std::shared_ptr<GoToHost> host = app_.lock();
  if (!host) return out;
  const auto target = targets_.find(item.id);
  if (item.kind == GoToItem::Kind::workspace) {
    const std::shared_ptr<TerminalWorkspace> workspace =
        target == targets_.end() ? nullptr : target->second.workspace.lock();
    if (!workspace || !workspace->canvas()) return out;
    // Equal icons are shown once, in the order their panes come in the canvas.
    std::vector<WorkspaceTerminalIcon> unique;
    for (const std::shared_ptr<platform::View>& pane : workspace->canvas()->panes()) {
      if (!host->isTerminal(*pane) && !host->isPreview(*pane)) continue;
      // A listed pane whose target is gone is closing: it is still in its
      // canvas while the rows are rebuilt for its leaving.
      const auto listed = paneIDs_.find(pane.get());
      if (listed != paneIDs_.end() && !targets_.contains(listed->second)) continue;
      const std::optional<PaneIcon> icon = host->paneIcon(*pane);
      if (!icon) continue;
      const WorkspaceTerminalIcon wrapped{*icon};
      if (std::find(unique.begin(), unique.end(), wrapped) == unique.end()) unique.push_back(wrapped);
    }
    for (const WorkspaceTerminalIcon& icon : unique) out.inside.push_back(icon.icon);
    return out;
  }
  const auto textPane = textPanes_.find(item.id);
  // A text match borrows the icon of the pane it was found in, through textPanes_. Other rows look
  // up their own id, and one without a live pane gets no icon.
  const std::string& paneID =
      item.kind == GoToItem::Kind::text && textPane != textPanes_.end() ? textPane->second : item.id;
  const auto paneTarget = targets_.find(paneID);
  const std::shared_ptr<platform::View> pane =
      paneTarget == targets_.end() ? nullptr : paneTarget->second.pane.lock();
  if (pane && (host->isTerminal(*pane) || host->isPreview(*pane))) out.icon = host->paneIcon(*pane);
  return out;
}

std::shared_ptr<platform::View> GoToController::cellView(size_t index) const {
  if (index >= rows_.size()) return nullptr;
  const Row& row = rows_[index];
  if (row.kind != Row::Kind::item) {
    auto cell = std::make_shared<GoToLabelCell>();
    cell->label = row.kind == Row::Kind::header ? GoToLabelCell::headerText(row.title, row.detail)
                                                : GoToLabelCell::noteText(row.title);
    return cell;
  }
  RowIcons rowIcons = icons(row.item);
  auto cell = std::make_shared<GoToCell>();
  cell->configure(row.item, search_->text(), std::move(rowIcons.icon), std::move(rowIcons.inside));
  return cell;
}

}  // namespace orvane
