// The switcher's list: the typed scope prefixes, when the text of the
// panes is searched, the rows built from the recent rows, the ranked
// sections and the text matches, the selection kept across rebuilds, and
// the status line with its key hints.
#include <algorithm>
#include <cctype>

#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/goto/GoToRecents.h"
#include "OrvaneApp/goto/GoToSearch.h"
#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// A fixed ASCII set, so the result does not depend on the locale. A no-break space is several
// bytes in UTF-8 and counts as text.
bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Text made only of blanks moves start up to end, the second loop then stops at once, and the
// result is an empty string.
std::string withoutBlanks(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && isBlank(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && isBlank(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(start, end - start));
}

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "été" is
// five bytes but three characters, so accented words meet a length limit at the same point as
// plain ones.
size_t characters(std::string_view text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string noun(GoToScope scope) {
  switch (scope) {
    case GoToScope::all:
      return "results";
    case GoToScope::panes:
      return "panes";
    case GoToScope::workspaces:
      return "workspaces";
    case GoToScope::commands:
      return "commands";
    case GoToScope::text:
      return "lines";
  }
  return "results";
}

GoToController::Row header(std::string title, std::string detail = {}) {
  return {GoToController::Row::Kind::header, std::move(title), std::move(detail), {}};
}
GoToController::Row note(std::string text) {
  return {GoToController::Row::Kind::more, std::move(text), {}, {}};
}
GoToController::Row itemRow(GoToItem item) {
  return {GoToController::Row::Kind::item, {}, {}, std::move(item)};
}

// Items of the text kind are either live matches or remembered queries, and only the id prefix
// tells them apart. hints() relies on this to word the Return key.
bool isRecentText(const GoToItem& item) {
  return item.kind == GoToItem::Kind::text && item.id.starts_with(GoToRecents::textPrefix);
}

}  // namespace

// Serves to judge whether the query is empty or long enough. The searches themselves receive the
// untrimmed text, because blanks may be part of what is sought.
std::string GoToController::trimmedQuery() const { return withoutBlanks(search_->text()); }

// A typed prefix is consumed only if its scope is on offer: "#two" becomes the workspaces scope
// with the query "two". Otherwise scope and text stay as typed, and the prefix is filtered like
// any other character.
void GoToController::controlTextDidChange() {
  if (const auto parsed = goToScopeParse(search_->text(), scope_)) {
    const std::vector<GoToScope> available = scopes();
    if (std::find(available.begin(), available.end(), parsed->first) != available.end()) {
      scope_ = parsed->first;
      search_->setText(parsed->second);
    }
  }
  filter();
}

// The text search is handed a query on each change, and an empty one wherever text is not wanted,
// so that leaving the text or All scope also ends the old search. In the All scope the trimmed
// length decides, yet the raw text is sent. The reload drops the old selection, since a new query
// should start at the first row.
void GoToController::filter() {
  if (textSearch_) {
    std::string query;
    if (scope_ == GoToScope::text) query = search_->text();
    if (scope_ == GoToScope::all && characters(trimmedQuery()) >= unscopedTextMinimum) query = search_->text();
    textSearch_->setQuery(std::move(query));
  }
  reload(false);
}

// Updates that arrive while a search is running are merged into one reload on the main queue, so a
// burst of matches does not rebuild the list each time. Once the search has ended, or if there is
// none, the reload happens at once.
void GoToController::scheduleReload() {
  if (!textSearch_ || !textSearch_->isSearching()) {
    reload(true);
    return;
  }
  if (reloadScheduled_) return;
  reloadScheduled_ = true;
  // The queued block holds a weak reference, so it does not keep the controller alive and does
  // nothing if the controller has gone by then.
  platform::DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the presentation check. If a dismissed switcher left the flag set, later
    // updates would return early and never queue a reload.
    self->reloadScheduled_ = false;
    if (self->isPresented_) self->reload(true);
  });
}

// Needs a text search; reload() checks for one before calling. Each group gives a header, its
// lines and, if it was cut off, a note: 201 matches in one pane make 1 + 200 + 1 rows.
void GoToController::appendTextRows(std::vector<Row>& rows) {
  for (const AllTerminalsSearchModel::Group& group : textSearch_->groups()) {
    rows.push_back(header(group.title));
    for (const AllTerminalsSearchModel::Row& row : group.rows) rows.push_back(itemRow(textItem(row, group)));
    if (group.truncated) {
      rows.push_back(
          note("Only the first " + std::to_string(AllTerminalsSearchModel::kPerTerminalLimit) + " lines"));
    }
  }
  // Progress takes a row only while the list would otherwise be empty. Once groups exist,
  // statusText() still reports it below the list.
  if (textSearch_->isSearching() && textSearch_->groups().empty())
    rows.push_back(note(textSearch_->status()));
}

