// The draft's construction, queries, edits and keyboard stops.
#include "OrvaneApp/canvas/ArrangeDraft.h"

#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/PinnedColumns.h"

namespace orvane {

// Keeps a window's proposed pane layout as plain values and answers queries and edits on it by
// identifier. The queries scan the nested vectors, so the positions they return hold only until
// the next edit. A pane move is checked first, then built on a copy that replaces the workspaces,
// while resizes change one column in place. The drag methods convert drawn distances into layout
// ones, pass them to those resizes and describe the outcome. Keyboard stops run the other way: a
// stop and slot become a target that the pane move accepts or refuses.
ArrangeDraft::Column::Column(CanvasUUID id, double width, std::vector<CanvasUUID> panes,
                             std::optional<std::vector<double>> shares, bool pinned)
    : id(id), width(width), panes(std::move(panes)), pinned(pinned) {
  this->shares = normalized(shares ? *shares : std::vector<double>(this->panes.size(), 1.0), this->panes.size());
}

size_t ArrangeDraft::Workspace::paneCount() const {
  size_t count = 0;
  for (const Column& column : columns) count += column.panes.size();
  return count;
}

size_t ArrangeDraft::Workspace::pinnedCount() const {
  size_t count = 0;
  while (count < columns.size() && columns[count].pinned) ++count;
  return count;
}

ArrangeDraft::ArrangeDraft(std::vector<Workspace> list) : workspaces(std::move(list)) {
  // Empty columns go first, so the pinned run is worked out only over columns that stay.
  for (Workspace& ws : workspaces) {
    std::erase_if(ws.columns, [](const Column& column) { return column.panes.empty(); });
    PinnedColumns::keepLeading(ws.columns, &Column::pinned);
  }
}

// Scales the shares to sum to 1, so {1, 1, 2} becomes {0.25, 0.25, 0.5}. A list of the wrong
// length, or one with no positive entry, gives equal shares instead.
std::vector<double> ArrangeDraft::normalized(const std::vector<double>& shares, size_t count) {
  if (count < 1) return {};
  const std::vector<double> equal(count, 1.0 / double(count));
  if (shares.size() != count) return equal;
  std::vector<double> out(count);
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    // A negative, infinite or NaN share counts as 0 rather than spoiling the whole sum: {2, NaN,
    // 2} ends as {0.5, 0, 0.5}.
    out[i] = std::isfinite(shares[i]) && shares[i] > 0 ? shares[i] : 0;
    sum += out[i];
  }
  if (!(sum > 0)) return equal;
  for (double& share : out) share /= sum;
  return out;
}

std::vector<CanvasUUID> ArrangeDraft::paneIDs() const {
  std::vector<CanvasUUID> out;
  for (const Workspace& ws : workspaces) {
    for (const Column& column : ws.columns) out.insert(out.end(), column.panes.begin(), column.panes.end());
  }
  return out;
}

