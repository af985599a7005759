// What Undo Close brings back: one closed window, workspace or pane in its
// saved-session form, with what it takes to put it back where it was.
// Closing really shuts terminals down; reopening builds new views from
// these values, and a terminal's kept output file, named by its id, brings
// its text back.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/session/TerminalSession.h"

namespace orvane {

// Where a closed pane sat in its canvas; the canvas makes and consumes it.
struct CanvasPlace {
  // The split the pane was one child of.
  struct Split {
    double ratio = 0.5;
    bool first = true;                 // the pane was the first child
    std::vector<SessionUUID> sibling;  // every pane of the other child, in tree order
    friend bool operator==(const Split&, const Split&) = default;
  };

  int64_t column = 0;  // from the left of the canvas
  double width = 0;    // that column's width in points
  std::optional<Split> split;
  bool pinned = false;
  friend bool operator==(const CanvasPlace&, const CanvasPlace&) = default;
};

struct ClosedItem {
  struct Window {
    TerminalSession::Group group;
    friend bool operator==(const Window&, const Window&) = default;
  };
  struct Workspace {
    TerminalSession::Workspace workspace;
    int64_t index = 0;                   // among the window's workspaces
    std::vector<SessionUUID> neighbors;  // panes of the window's other workspaces
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };
  struct Pane {
    TerminalSession::Pane pane;  // a terminal or a preview, never a split
    CanvasPlace place;
    std::vector<SessionUUID> neighbors;  // the other panes of its canvas
    friend bool operator==(const Pane&, const Pane&) = default;
  };

  std::variant<Window, Workspace, Pane> item;

  std::string undoTitle() const;
  // The item as a whole session of one window.
  TerminalSession session() const;
  // Every terminal id of `session()` in walk order.
  std::vector<SessionUUID> terminalIDs() const;
  // The item made fit to reopen beside the panes open now (ids and aliases
  // they hold are dropped from it), or none when it can no longer be
  // reopened.
  std::optional<ClosedItem> restorable(const std::set<SessionUUID>& takenIDs,
                                       const std::set<std::string>& takenAliases) const;
  friend bool operator==(const ClosedItem&, const ClosedItem&) = default;
};

}  // namespace orvane