void GoToController::appendAllScopeText(std::vector<Row>& rows) {
  if (!textSearch_ || textSearch_->query().empty()) return;
  const bool searching = textSearch_->isSearching();
  if (!searching && textSearch_->groups().empty()) return;
  // Matches are flattened in group order, each with its group, so that the limit applies to the
  // whole section and not to each pane. The group is still needed for the subtitle.
  std::vector<std::pair<const AllTerminalsSearchModel::Group*, const AllTerminalsSearchModel::Row*>> pairs;
  for (const auto& group : textSearch_->groups()) {
    for (const auto& row : group.rows) pairs.emplace_back(&group, &row);
  }
  const size_t n = pairs.size();
  // The total is not final while the search runs, so no count is shown until it ends. With a limit
  // of 6, 11 matches read "6 of 11" and exactly 6 show no detail.
  const std::string detail = searching || n <= unscopedTextLimit
                                 ? ""
                                 : std::to_string(unscopedTextLimit) + " of " + std::to_string(n);
  rows.push_back(header(std::string(goToScopeTitle(GoToScope::text)), detail));
  for (size_t i = 0; i < n && i < unscopedTextLimit; ++i)
    rows.push_back(itemRow(textItem(*pairs[i].second, *pairs[i].first)));
  if (searching) {
    rows.push_back(note(textSearch_->status()));
  } else if (n > unscopedTextLimit) {
    rows.push_back(
        note(std::to_string(n - unscopedTextLimit) + " more lines \u00b7 type / first to see them all"));
  }
}

// Rebuilds the rows, the lists derived from them and the controls that depend on the scope, then
// chooses a selection. With keepingSelection the old row is found again by id, as its index may
// have changed.
void GoToController::reload(bool keepingSelection) {
  std::optional<std::string> remembered;
  if (keepingSelection) {
    // The id is copied before anything is cleared, because the lists of items are rebuilt below.
    if (const GoToItem* selected = selectedEntry()) remembered = selected->id;
  }
  rows_.clear();
  // Refilled by textItem() as text rows are built, so it holds no ids from an earlier result.
  textPanes_.clear();
  if (scope_ == GoToScope::text && textSearch_) {
    appendTextRows(rows_);
  } else {
    if (scope_ == GoToScope::all && trimmedQuery().empty() && !recent_.empty()) {
      rows_.push_back(header("Recent"));
      for (const GoToItem& item : recent_) {
        // A remembered text query can only be run by a text search, so without one its row is left
        // out.
        if (item.kind != GoToItem::Kind::text || textSearch_) rows_.push_back(itemRow(item));
      }
    }
    for (const GoToSection& section :
         GoToSearch::sections(entries_, search_->text(), scope_, GoToSearch::sectionLimit)) {
      // A scope with a single kind needs no header; its title is already in the panel's title and
      // the scope token.
      if (scope_ == GoToScope::all) rows_.push_back(header(section.title(), section.count()));
      for (const GoToItem& item : section.items) rows_.push_back(itemRow(item));
      if (section.hiddenCount > 0) {
        rows_.push_back(note(std::to_string(section.hiddenCount) + " more " + lowered(section.title())));
      }
    }
    if (scope_ == GoToScope::all) appendAllScopeText(rows_);
  }
  // rowItems_ runs parallel to rows_, so a row index from the list is valid in both. Headers and
  // notes get a disabled entry such as "row-0" to hold their place, while results_ keeps only the
  // real items.
  rowItems_.clear();
  results_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].kind == Row::Kind::item) {
      rowItems_.push_back(rows_[i].item);
      results_.push_back(rows_[i].item);
    } else {
      rowItems_.emplace_back(
          GoToItem::Fields{.id = "row-" + std::to_string(i), .kind = GoToItem::Kind::text, .enabled = false});
    }
  }

  switch (scope_) {
    case GoToScope::all:
      panel_->setTitle("Go to");
      break;
    case GoToScope::commands:
      panel_->setTitle("Command Palette");
      break;
    case GoToScope::text:
      panel_->setTitle("Find in All Panes");
      break;
    default:
      panel_->setTitle("Go to \u00b7 " + std::string(goToScopeTitle(scope_)));
      break;
  }
  switch (scope_) {
    case GoToScope::all:
      search_->setPlaceholder("Search panes, workspaces, commands and text");
      break;
    case GoToScope::text:
      search_->setPlaceholder("Search the text of every pane");
      break;
    default:
      search_->setPlaceholder("Search " + noun(scope_));
      break;
  }
  list_->accessibilityLabel = scope_ == GoToScope::commands ? "Orvane commands" : "Go to results";
  scopeBar_->setSelected(scope_);
  scopeToken_->show(scope_);
  magnifierHidden_ = scope_ != GoToScope::all;
  magnifier_->setHidden(magnifierHidden_);
  // The token's width is its label plus an inset on both sides, or 0 when hidden. It is set before
  // the layout is requested, since the search field is placed after the token.
  content_->tokenWidth =
      scopeToken_->isHidden() ? 0 : goToMeasure(scopeToken_->label()).width + 2 * GoToScopeToken::kLabelInset;
  content_->setNeedsLayout();
  showRows();

  std::optional<size_t> chosen;
  // An item may stand under both Recent and its own section; the first enabled row with the id is
  // taken. If the id has gone or is disabled, the first enabled row is chosen, and with none there
  // is no selection.
  if (remembered) {
    for (size_t i = 0; i < rowItems_.size() && !chosen; ++i) {
      if (rowItems_[i].enabled && rowItems_[i].id == *remembered) chosen = i;
    }
  }
  if (!chosen) chosen = GoToSearch::firstEnabled(rowItems_);
  selectedRow_ = chosen;
  list_->setSelected(chosen);
  reveal(chosen);
  selectionChanged();
  // The height comes last because it depends on the new rows and, while details show, on whether a
  // row is selected.
  fitHeight();
}

