/*
 * Stacks the rows of a data source in one column, animates their coming, going and shifting, and
 * pins a group heading at the top of the visible part. Changes edit rows_, from which placeRows
 * derives tops_, the table's size and the view frames. tops_ holds resting places; a running slide
 * lives apart in a row's motion layer and is added by presentedRect. animate() fills those layers,
 * draw() starts them again at the next drawing, and presentMotion copies their values to the
 * views. Pointer code maps points back to rows for hover, and clicks go to the sidebar list.
 */
#include "OrvaneApp/sidebar/TerminalSidebarTable.h"

#include <algorithm>
#include <cmath>

#include "OrvaneApp/sidebar/SidebarRowView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/Window.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane {

namespace {

constexpr const char* kOpacity = "opacity";
constexpr const char* kSlide = "transform.translation.y";
constexpr unsigned kAnimated = TerminalSidebarTable::fade | TerminalSidebarTable::slideUp |
                               TerminalSidebarTable::slideDown;
// A change drawn first this late (a sidebar shown again) shows at rest.
constexpr double kLatestStart = 1;

// Leaves a view alone when it already stands in the right place.
void place(platform::View& view, platform::Rect rect) {
  if (view.frame() != rect) view.setFrame(rect);
}

}  // namespace

TerminalSidebarTable::TerminalSidebarTable() : View(platform::Rect{}) {
  updateTrackingAreas();
  frames_.onFrame = [this] { presentMotion(); };
}

// Also puts the new row view into the table, so rows_ must already hold the later rows at their
// final numbers for addRowView to find its neighbour. Without a data source the row is empty, and
// code that walks the rows has to allow for a null rowView.
TerminalSidebarTable::Row TerminalSidebarTable::makeRow(int row) {
  Row made;
  if (dataSource == nullptr) return made;
  made.height = std::max(0.0, dataSource->heightOfRow(row));
  made.group = dataSource->isGroupRow(row);
  made.rowView = dataSource->rowViewForRow(row);
  made.cell = dataSource->cellViewForRow(row);
  if (made.rowView) {
    addRowView(row, made.rowView);
    if (made.cell) made.rowView->addSubview(made.cell);
    if (auto* header = dynamic_cast<SidebarHeaderRowView*>(made.rowView.get())) header->cell = made.cell;
  }
  return made;
}

// Keeps the order of the subviews equal to the order of the rows, with the raised heading above
// them all. The view goes right below the nearest later row in the table; the raised heading is
// skipped in that search because it stands out of order. With no later row it goes on top, but
// still under the raised heading.
void TerminalSidebarTable::addRowView(int row, const std::shared_ptr<platform::View>& view) {
  const std::shared_ptr<platform::View> raised = raised_.lock();
  for (int next = row + 1; next < numberOfRows(); ++next) {
    const platform::View* after = rows_[size_t(next)].rowView.get();
    if (after == nullptr || after == raised.get() || after->superview() != this) continue;
    addSubview(view, platform::View::Ordering::below, after);
    return;
  }
  if (raised && raised != view && raised->superview() == this)
    addSubview(view, platform::View::Ordering::below, raised.get());
  else
    addSubview(view);
}

// Returns a cell with a known identifier to the pool that makeView draws from; row views are not
// pooled. The cell leaves its old row view first, so that it can be added to another.
void TerminalSidebarTable::dropRow(Row& row) {
  if (row.cell) {
    row.cell->removeFromSuperview();
    if (const auto id = identifiers_.find(row.cell.get()); id != identifiers_.end())
      reusable_[id->second].push_back(row.cell);
  }
  if (row.rowView) row.rowView->removeFromSuperview();
  if (row.motion) row.motion->removeFromSuperlayer();
  row = {};
}

// Null when the pool is empty; the caller then has to build a cell and name it with setIdentifier
// if it is to be reused.
std::shared_ptr<platform::View> TerminalSidebarTable::makeView(const std::string& identifier) {
  auto& pool = reusable_[identifier];
  if (pool.empty()) return nullptr;
  auto view = pool.back();
  pool.pop_back();
  return view;
}

