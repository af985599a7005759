// Screen readers ask many small questions in bursts; they share one read of
// the screen through a short-lived snapshot. While they keep asking, the
// view looks for changed text twice a second and says so, and it goes
// quiet a minute after the last question.
#include "OrvaneApp/terminal/TerminalView.h"

#include <cmath>

namespace orvane {

namespace {

// Takes fractional seconds. The explicit cast is what allows a target that counts whole ticks, and
// it then cuts off any part of a tick.
platform::DispatchDuration after(double s) {
  return std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(s));
}

// Characters (code points) from the start of `text` to a cell: its row's
// line, then as many characters as the column, never past the line's end.
int64_t characterOffset(std::string_view text, int64_t row, int64_t column) {
  int64_t characters = 0;
  size_t i = 0;
  // Steps over one whole code point: the lead byte, then any UTF-8 continuation bytes (10xxxxxx),
  // so i never rests inside a character.
  const auto next = [&] {
    ++characters;
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  };
  // Each newline passed counts as a character too. With "ab\ncd", row 1 and column 1 give 3 for
  // "ab\n" plus 1, so 4. A row below the last line gives the length of the whole text.
  for (int64_t line = 0; line < row && i < text.size();) {
    if (text[i] == '\n') ++line;
    next();
  }
  for (int64_t cell = 0; cell < column && i < text.size() && text[i] != '\n'; ++cell) next();
  return characters;
}

}  // namespace

TerminalAccessibleText TerminalView::currentAccessibilitySnapshot(platform::DispatchInstant now) {
  // The age runs from when the text was read, and a hit does not renew it, so steady questions
  // still get a fresh read once the lifetime is over.
  if (accessibilityCache_ && now - accessibilityCache_->second < after(kAccessibilityCacheLifetime)) {
    return accessibilityCache_->first;
  }
  TerminalAccessibleText snapshot(readText(TerminalTextRange::viewport()).value_or(std::string()));
  // Without a surface the empty answer is not kept, so text is read again as soon as there is a
  // surface.
  if (surface_ != nullptr) {
    accessibilityCache_.emplace(snapshot, now);
  } else {
    accessibilityCache_.reset();
  }
  return snapshot;
}

// What a client has just read is not announced to it again as a change.
const TerminalAccessibleText& TerminalView::answerAccessibility() {
  // The query time must be set before the check is scheduled, which does nothing without one. The
  // returned reference points into accessibilityAnnouncedValue_: the next answer or check can
  // overwrite it and clearAccessibilityState ends it, so callers use it at once or copy it.
  const platform::DispatchInstant now = platform::dispatchNow();
  accessibilityQueriedAt_ = now;
  accessibilityAnnouncedValue_ = currentAccessibilitySnapshot(now);
  scheduleAccessibilityValueCheck();
  return *accessibilityAnnouncedValue_;
}

// Reads the screen directly, leaving the cache, the query time and the polling untouched.
std::optional<platform::AccessibleText::Content> TerminalView::accessibleText() const {
  if (surface_ == nullptr) return std::nullopt;
  Content content{readText(TerminalTextRange::viewport()).value_or(std::string()), std::nullopt};
  // The cursor cell from the input method's point: the middle of the cell
  // and its bottom edge, in points from the top left.
  double x = 0, y = 0, width = 0, height = 0;
  plinket_surface_ime_point(surface_, &x, &y, &width, &height);
  const plinket_surface_metrics_s metrics = plinket_surface_size(surface_);
  if (height > 0 && metrics.cell_height_px > 0 && metrics.cell_width_px > 0) {
    // Turns the cell width from pixels into points by the ratio of the two heights: a cell of 16
    // by 32 pixels that is 16 points high is 8 points wide.
    const double cellWidth = metrics.cell_width_px * height / metrics.cell_height_px;
    // As y is the bottom edge, the quotient is one row too far: with 16-point cells, y = 48 gives
    // 3 - 1 = row 2. The column needs no such step, since x lies mid-cell: 28 / 8 = 3.5 gives
    // column 3.
    const auto row = static_cast<int64_t>(std::floor(y / height)) - 1;
    const auto column = static_cast<int64_t>(std::floor(x / cellWidth));
    if (row >= 0 && column >= 0) content.caret = characterOffset(content.text, row, column);
  }
  content.selection = shownSelection(content.text);
  return content;
}