namespace {

// Takes the workspaces as an argument so that a move can also search its half-edited copy.
std::optional<ArrangeDraft::Location> locate(const std::vector<ArrangeDraft::Workspace>& workspaces,
                                             const CanvasUUID& pane) {
  for (size_t w = 0; w < workspaces.size(); ++w) {
    const auto& columns = workspaces[w].columns;
    for (size_t c = 0; c < columns.size(); ++c) {
      const auto& panes = columns[c].panes;
      const auto found = std::find(panes.begin(), panes.end(), pane);
      if (found != panes.end()) return ArrangeDraft::Location{w, c, size_t(found - panes.begin())};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ArrangeDraft::Location> ArrangeDraft::location(const CanvasUUID& pane) const {
  return locate(workspaces, pane);
}

std::optional<size_t> ArrangeDraft::workspaceIndex(const CanvasUUID& id) const {
  for (size_t w = 0; w < workspaces.size(); ++w) {
    if (workspaces[w].id == id) return w;
  }
  return std::nullopt;
}

// The pointer leads into the workspaces vector, so it must not be kept across a move, which
// replaces that vector.
const ArrangeDraft::Workspace* ArrangeDraft::workspace(const CanvasUUID& id) const {
  const auto index = workspaceIndex(id);
  return index ? &workspaces[*index] : nullptr;
}

std::optional<ArrangeDraft::ColumnLocation> ArrangeDraft::columnIndex(const CanvasUUID& id) const {
  for (size_t w = 0; w < workspaces.size(); ++w) {
    const auto& columns = workspaces[w].columns;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].id == id) return ColumnLocation{w, c};
    }
  }
  return std::nullopt;
}

namespace {

// Whether a move to `target` is refused before anything changes.
bool moveRefused(const ArrangeDraft& draft, const ArrangeDraft::Location& from, const CanvasUUID& pane,
                 const ArrangeDraft::Target& target) {
  if (const auto* stack = std::get_if<ArrangeDraft::Stack>(&target)) {
    if (stack->pane == pane) return true;
    const auto onto = draft.location(stack->pane);
    if (!onto) return true;
    const bool sameColumn = onto->workspace == from.workspace && onto->column == from.column;
    // The limit applies only when the pane comes from another column; reordering within a full
    // column leaves its count as it was.
    if (!sameColumn) {
      return draft.workspaces[onto->workspace].columns[onto->column].panes.size() >= ArrangeDraft::kMaximumColumnPanes;
    }
    // The pane already sits there: with the pane at index 2, below the pane at index 1 is where it
    // is now.
    return stack->below ? from.index == onto->index + 1 : from.index + 1 == onto->index;
  }
  const auto& column = std::get<ArrangeDraft::NewColumn>(target);
  const auto w = draft.workspaceIndex(column.workspace);
  if (!w || column.index > draft.workspaces[*w].columns.size()) return true;
  const bool alone = draft.workspaces[from.workspace].columns[from.column].panes.size() == 1;
  // A lone pane takes its column with it, so the gaps on both sides of that column change nothing.
  // For column 2 those are gaps 2 and 3.
  return alone && *w == from.workspace && (column.index == from.column || column.index == from.column + 1);
}

}  // namespace

bool ArrangeDraft::move(const CanvasUUID& pane, const Target& target) {
  const auto from = location(pane);
  if (!from || moveRefused(*this, *from, pane, target)) return false;

  // All changes go into a copy, and the draft takes it over only at the end.
  std::vector<Workspace> next = workspaces;
  auto& sourceColumns = next[from->workspace].columns;
  Column& source = sourceColumns[from->column];
  // The identifier and width are copied now because erasing the emptied column below leaves the
  // source reference unusable.
  const CanvasUUID sourceID = source.id;
  const double sourceWidth = source.width;
  source.panes.erase(source.panes.begin() + ptrdiff_t(from->index));
  source.shares.erase(source.shares.begin() + ptrdiff_t(from->index));
  const bool removedColumn = source.panes.empty();
  if (removedColumn) {
    sourceColumns.erase(sourceColumns.begin() + ptrdiff_t(from->column));
  } else {
    // The remaining panes grow in proportion to fill the column: {0.5, 0.25, 0.25} without its
    // first share becomes {0.5, 0.5}.
    source.shares = normalized(source.shares, source.panes.size());
  }

  if (const auto* stack = std::get_if<Stack>(&target)) {
    // Taking the pane out may have shifted the target's place.
    const Location onto = *locate(next, stack->pane);
    Column& column = next[onto.workspace].columns[onto.column];
    const double n = double(column.panes.size());
    // The newcomer gets an equal part and the others shrink in proportion, which keeps the sum at
    // 1. With n = 2, {0.6, 0.4} becomes {0.4, 0.267} and the new pane takes 0.333.
    for (double& share : column.shares) share *= n / (n + 1);
    const size_t at = onto.index + (stack->below ? 1 : 0);
    column.panes.insert(column.panes.begin() + ptrdiff_t(at), pane);
    column.shares.insert(column.shares.begin() + ptrdiff_t(at), 1 / (n + 1));
  } else {
    const auto& place = std::get<NewColumn>(target);
    const size_t w = *workspaceIndex(place.workspace);
    // The gap index was counted with the old column still in place. Moving a lone pane from column
    // 1 to gap 3 therefore inserts at 2 once column 1 is gone.
    const bool shifted = removedColumn && w == from->workspace && from->column < place.index;
    const size_t at = shifted ? place.index - 1 : place.index;
    // A column that moves whole keeps its identifier; a pane split off needs a new one, since its
    // old column remains. The new column is pinned only when it lands before the end of the pinned
    // run, so the run stays unbroken: with two pinned columns, index 1 gives a pinned column and
    // index 2 an unpinned one.
    Column column(removedColumn ? sourceID : CanvasUUID::random(), sourceWidth, {pane}, std::nullopt,
                  at < next[w].pinnedCount());
    next[w].columns.insert(next[w].columns.begin() + ptrdiff_t(at), std::move(column));
  }

  if (next == workspaces) return false;
  workspaces = std::move(next);
  return true;
}

bool ArrangeDraft::resizeColumn(const CanvasUUID& id, double delta) {
  const auto at = columnIndex(id);
  if (!at) return false;
  Column& column = workspaces[at->workspace].columns[at->column];
  // A width already outside the limits is pulled inside even by a zero delta, and that counts as a
  // change.
  const double width = std::clamp(column.width + delta, kMinimumWidth, kMaximumWidth);
  if (width == column.width) return false;
  column.width = width;
  return true;
}

bool ArrangeDraft::moveDivider(const CanvasUUID& id, size_t below, double delta) {
  const auto at = columnIndex(id);
  if (!at) return false;
  Column& column = workspaces[at->workspace].columns[at->column];
  if (below + 1 >= column.panes.size()) return false;
  const double upper = column.shares[below];
  // Only the two panes beside the divider trade height; their sum is kept, so the column's other
  // shares stay untouched.
  const double pair = upper + column.shares[below + 1];
  const double height = std::max(workspaces[at->workspace].height, 1.0);
  // At height 800 the floor is 80 / 800 = 0.1, so two halves can go no further than 0.9 and 0.1. A
  // pair too small for two minimum heights gets half of itself as the floor, which fixes the
  // divider in the middle.
  const double floor = std::min(pair / 2, kMinimumPaneHeight / height);
  const double moved = std::min(std::max(upper + delta / height, floor), pair - floor);
  if (std::abs(moved - upper) <= 1e-9) return false;
  column.shares[below] = moved;
  column.shares[below + 1] = pair - moved;
  return true;
}

namespace {

// Halves away from zero, as the announcements count.
std::string rounded(double value) { return std::to_string(std::lround(value)); }

}  // namespace

std::optional<std::string> ArrangeDraft::dragColumnEdge(const CanvasUUID& id, double delta, double drawnWidth) {
  const auto at = columnIndex(id);
  if (!at) return std::nullopt;
  // A column 800 wide drawn at 200 has scale 0.25, so dragging 10 widens it by 40. The lower bound
  // keeps a tile drawn at almost no width from dividing by zero or magnifying the drag beyond a
  // hundredfold.
  const double scale = std::max(drawnWidth / workspaces[at->workspace].columns[at->column].width, 0.01);
  // The result is ignored on purpose of the text: at a width limit the caller still gets the
  // current width, and nothing comes back only for an unknown column.
  resizeColumn(id, delta / scale);
  return "Column " + std::to_string(at->column + 1) + " is " +
         rounded(workspaces[at->workspace].columns[at->column].width) + " points wide";
}

std::optional<std::string> ArrangeDraft::dragDivider(const CanvasUUID& id, size_t below, double delta,
                                                     double drawnHeight) {
  const auto at = columnIndex(id);
  if (!at) return std::nullopt;
  const Column& column = workspaces[at->workspace].columns[at->column];
  if (below + 1 >= column.shares.size()) return std::nullopt;
  // The drawn height is compared with the two panes around the divider, not the whole column.
  // Shares of 0.25 and 0.25 at height 800 make 400; drawn at 100, a drag of 10 counts as 40.
  const double pairHeight = (column.shares[below] + column.shares[below + 1]) * workspaces[at->workspace].height;
  const double scale = std::max(drawnHeight / pairHeight, 0.01);
  moveDivider(id, below, delta / scale);
  return "The pane above is " + rounded(workspaces[at->workspace].columns[at->column].shares[below] * 100) +
         " percent of its column";
}

// Gaps and columns alternate, so n columns give 2n + 1 stops, ending with the gap after the last
// column. A workspace without columns gives none.
std::vector<ArrangeDraft::Stop> ArrangeDraft::stops() const {
  std::vector<Stop> out;
  for (const Workspace& ws : workspaces) {
    if (ws.columns.empty()) continue;
    for (size_t i = 0; i < ws.columns.size(); ++i) {
      out.emplace_back(GapStop{ws.id, i});
      out.emplace_back(ColumnStop{ws.id, i});
    }
    out.emplace_back(GapStop{ws.id, ws.columns.size()});
  }
  return out;
}

std::optional<ArrangeDraft::StopStart> ArrangeDraft::start(const CanvasUUID& pane) const {
  const auto at = location(pane);
  if (!at) return std::nullopt;
  const Stop wanted = ColumnStop{workspaces[at->workspace].id, at->column};
  const auto list = stops();
  const auto found = std::find(list.begin(), list.end(), wanted);
  if (found == list.end()) return std::nullopt;
  // The slot is the pane's own index, which stands for the place above itself, so a move straight
  // from the start is refused.
  return StopStart{size_t(found - list.begin()), at->index};
}

size_t ArrangeDraft::slotCount(const Stop& stop) const {
  const auto* column = std::get_if<ColumnStop>(&stop);
  if (!column) return 0;
  const Workspace* ws = workspace(column->workspace);
  if (!ws || column->index >= ws->columns.size()) return 0;
  // One slot above each pane and one below the last.
  return ws->columns[column->index].panes.size() + 1;
}

std::optional<ArrangeDraft::Target> ArrangeDraft::target(const Stop& stop, long slot) const {
  // A gap is passed on unchecked; the move refuses it if its workspace is gone or its index is
  // past the end.
  if (const auto* gap = std::get_if<GapStop>(&stop)) return NewColumn{gap->workspace, gap->index};
  const auto& stopColumn = std::get<ColumnStop>(stop);
  const Workspace* ws = workspace(stopColumn.workspace);
  if (!ws || stopColumn.index >= ws->columns.size()) return std::nullopt;
  const auto& panes = ws->columns[stopColumn.index].panes;
  const size_t k = size_t(std::max(slot, 0L));
  if (k < panes.size()) return Stack{panes[k], false};
  // Slots past the end mean below the last pane, as negative ones mean above the first. Taking the
  // last pane relies on no column being empty.
  return Stack{panes.back(), true};
}

}  // namespace orvane
