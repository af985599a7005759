// The rules a decoded layout document must meet beyond its keys and
// types, checked in a fixed order; the first broken rule is the answer.
// The limits are the saved session's own.
#include <cmath>
#include <set>

#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/session/LayoutDocument.h"

namespace orvane {

namespace {

using LayoutFail = std::unexpected<LayoutFailure>;

LayoutFail broken(std::string message) { return std::unexpected(LayoutFailure{std::move(message)}); }

// Text passes only if normalizing leaves it unchanged, so a padded or otherwise untidy name is
// refused and never quietly altered.
bool plainName(const std::string& text) { return TerminalSession::normalizedTitle(text) == text; }

// The panes of one document share one set of ids and one of aliases.
struct Seen {
  // Holds IDs in the one spelling layoutID gives them, not as the document wrote them.
  std::set<std::string> ids;
  std::set<std::string> aliases;
};

// Checks the ID, alias, share and zoom that both kinds may have, then the fields of the pane's own
// kind. It adds to seen as it goes, so each pane must be passed once.
std::expected<void, LayoutFailure> checkPane(const LayoutDocument::Pane& pane, Seen& seen) {
  if (pane.id) {
    auto id = layoutIDParse(*pane.id);
    if (!id) return broken(layoutQuoted(*pane.id) + " is not a pane ID.");
    // Parsing and formatting again makes spellings that differ in case or dashes equal, so they
    // collide here; the message still quotes the document's own spelling.
    if (!seen.ids.insert(layoutID(*id)).second) return broken("Two panes have the ID " + *pane.id + ".");
  }
  if (pane.alias) {
    if (!TerminalAlias::isValid(*pane.alias))
      return broken(std::string(TerminalAlias::rule) + " Not: " + layoutQuoted(*pane.alias) + ".");
    // Aliases are compared exactly as written, so "api" and "API" do not collide here.
    if (!seen.aliases.insert(*pane.alias).second) return broken("Two panes have the alias @" + *pane.alias + ".");
  }
  // Written as a negated range so that NaN, which fails every comparison, is refused as well. 0 is
  // refused and 1000 is allowed.
  if (pane.share && !(*pane.share > 0 && *pane.share <= LayoutDocument::maximumShare))
    return broken("A pane's share is its weight in its column's height, above 0 and at most 1000, not " +
                  layoutNumber(*pane.share) + ".");
  // Both ends are allowed: 0.05 and 20 pass, 20.5 does not.
  if (pane.zoom && !(std::isfinite(*pane.zoom) && *pane.zoom >= LayoutDocument::minimumZoom &&
                     *pane.zoom <= LayoutDocument::maximumZoom))
    return broken("A pane's zoom is a factor of the font size from " + layoutNumber(LayoutDocument::minimumZoom) +
                  " to 20, not " + layoutNumber(*pane.zoom) + ".");
  if (pane.kind == LayoutDocument::Kind::terminal) {
    if (pane.url) return broken("A terminal has no url: a page is a pane of kind \"preview\".");
    if (pane.background) return broken("A terminal has no background: it is a preview's.");
    if (pane.title && !plainName(*pane.title))
      return broken("A title must be plain text of at most 256 characters, without surrounding spaces.");
    if (const auto& directory = pane.directory) {
      // A JSON string can carry a NUL through an escape, and a path handed on as a C string would
      // end there. "~" and "~/x" pass, "~x" does not.
      const bool usable = directory->find('\0') == std::string::npos &&
                          (*directory == "~" || directory->starts_with("~/") || directory->starts_with('/'));
      if (!usable) return broken("A directory must be absolute or start with ~: " + layoutQuoted(*directory) + ".");
    }
    return {};
  }
  if (pane.title) return broken("A preview has no title: it is a terminal's.");
  if (pane.directory) return broken("A preview has no directory: it is a terminal's.");
  // The address is optional: a preview without one passes.
  if (pane.url && !sessionPreviewAllowed(*pane.url))
    return broken("A preview shows an http, https or file address: " + layoutQuoted(*pane.url) + ".");
  return {};
}

}  // namespace

std::expected<void, LayoutFailure> LayoutDocument::validate() const {
  // The version comes first, so a layout of another version is told that, whatever else in it
  // would fail.
  if (version != currentVersion)
    return broken("This is a version " + std::to_string(version) + " layout; this Orvane reads version 1.");
  const auto& columns = workspace.columns;
  if (columns.empty()) return broken("A layout needs at least one column.");
  if (workspace.name && !plainName(*workspace.name))
    return broken("The workspace name must be plain text of at most 256 characters, without surrounding spaces.");
  // An empty window name is let through because it asks for the name's removal. An empty workspace
  // name has no such meaning and is refused above.
  if (window && window->name && !window->name->empty() && !plainName(*window->name))
    return broken(
        "The window name must be plain text of at most 256 characters, without surrounding spaces; an empty name "
        "removes it.");
  // Made once for the document and not per column, so a repeated ID or alias is caught across
  // columns too.
  Seen seen;
  size_t panes = 0;
  for (const auto& column : columns) {
    if (column.width < minimumWidth || column.width > maximumWidth)
      return broken("A column's width is a number of characters from 1 to 5000, not " + std::to_string(column.width) +
                    ".");
    if (column.panes.empty()) return broken("A column needs at least one pane.");
    if (static_cast<int64_t>(column.panes.size()) > maximumColumnPanes)
      return broken("A column holds at most 32 panes.");
    for (const auto& pane : column.panes) {
      ++panes;
      if (auto checked = checkPane(pane, seen); !checked) return checked;
    }
  }
  // Needed besides the limit per column: 9 columns of 30 panes are each within 32 but make 270. It
  // runs after the loop, so a fault in a single pane or column is reported first.
  if (static_cast<int64_t>(panes) > TerminalSession::maximumPanes) return broken("A workspace holds at most 256 panes.");
  // Pinned columns come first: the first pinned column after an unpinned one.
  for (size_t unpinned = 0; unpinned < columns.size(); ++unpinned) {
    // An absent flag compares unequal to true and so counts as not pinned.
    if (columns[unpinned].pinned == true) continue;
    for (size_t pinned = unpinned + 1; pinned < columns.size(); ++pinned) {
      if (columns[pinned].pinned != true) continue;
      // Columns are counted from one for the reader. With flags true, absent, absent, true, the
      // loops stop at indexes 1 and 3, and the message names column 4 after column 2.
      return broken("Pinned columns come first: column " + std::to_string(pinned + 1) + " is pinned, after column " +
                    std::to_string(unpinned + 1) + ", which is not.");
    }
    // The first unpinned column decides: if no pinned column follows it, none follows a later one
    // either.
    break;
  }
  return {};
}

}  // namespace orvane