void GoToController::showRows() {
  std::vector<std::shared_ptr<platform::View>> cells;
  std::vector<double> heights;
  for (size_t i = 0; i < rows_.size(); ++i) {
    cells.push_back(cellView(i));
    heights.push_back(rowHeight(rows_[i]));
  }
  list_->setRows(std::move(cells), std::move(heights));
}

// The terminal's address serves only as a key here and is not dereferenced. The pane must also
// have a living target and an entry in paneItems_, which is what lets textItem() use at() without
// a throw.
std::optional<std::string> GoToController::liveTextPane(const AllTerminalsSearchModel::Row& row) const {
  const auto id = paneIDs_.find(reinterpret_cast<const platform::View*>(row.terminal));
  if (id == paneIDs_.end()) return std::nullopt;
  const auto target = targets_.find(id->second);
  if (target == targets_.end() || !target->second.object() || !paneItems_.contains(id->second))
    return std::nullopt;
  return id->second;
}

// Also records which pane the row leads to. A match whose pane is no longer live still gets a row,
// but with empty place and window and no entry in textPanes_.
GoToItem GoToController::textItem(const AllTerminalsSearchModel::Row& row,
                                  const AllTerminalsSearchModel::Group& group) {
  const std::optional<std::string> paneID = liveTextPane(row);
  if (paneID) {
    textPanes_[row.id] = *paneID;
  } else {
    textPanes_.erase(row.id);
  }
  const GoToItem* pane = paneID ? &paneItems_.at(*paneID) : nullptr;
  return GoToItem({.id = row.id,
                   .kind = GoToItem::Kind::text,
                   .title = row.match.text,
                   .subtitle = group.title + " \u00b7 line " + std::to_string(row.match.line + 1),
                   .place = pane ? pane->place : "",
                   .window = pane ? pane->window : ""});
}

// The order of the checks matters. The text scope is answered first and shows the hints only after
// the search has ended with results. Elsewhere, results that are all disabled are told apart from
// no results, and a running search in the All scope is reported before "No matching" can be
// claimed.
std::string GoToController::statusText() const {
  const bool anyEnabled =
      std::any_of(results_.begin(), results_.end(), [](const GoToItem& i) { return i.enabled; });
  if (scope_ == GoToScope::text && textSearch_) {
    if (trimmedQuery().empty()) {
      return "Type to search the screen and scrollback of every terminal and the text of every page";
    }
    if (!textSearch_->isSearching() && !results_.empty()) return textSearch_->status() + "   " + hints();
    return textSearch_->status();
  }
  if (!results_.empty() && !anyEnabled) return "No available " + noun(scope_) + " in this context";
  if (!results_.empty()) return hints();
  if (scope_ == GoToScope::all && textSearch_ && textSearch_->isSearching()) return textSearch_->status();
  return "No matching " + noun(scope_);
}

// Reads the selection, the panel's width and the details state on each call, so the text is
// current even without a reload.
std::string GoToController::hints() const {
  const GoToItem* selected = selectedEntry();
  std::string primary;
  std::optional<std::string> alternate;
  if (selected != nullptr) {
    switch (selected->kind) {
      case GoToItem::Kind::pane:
        primary = "Go to pane";
        alternate = "Open a terminal beside it";
        break;
      case GoToItem::Kind::workspace:
        primary = "Switch to workspace";
        if (canMoveToNewWindow(*selected)) alternate = "Move it to a new window";
        break;
      case GoToItem::Kind::command:
        primary = "Run";
        break;
      case GoToItem::Kind::text:
        primary = isRecentText(*selected) ? "Search again" : "Show in pane";
        break;
    }
  }
  std::vector<std::string> parts{"\u21a9 " + primary};
  if (alternate) parts.push_back(std::string(kAlternateChord) + " " + *alternate);
  // A panel too narrow for the preview gets no arrow hint, even if details were asked for.
  if (panel_->frame.size.width >= previewMinimumWidth) {
    parts.push_back(isPreviewShown() ? "\u2190 Hide details" : "\u2192 Details");
  }
  parts.push_back("\u21e5 Scope");
  parts.push_back("esc Close");
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "   ") + part;
  return out;
}

}  // namespace orvane
