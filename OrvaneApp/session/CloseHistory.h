// The closed windows, workspaces and panes behind Undo Close, newest first
// and at most `depth` long. One for the whole application, never saved:
// each launch starts empty. What happens to an item's kept output when it
// leaves is its caller's business.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "OrvaneApp/session/ClosedItem.h"

namespace orvane {

struct CloseHistory {
  static constexpr size_t depth = 20;

  std::vector<ClosedItem> items;  // newest first

  const ClosedItem* newest() const { return items.empty() ? nullptr : &items.front(); }
  bool isEmpty() const { return items.empty(); }
  // Returns the items pushed out past `depth`, oldest last.
  std::vector<ClosedItem> push(ClosedItem item);
  std::optional<ClosedItem> pop();
  std::vector<ClosedItem> removeAll();
  // Terminal ids any item still holds; their kept output must survive.
  std::set<SessionUUID> heldTerminals() const;
};

}  // namespace orvane
