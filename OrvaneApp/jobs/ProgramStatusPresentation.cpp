/*
 * Turns a flat list of tasks into indented rows. The constructor links each record to its nearest
 * reported ancestor, picks the groups large enough to fold, then walks from the roots to emit
 * rows. States travel back up that walk, so a head learns what lies below it even when those rows
 * are hidden. The tree holds pointers into the caller's records, which must stay unchanged until
 * the constructor returns.
 */
#include "OrvaneApp/jobs/ProgramStatusPresentation.h"

#include <algorithm>
#include <unordered_map>

namespace orvane {
namespace {

struct Tree {
  std::vector<const ProgramStatus*> sorted;
  std::unordered_map<std::string, const ProgramStatus*> byID;
  std::unordered_map<std::string, std::vector<const ProgramStatus*>> children;
  std::vector<const ProgramStatus*> roots;
  std::unordered_map<std::string, int> counts;

  // Counts tasks at every depth below the id, keeping each result so that no subtree is counted
  // twice. It looks up children with find because the constructor calls it while iterating that
  // map, where an insertion could invalidate the iterator.
  int descendantCount(const std::string& id) {
    if (auto it = counts.find(id); it != counts.end()) return it->second;
    int count = 0;
    if (auto it = children.find(id); it != children.end()) {
      for (const auto* child : it->second) count += 1 + descendantCount(child->id);
    }
    counts.emplace(id, count);
    return count;
  }
};

struct Answer {
  bool blocked = false;
  bool working = false;
  bool failed = false;
};

Tree buildTree(const std::vector<ProgramStatus>& records) {
  Tree tree;
  for (const auto& record : records) {
    // For a repeated id the first record in the input wins and later ones are dropped.
    if (tree.byID.emplace(record.id, &record).second) tree.sorted.push_back(&record);
  }
  std::stable_sort(tree.sorted.begin(), tree.sorted.end(), [](const auto* a, const auto* b) {
    if (a->createdAt != b->createdAt) return a->createdAt < b->createdAt;
    return a->id < b->id;
  });
  // Parents are sought only once byID is complete, since an ancestor may have been created after
  // its descendant. Going in sorted order also leaves roots and siblings sorted.
  for (const auto* record : tree.sorted) {
    const ProgramStatus* parent = nullptr;
    for (const auto& ancestor : ProgramStatus::ancestors(record->id)) {
      if (tree.byID.contains(ancestor)) {
        parent = tree.byID[ancestor];
        break;
      }
    }
    if (parent) {
      tree.children[parent->id].push_back(record);
    } else {
      tree.roots.push_back(record);
    }
  }
  return tree;
}

struct RowBuilder {
  Tree& tree;
  const std::set<std::string>& groupIDs;
  const std::set<std::string>& collapsed;
  std::vector<ProgramStatus>& rows;

  // Hidden rows are still visited so a folded head reports its insides.
  Answer visit(const ProgramStatus& record, int depth, bool visible) {
    ProgramStatus row = record;
    row.taskDepth = depth;
    row.tasksFoldable = groupIDs.contains(record.id);
    row.tasksCollapsed = row.tasksFoldable && collapsed.contains(record.id);
    // An index, not a reference, because visiting the children may reallocate rows.
    size_t position = rows.size();
    if (visible) rows.push_back(row);
    Answer below;
    if (auto it = tree.children.find(record.id); it != tree.children.end()) {
      for (const auto* child : it->second) {
        Answer answer = visit(*child, depth + 1, visible && !row.tasksCollapsed);
        below.blocked |= answer.blocked;
        below.working |= answer.working;
        below.failed |= answer.failed;
      }
    }
    if (visible) {
      rows[position].descendantNeedsInput = below.blocked;
      rows[position].descendantWorking = below.working;
      rows[position].descendantFailed = below.failed;
    }
    // The row's own flags cover only what is below it; the task's own state is added here, for its
    // parent.
    return {below.blocked || record.state == ProgramStatus::State::blocked,
            below.working || record.state == ProgramStatus::State::working,
            below.failed || record.state == ProgramStatus::State::error};
  }
};

}  // namespace

ProgramStatusPresentation::ProgramStatusPresentation(const std::vector<ProgramStatus>& records,
                                                     const std::set<std::string>& collapsed) {
  Tree tree = buildTree(records);
  for (const auto& [id, kids] : tree.children) {
    // With the limit of 3, a head with four descendants folds, even if some of them are
    // grandchildren.
    if (!kids.empty() && tree.descendantCount(id) > alwaysShownTasks) groupIDs_.insert(id);
  }
  for (const auto* record : tree.sorted) {
    // The task with the empty id is left out of the countable ones unless it is the only task.
    if (!record->id.empty()) countable_.push_back(*record);
  }
  if (countable_.empty()) {
    for (const auto* record : tree.sorted) countable_.push_back(*record);
  }
  RowBuilder builder{tree, groupIDs_, collapsed, rows_};
  for (const auto* root : tree.roots) builder.visit(*root, 0, true);
}

}  // namespace orvane