void TerminalSidebarTable::setIdentifier(const platform::View& cell, std::string identifier) {
  identifiers_[&cell] = std::move(identifier);
}

void TerminalSidebarTable::reloadData() {
  // The old rows go before new ones are made, so that the data source can get their cells back
  // through makeView.
  for (Row& row : rows_) dropRow(row);
  rows_.clear();
  for (Departing& gone : departing_) dropRow(gone.row);
  departing_.clear();
  restart_.clear();
  extent_ = 0;
  const int count = dataSource ? dataSource->numberOfRows() : 0;
  for (int r = 0; r < count; ++r) rows_.push_back(makeRow(r));
  // The selection is kept by number, and lost only when that row no longer exists: row 4 survives
  // a reload to 5 rows but not to 4.
  if (selectedRow_ >= count) selectedRow_ = -1;
  placeRows();
}

void TerminalSidebarTable::reloadRows(const std::set<int>& rows) {
  for (int r : rows) {
    if (r < 0 || r >= numberOfRows()) continue;
    // The new view goes on with the old one's motion.
    std::shared_ptr<platform::Layer> motion = std::move(rows_[r].motion);
    // The motion was moved out above because dropRow would otherwise detach the layer in the
    // middle of its animation.
    dropRow(rows_[r]);
    rows_[r] = makeRow(r);
    rows_[r].motion = std::move(motion);
  }
  placeRows();
}

void TerminalSidebarTable::noteHeightOfRowsChanged(const std::set<int>& rows) {
  if (dataSource == nullptr) return;
  for (int r : rows)
    if (r >= 0 && r < numberOfRows()) rows_[r].height = std::max(0.0, dataSource->heightOfRow(r));
  placeRows();
}

void TerminalSidebarTable::removeRows(const std::set<int>& rows, unsigned animation) {
  const bool animated = (animation & kAnimated) != 0;
  // Has to be read before rows_ changes: moveFrom needs to know where the rows were seen.
  const auto before = presentedTops();
  // Keeps the table from shrinking while departing rows are still shown; presentMotion lets go of
  // this height when all motion has ended.
  if (animated) extent_ = std::max(extent_, frame().size.height);
  // From the last row to the first, so an erase does not shift the rows still to be removed: for
  // {1, 3}, row 3 goes first and 1 keeps its number. tops_ is still the old one here, and for the
  // same reason its entries stay right for the rows yet to come.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    if (*r < 0 || *r >= numberOfRows()) continue;
    if (animated && rows_[*r].rowView) {
      // A departing row leaves rows_ at once but keeps its view in the table. The rectangle is the
      // one seen now, slide included, and the fade starts from the present opacity, so a row
      // removed in mid-animation does not jump. Entries in departing_ have both a row view and a
      // motion layer, which presentMotion relies on.
      Departing gone{.row = {}, .rect = presentedRect(*r)};
      gone.row = std::move(rows_[*r]);
      const double opacity = motionOf(gone.row).presentationOpacity();
      if (animation & fade) animate(gone.row.motion, kOpacity, opacity, 0);
      if (animation & slideUp) animate(gone.row.motion, kSlide, 0, -gone.rect.size.height);
      departing_.push_back(std::move(gone));
    } else {
      dropRow(rows_[*r]);
    }
    rows_.erase(rows_.begin() + *r);
  }
  // The numbers have shifted, so the stored one may now name another row.
  selectedRow_ = -1;
  // moveFrom measures against the new tops_, so they must be stacked before it runs.
  stackRows();
  if (animated) moveFrom(before);
  placeRows();
  frames_.wake();
}

