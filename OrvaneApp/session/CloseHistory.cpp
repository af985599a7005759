#include "OrvaneApp/session/CloseHistory.h"

#include <utility>

namespace orvane {

std::vector<ClosedItem> CloseHistory::push(ClosedItem item) {
  items.insert(items.begin(), std::move(item));
  if (items.size() <= depth) return {};
  std::vector<ClosedItem> dropped(std::make_move_iterator(items.begin() + depth), std::make_move_iterator(items.end()));
  items.resize(depth);
  return dropped;
}

std::optional<ClosedItem> CloseHistory::pop() {
  if (items.empty()) return std::nullopt;
  ClosedItem first = std::move(items.front());
  items.erase(items.begin());
  return first;
}

std::vector<ClosedItem> CloseHistory::removeAll() { return std::exchange(items, {}); }

std::set<SessionUUID> CloseHistory::heldTerminals() const {
  std::set<SessionUUID> held;
  for (const auto& item : items)
    for (const auto& id : item.terminalIDs()) held.insert(id);
  return held;
}

}  // namespace orvane