// The selection's part on the screen, in characters of the screen's text.
// Like the caret, it counts a character per cell.
std::optional<platform::AccessibleText::Content::Selection> TerminalView::shownSelection(
    std::string_view text) const {
  // Needs a surface, which accessibleText has checked. Only the numbers matter here, so they are
  // copied out before the result goes to the free call.
  plinket_text_result_s result{};
  if (!terminalSurfaceCalls().read_selection(surface_, &result)) return std::nullopt;
  const plinket_text_result_s place = result;
  plinket_surface_free_text(surface_, &result);
  const uint32_t columns = plinket_surface_size(surface_).columns;
  if (place.top_left_x < 0 || place.top_left_y < 0 || columns == 0) return std::nullopt;
  // Offsets count cells row by row from the top left. With 80 columns, start 85 and length 4 run
  // from row 1, column 5 to row 1, column 9; adding 1 to the last column makes the end exclusive.
  const uint64_t first = place.offset_start;
  // The last cell is selected too.
  const uint64_t last = first + place.offset_length;
  const int64_t start = characterOffset(text, int64_t(first / columns), int64_t(first % columns));
  const int64_t end = characterOffset(text, int64_t(last / columns), int64_t(last % columns) + 1);
  // A selection wholly in the blank cells after a line's end has both offsets held to that end, so
  // there is nothing to report.
  if (end <= start) return std::nullopt;
  return platform::AccessibleText::Content::Selection{start, end};
}

TerminalAccessibleText TerminalView::accessibilitySnapshot() { return answerAccessibility(); }

std::string TerminalView::accessibilityValue() { return answerAccessibility().text(); }

int64_t TerminalView::accessibilityNumberOfCharacters() { return answerAccessibility().length(); }

TerminalAccessibilityRange TerminalView::accessibilityVisibleCharacterRange() {
  // The snapshot holds just the viewport's text, so all of it is visible.
  return {0, answerAccessibility().length()};
}

int64_t TerminalView::accessibilityLine(int64_t index) { return answerAccessibility().line(index); }

TerminalAccessibilityRange TerminalView::accessibilityRange(int64_t line) { return answerAccessibility().range(line); }

TerminalAccessibilityRange TerminalView::accessibilityRangeForIndex(int64_t index) {
  return answerAccessibility().composedRange(index);
}

std::optional<std::u16string> TerminalView::accessibilityString(TerminalAccessibilityRange range) {
  return answerAccessibility().string(range);
}

std::optional<std::string> TerminalView::accessibilitySelectedText() {
  auto selection = accessibilitySelection();
  if (!selection) return std::nullopt;
  return std::move(selection->text);
}

TerminalAccessibilityRange TerminalView::accessibilitySelectedTextRange() {
  const auto selection = accessibilitySelection();
  return selection ? selection->range : TerminalAccessibleText::unavailable;
}