// The numbers are places in the finished table and are taken in ascending order. With 3 rows, {3,
// 4} appends two: 4 is valid once 3 has gone in. A number beyond the end at its turn is skipped.
void TerminalSidebarTable::insertRows(const std::set<int>& rows, unsigned animation) {
  const bool animated = (animation & kAnimated) != 0;
  const auto before = presentedTops();
  std::vector<int> inserted;
  for (int r : rows) {
    if (r < 0 || r > numberOfRows()) continue;
    // The empty row makes room first, so that makeRow sees the later rows at their new numbers
    // when it places the view.
    rows_.insert(rows_.begin() + r, Row{});
    rows_[r] = makeRow(r);
    inserted.push_back(r);
  }
  selectedRow_ = -1;
  stackRows();
  if (animated) {
    for (int r : inserted) {
      Row& row = rows_[r];
      if (!row.rowView) continue;
      motionOf(row);
      if (animation & fade) animate(row.motion, kOpacity, 0, 1);
      // Starts one full row step higher, spacing included, and slides down into place.
      if (animation & slideDown) animate(row.motion, kSlide, -(row.height + intercellSpacing), 0);
    }
    moveFrom(before);
  }
  placeRows();
  frames_.wake();
}

// Keyed by view, not by number, since numbers change between this call and moveFrom.
std::map<const platform::View*, double> TerminalSidebarTable::presentedTops() const {
  std::map<const platform::View*, double> tops;
  for (int r = 0; r < numberOfRows(); ++r)
    if (rows_[r].rowView) tops[rows_[r].rowView.get()] = tops_[r] + offsetOf(rows_[r]);
  return tops;
}

void TerminalSidebarTable::moveFrom(const std::map<const platform::View*, double>& before) {
  for (int r = 0; r < numberOfRows(); ++r) {
    Row& row = rows_[r];
    const auto was = row.rowView ? before.find(row.rowView.get()) : before.end();
    if (was == before.end()) continue;
    // A row seen at 80 whose new top is 50 starts with an offset of 30, which runs to 0; it thus
    // begins where it was seen and ends at rest. Shifts below half a point are not animated.
    const double dy = was->second - tops_[r];
    if (std::abs(dy) < 0.5) continue;
    motionOf(row);
    animate(row.motion, kSlide, dy, 0);
  }
}

// Eased in and out, as AppKit moves its rows.
void TerminalSidebarTable::animate(const std::shared_ptr<platform::Layer>& layer, const std::string& keyPath,
                                   double from, double to) {
  std::vector<double> values;
  // The factors are 3t² - 2t³ at each quarter of the time. A slide from 40 to 0 passes through 40,
  // 33.75, 20, 6.25 and 0.
  for (double eased : {0.0, 0.15625, 0.5, 0.84375, 1.0}) values.push_back(from + (to - from) * eased);
  platform::KeyframeAnimation animation{keyPath, std::move(values), {0, 0.25, 0.5, 0.75, 1}, animationDuration};
  layer->add(animation, keyPath);
  // Remembered with its starting time so that draw() can start it afresh.
  restart_.push_back({layer, std::move(animation), keyPath, platform::MediaClock::current().now()});
}

// Made on first need and hung under motion_, which presentMotion asks whether anything still
// moves.
platform::Layer& TerminalSidebarTable::motionOf(Row& row) {
  if (!row.motion) {
    row.motion = std::make_shared<platform::Layer>();
    motion_->addSublayer(row.motion);
  }
  return *row.motion;
}

double TerminalSidebarTable::offsetOf(const Row& row) const {
  return row.motion ? row.motion->presentationValue(kSlide, 0) : 0;
}

// The number must be valid: unlike rectOfRow, this indexes rows_ unchecked.
platform::Rect TerminalSidebarTable::presentedRect(int row) const {
  return rectOfRow(row).offsetBy(0, offsetOf(rows_[row]));
}

// Paints nothing itself. Animations begun since the last drawing are added again, so time spent
// before the drawing does not eat into them; one that has waited a second or longer is not
// restarted. The list is cleared either way, so a restart happens at most once.
void TerminalSidebarTable::draw(const platform::Rect& /*dirtyRect*/) {
  const double now = platform::MediaClock::current().now();
  for (Restart& begun : restart_)
    if (now - begun.at < kLatestStart) begun.layer->add(std::move(begun.animation), begun.key);
  restart_.clear();
  frames_.wake();
}

