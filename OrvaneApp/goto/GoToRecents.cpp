#include "OrvaneApp/goto/GoToRecents.h"

#include <algorithm>

namespace orvane {
namespace {

bool same(const GoToRecents::Entry& existing, const GoToRecents::Entry& entry) {
  if (existing.kind != entry.kind) return false;
  if (existing.kind != GoToRecents::Entry::Kind::place) return existing.value == entry.value;
  const std::shared_ptr<void> object = existing.object.lock();
  return object != nullptr && object == entry.object.lock();
}

const GoToItem* find(const std::vector<GoToItem>& rows, const std::string& id) {
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const GoToItem& row) { return row.id == id; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

void GoToRecents::note(Entry entry) {
  std::erase_if(entries_, [&](const Entry& existing) { return same(existing, entry); });
  entries_.insert(entries_.begin(), std::move(entry));
  std::erase_if(entries_, [](const Entry& e) { return e.kind == Entry::Kind::place && e.object.expired(); });
  if (entries_.size() > limit) entries_.resize(limit);
}

std::vector<GoToItem> GoToRecents::items(const std::vector<GoToItem>& places,
                                         const std::map<std::string, GoToTarget>& targets,
                                         const std::vector<GoToItem>& commands) const {
  std::vector<GoToItem> out;
  for (const Entry& entry : entries_) {
    switch (entry.kind) {
      case Entry::Kind::place: {
        const std::shared_ptr<void> object = entry.object.lock();
        if (!object) break;
        const auto target = std::find_if(targets.begin(), targets.end(), [&](const auto& pair) {
          return goToTargetObject(pair.second) == object;
        });
        if (target == targets.end()) break;
        if (const GoToItem* row = find(places, target->first)) out.push_back(*row);
        break;
      }
      case Entry::Kind::command:
        if (const GoToItem* row = find(commands, entry.value)) out.push_back(*row);
        break;
      case Entry::Kind::text:
        out.emplace_back(GoToItem::Fields{.id = textPrefix + entry.value,
                                          .kind = GoToItem::Kind::text,
                                          .title = entry.value,
                                          .subtitle = "Find in All Panes",
                                          .symbol = "text.magnifyingglass"});
        break;
    }
  }
  return out;
}

}  // namespace orvane