std::optional<TerminalView::AccessibilitySelection> TerminalView::accessibilitySelection() {
  if (surface_ == nullptr) return std::nullopt;
  plinket_text_result_s result{};
  if (!terminalSurfaceCalls().read_selection(surface_, &result)) return std::nullopt;
  AccessibilitySelection selection;
  // The text is copied, with its UTF-8 repaired, before the free call below releases the original.
  if (result.text != nullptr) selection.text = terminalRepairUtf8(std::string_view(result.text, result.text_length));
  const plinket_text_result_s place = result;
  plinket_surface_free_text(surface_, &result);
  if (selection.text.empty()) return std::nullopt;

  const uint32_t columns = plinket_surface_size(surface_).columns;
  if (place.top_left_x < 0 || place.top_left_y < 0 || columns == 0) {
    // The place is unknown, so the text goes back without a computed range, but the question must
    // still count to keep the checks running.
    answerAccessibility();
    return selection;
  }
  const auto cell = [columns](uint64_t offset) {
    return plinket_point_s{PLINKET_POINT_VIEWPORT, PLINKET_POINT_COORD_EXACT, static_cast<uint32_t>(offset % columns),
                           static_cast<uint32_t>(offset / columns)};
  };
  const plinket_point_s start = cell(place.offset_start);
  const plinket_point_s end = cell(uint64_t{place.offset_start} + place.offset_length);
  const plinket_point_s bottomRight{PLINKET_POINT_VIEWPORT, PLINKET_POINT_COORD_BOTTOM_RIGHT, 0, 0};
  const auto portion = readText(TerminalTextRange::cells(start, end));
  // The selected cells alone, and everything from their start to the screen's bottom right, are
  // what selectionRange gets to place the selection in the snapshot. If either read fails, the
  // range stays as it was initialized.
  const auto suffix = readText(TerminalTextRange::cells(start, bottomRight));
  const TerminalAccessibleText& snapshot = answerAccessibility();
  if (portion && suffix) selection.range = snapshot.selectionRange(selection.text, *portion, *suffix);
  return selection;
}

void TerminalView::scheduleAccessibilityValueCheck() {
  // A pending check is left alone, so a burst of questions cannot keep pushing it back.
  if (accessibilityValueWork_ || !accessibilityQueriedAt_) return;
  const platform::DispatchInstant now = platform::dispatchNow();
  // Checks do not renew the query time, so the chain of checks ends by itself once the questions
  // stop.
  if (now - *accessibilityQueriedAt_ >= after(kAccessibilityObserverLifetime)) return;
  accessibilityValueWork_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weakSelf()] {
    if (auto view = weak.lock()) view->checkAccessibilityValue();
  });
  accessibilityValueWork_->schedule(now + after(kAccessibilityValueDelay));
}

void TerminalView::checkAccessibilityValue() {
  if (surface_ == nullptr) return;
  // Must come before the rescheduling below, which returns early while a timer is held.
  accessibilityValueWork_.reset();
  TerminalAccessibleText snapshot = currentAccessibilitySnapshot(platform::dispatchNow());
  if (!accessibilityAnnouncedValue_ || snapshot != *accessibilityAnnouncedValue_) {
    // Stored before the notification goes out, so the same text is not announced again at the next
    // check.
    accessibilityAnnouncedValue_ = std::move(snapshot);
    environment_->postAccessibilityNotification(*this, TerminalViewEnvironment::AccessibilityNotification::valueChanged);
  }
  scheduleAccessibilityValueCheck();
}

void TerminalView::scheduleAccessibilitySelectionChange() {
  // Unlike the value check, each new change drops the pending timer and starts the delay again, so
  // a drag that changes the selection many times leads to one notification after it settles.
  accessibilitySelectionWork_.reset();
  accessibilitySelectionWork_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weakSelf()] {
    auto view = weak.lock();
    if (!view || view->surface_ == nullptr) return;
    // This drops the timer whose callback is running; the lines after it rely on the local view,
    // which also keeps the object alive.
    view->accessibilitySelectionWork_.reset();
    view->environment_->postAccessibilityNotification(
        *view, TerminalViewEnvironment::AccessibilityNotification::selectedTextChanged);
  });
  accessibilitySelectionWork_->schedule(platform::dispatchNow() + after(kAccessibilitySelectionDelay));
}

void TerminalView::clearAccessibilityState() {
  accessibilitySelectionWork_.reset();
  accessibilityValueWork_.reset();
  accessibilityCache_.reset();
  // With no query time, no check is scheduled until a client asks again.
  accessibilityQueriedAt_.reset();
  accessibilityAnnouncedValue_.reset();
}

}  // namespace orvane