// Views get their values before a finished layer is dropped, so the last frame leaves them at
// rest. The pinned heading takes only its opacity here, because updateFloating decides its place.
void TerminalSidebarTable::presentMotion() {
  for (int r = 0; r < numberOfRows(); ++r) {
    Row& row = rows_[r];
    if (!row.motion) continue;
    if (row.rowView) {
      row.rowView->setAlphaValue(row.motion->presentationOpacity());
      if (!isFloating(r)) place(*row.rowView, presentedRect(r));
    }
    if (!row.motion->isAnimating()) {
      row.motion->removeFromSuperlayer();
      row.motion.reset();
    }
  }
  std::erase_if(departing_, [this](Departing& gone) {
    if (!gone.row.motion->isAnimating()) {
      // Only now does the cell of a removed row return to the pool; until then it is still on
      // show.
      dropRow(gone.row);
      return true;
    }
    gone.row.rowView->setAlphaValue(gone.row.motion->presentationOpacity());
    place(*gone.row.rowView, gone.rect.offsetBy(0, gone.row.motion->presentationValue(kSlide, 0)));
    return false;
  });
  // Shrinks the table to its true height in one step after the last animation, including those of
  // departing rows.
  if (extent_ > 0 && !motion_->isAnimating()) {
    extent_ = 0;
    placeRows();
  }
  maskRows();
}

// Heights of 30 and 20 with a spacing of 2 would give tops of 0 and 32, and a third row would
// start at 54.
void TerminalSidebarTable::stackRows() {
  tops_.clear();
  double y = 0;
  for (Row& row : rows_) {
    tops_.push_back(y);
    y += row.height + intercellSpacing;
  }
}

void TerminalSidebarTable::placeRows() {
  stackRows();
  const double height = tops_.empty() ? 0 : tops_.back() + rows_.back().height + intercellSpacing;
  const double width = superview() ? superview()->bounds().size.width : frame().size.width;
  // Never less than extent_, so departing rows at the bottom keep their room.
  setFrameSize({width, std::max(height, extent_)});
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (!rows_[r].rowView) continue;
    // Uses the presented place, so a layout during an animation does not throw the row to its end.
    rows_[r].rowView->setFrame(presentedRect(int(r)));
    if (rows_[r].motion) rows_[r].rowView->setAlphaValue(rows_[r].motion->presentationOpacity());
    if (rows_[r].cell) rows_[r].cell->setFrame({{0, 0}, {width, rows_[r].height}});
  }
  // Comes after the frames are set, since it moves the pinned heading away from the place just
  // given.
  updateFloating();
  setNeedsDisplay();
}

void TerminalSidebarTable::layout() { placeRows(); }

// Includes the spacing below the row, so neighbouring rows meet without a gap.
platform::Rect TerminalSidebarTable::rectOfRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  return {{0, tops_[row]}, {frame().size.width, rows_[row].height + intercellSpacing}};
}

// Goes by resting places, not by slides. The lower edge is excluded: where one row ends at 32 and
// the next begins there, y = 32 belongs to the next.
int TerminalSidebarTable::rowAt(platform::Point point) const {
  if (point.x < 0 || point.x >= frame().size.width) return -1;
  for (int r = 0; r < numberOfRows(); ++r)
    if (point.y >= tops_[r] && point.y < tops_[r] + rows_[r].height + intercellSpacing) return r;
  return -1;
}

std::vector<int> TerminalSidebarTable::rowsInRect(platform::Rect rect) const {
  std::vector<int> rows;
  for (int r = 0; r < numberOfRows(); ++r) {
    const platform::Rect row = rectOfRow(r);
    // Strict comparisons leave out rows that merely touch the edge.
    if (row.maxY() > rect.minY() && row.minY() < rect.maxY()) rows.push_back(r);
  }
  return rows;
}

std::shared_ptr<platform::View> TerminalSidebarTable::rowView(int row) const {
  return row >= 0 && row < numberOfRows() ? rows_[row].rowView : nullptr;
}

std::shared_ptr<platform::View> TerminalSidebarTable::cellView(int row) const {
  return row >= 0 && row < numberOfRows() ? rows_[row].cell : nullptr;
}

// Climbs from any view inside a row to its row view. Views of departing rows are no longer in
// rows_ and give -1.
int TerminalSidebarTable::rowForView(const platform::View* view) const {
  for (; view != nullptr && view != this; view = view->superview())
    for (int r = 0; r < numberOfRows(); ++r)
      if (rows_[r].rowView.get() == view) return r;
  return -1;
}

void TerminalSidebarTable::setVisibleRect(platform::Rect rect) {
  visible_ = rect;
  updateFloating();
}

// The header of the workspace scrolled under the top edge moves down to
// that edge, pushed away by the next header when it arrives.
void TerminalSidebarTable::updateFloating() {
  // Searches upwards for the last heading at or above the visible top, with half a point of
  // tolerance.
  floating_ = -1;
  std::shared_ptr<platform::View> raised;
  for (int r = numberOfRows() - 1; r >= 0; --r) {
    if (!rows_[r].group || tops_[r] > visible_.minY() + 0.5) continue;
    floating_ = r;
    break;
  }
  for (int r = 0; r < numberOfRows(); ++r) {
    if (!rows_[r].group || !rows_[r].rowView) continue;
    platform::Rect rect = presentedRect(r);
    if (r == floating_ && visible_.minY() > tops_[r]) {
      double top = visible_.minY();
      for (int next = r + 1; next < numberOfRows(); ++next) {
        if (!rows_[next].group) continue;
        // With headings 30 high at 0 and 200 and the visible top at 180, the first would stand at
        // 180 but is held to 200 - 30 = 170, so it slides out as the second arrives.
        top = std::min(top, tops_[next] - rect.size.height);
        break;
      }
      rect.origin.y = std::max(tops_[r], top);
      raised = rows_[r].rowView;
    }
    rows_[r].rowView->setFrame(rect);
  }
  // A header that no longer stands over other rows goes back to its place
  // among them.
  const std::shared_ptr<platform::View> lowered = std::exchange(raised_, raised).lock();
  for (int r = 0; r < numberOfRows(); ++r) {
    const std::shared_ptr<platform::View>& view = rows_[r].rowView;
    if (!view || view->superview() != this) continue;
    // Drawn above the rows that scroll beneath it.
    if (view == raised && subviews().back() != view) addSubview(view);
    if (view == lowered && lowered != raised) addRowView(r, view);
  }
  maskRows();
}

void TerminalSidebarTable::setRowsMask(std::optional<platform::Rect> rows) {
  rowsMask_ = rows;
  maskRows();
}

// Each row view is masked in its own coordinates, so a row that moves
// takes its mask again; the pinned heading itself is never masked.
void TerminalSidebarTable::maskRows() {
  const auto mask = [this](platform::View& view, bool pinned) {
    if (!rowsMask_ || pinned) {
      view.setMaskRect(std::nullopt);
      return;
    }
    // Cut to the row's own bounds; a row wholly outside the allowed area gets whatever empty
    // intersection results.
    view.setMaskRect(view.convertRectFrom(*rowsMask_, this).intersection(view.bounds()));
  };
  for (int r = 0; r < numberOfRows(); ++r)
    if (rows_[r].rowView) mask(*rows_[r].rowView, isFloating(r));
  for (Departing& gone : departing_) mask(*gone.row.rowView, false);
}

void TerminalSidebarTable::selectRow(int row) {
  selectedRow_ = row >= 0 && row < numberOfRows() ? row : -1;
  for (int r = 0; r < numberOfRows(); ++r)
    if (auto* view = dynamic_cast<SidebarRowView*>(rows_[r].rowView.get())) {
      view->setSelected(r == selectedRow_);
      // The second test matters without a selection: for row 0, r - 1 is -1 and would equal
      // selectedRow_.
      view->setPreviousRowSelected(r - 1 == selectedRow_ && selectedRow_ >= 0);
    }
}

void TerminalSidebarTable::setContextMenuRow(std::optional<int> row) {
  contextMenuRow_ = row;
  for (int r = 0; r < numberOfRows(); ++r)
    if (auto* view = dynamic_cast<SidebarRowView*>(rows_[r].rowView.get()))
      view->setContextMenuTarget(contextMenuRow_ && *contextMenuRow_ == r);
}

void TerminalSidebarTable::setHoveredRow(int row) {
  if (row == hoveredRow_) return;
  hoveredRow_ = row;
  updateHover();
}

void TerminalSidebarTable::updateHover() {
  for (int r = 0; r < numberOfRows(); ++r) {
    platform::View* view = rows_[r].rowView.get();
    if (auto* plain = dynamic_cast<SidebarRowView*>(view)) plain->setHovered(r == hoveredRow_);
    if (auto* header = dynamic_cast<SidebarHeaderRowView*>(view)) header->setHovered(r == hoveredRow_);
  }
}

// Searches what is seen before what is at rest: first the pinned heading, which covers other rows,
// then the views from the topmost down, at their sliding places. Departing views are passed over,
// and gaps fall back to rowAt.
int TerminalSidebarTable::rowUnderPointer(platform::Point point) const {
  if (floating_ >= 0 && rows_[floating_].rowView && rows_[floating_].rowView->frame().contains(point))
    return floating_;
  if (point.x >= 0 && point.x < frame().size.width) {
    for (auto view = subviews().rbegin(); view != subviews().rend(); ++view) {
      if ((*view)->isHidden() || !(*view)->frame().contains(point)) continue;
      if (const int row = rowForView(view->get()); row >= 0) return row;
    }
  }
  return rowAt(point);
}

// True outside the rows or beside a row's card. A row without a view, or with a view of neither
// known kind, has no card and does not count as blank.
bool TerminalSidebarTable::isBlankSpace(int row, platform::Point locationInWindow) const {
  if (row < 0) return true;
  platform::View* view = rowView(row).get();
  std::optional<platform::Rect> card;
  if (auto* header = dynamic_cast<SidebarHeaderRowView*>(view)) card = header->cardFrame();
  if (auto* plain = dynamic_cast<SidebarRowView*>(view)) card = plain->cardFrame();
  if (!card) return false;
  const platform::Point local = view->convertPointFrom(locationInWindow, nullptr);
  return !card->contains(local);
}

void TerminalSidebarTable::trackHover(std::optional<platform::Point> locationInWindow) {
  if (window() == nullptr || !locationInWindow) {
    setHoveredRow(-1);
    return;
  }
  const platform::Point point = convertPointFrom(*locationInWindow, nullptr);
  // Points outside the visible part are ruled out, as rows continue there unseen.
  setHoveredRow(visible_.contains(point) ? rowUnderPointer(point) : -1);
}

void TerminalSidebarTable::updateTrackingAreas() {
  using namespace platform;
  // The empty rectangle is deliberate: with kTrackingInVisibleRect the area follows the visible
  // part, as in AppKit.
  hover_ = TrackingArea{{},
                        kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveInKeyWindow |
                            kTrackingInVisibleRect,
                        this};
}

std::vector<platform::TrackingArea> TerminalSidebarTable::trackingAreas() const {
  if (!hover_) return {};
  return {*hover_};
}

void TerminalSidebarTable::mouseMoved(const platform::MouseEvent& event) {
  trackHover(event.locationInWindow);
}
void TerminalSidebarTable::mouseEntered(const platform::MouseEvent& event) {
  trackHover(event.locationInWindow);
}
void TerminalSidebarTable::mouseExited(const platform::MouseEvent& /*event*/) { setHoveredRow(-1); }
void TerminalSidebarTable::scrollWheel(const platform::ScrollEvent& event) {
  View::scrollWheel(event);
  // Scrolling moves rows under a resting pointer without a mouse move, so hover is worked out
  // again after the scroll.
  trackHover(event.locationInWindow);
}

void TerminalSidebarTable::mouseDown(const platform::MouseEvent& event) {
  // The list is held weakly; once it is gone, clicks do nothing.
  if (auto list = sidebar.lock()) list->tableMouseDown(event);
}

void TerminalSidebarTable::rightMouseDown(const platform::MouseEvent& event) {
  if (auto list = sidebar.lock()) list->tableContextMenu(event);
}

}  // namespace orvane
