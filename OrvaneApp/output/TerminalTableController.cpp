/*
 * Runs a table viewer as a chain of background jobs whose results come back to the main queue.
 * Analysing, retyping, sorting, copying and serialising all pass through one run function, which
 * works on copies, so the live state changes only on the main queue. The parsed records stay in
 * their own order; a list of record IDs decides which rows show and in what order, and the grid,
 * copy and export all read through it. Saving has its own ID, apart from the job generation,
 * because it waits on a destination and a file write. Closing invalidates both.
 */
#include "OrvaneApp/output/TerminalTableController.h"

#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/terminal/TerminalOutputFiles.h"

namespace orvane {

namespace {

// One serial queue for all viewers, so exports are written one after another.
platform::DispatchQueue& writeQueue() {
  static std::shared_ptr<platform::DispatchQueue> queue =
      platform::DispatchQueue::serial("dev.orvane.Orvane.table-export");
  return *queue;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at every position and the loop would
// not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// Analysis starts here and not in the constructor because run calls weak_from_this, which works
// only once a shared_ptr owns the object.
std::shared_ptr<TerminalTableController> TerminalTableController::make(std::string bytes, Hooks hooks) {
  auto controller = std::shared_ptr<TerminalTableController>(
      new TerminalTableController(std::move(bytes), std::move(hooks)));
  controller->analyze();
  return controller;
}

TerminalTableController::TerminalTableController(std::string bytes, Hooks hooks)
    : hooks_(std::move(hooks)), snapshot_(std::move(bytes)) {}

void TerminalTableController::notify() const {
  if (hooks_.changed) hooks_.changed();
}

// Starts a job and makes it the current one. The previous job is asked to cancel, but what keeps
// its result out is the generation: if job 4 finishes after job 5 has started, 4 no longer equals
// generation_ and the result is dropped.
template <class T>
void TerminalTableController::run(std::function<TableResult<T>(const TableWork&)> body,
                                  std::function<void(TerminalTableController&, TableResult<T>)> completion) {
  if (work_) work_->cancel();
  int64_t generation = ++generation_;
  auto work = std::make_shared<TableWork>();
  work_ = work;
  busy_ = true;
  notify();
  std::weak_ptr<TerminalTableController> weak = weak_from_this();
  platform::DispatchQueue::global().async(
      [weak, generation, work, body = std::move(body), completion = std::move(completion)]() mutable {
        // Runs off the main thread, so a body may use only what it captured, never the controller.
        auto result = std::make_shared<TableResult<T>>(body(*work));
        platform::DispatchQueue::main().async([weak, generation, result, completion = std::move(completion)] {
          auto self = weak.lock();
          if (!self || self->closed_ || self->generation_ != generation) return;
          // Busy is cleared before the completion runs, so a completion that notifies, as the
          // export's does through save, already shows the controls as idle.
          self->busy_ = false;
          self->work_.reset();
          completion(*self, std::move(*result));
          self->notify();
        });
      });
}

// Parses the snapshot again from the start with the current options. The grid is emptied first, so
// nothing from the old parse shows while the job runs.
void TerminalTableController::analyze() {
  if (closed_ || !snapshot_) return;
  TableOptions options = options_;
  // The mode is restored after success. The first analysis therefore opens straight into the
  // table, while one that follows a failure stays in preview until openTable.
  bool keepPreview = preview_;
  model_.reset();
  displayed_.clear();
  sortColumn_.reset();
  rectangle_.reset();
  status_ = "Reading selection\u2026";
  auto bytes = std::make_shared<std::string>(*snapshot_);
  run<TabularData>(
      [bytes, options](const TableWork& work) {
        return TabularData::analyze(*bytes, options, TableLimits{}, work);
      },
      [keepPreview](TerminalTableController& self, TableResult<TabularData> result) {
        if (!result) {
          self.preview_ = true;
          self.automaticTitle_ = "Auto";
          self.status_ = tableErrorMessage(result.error());
          // A permanent failure will not be cured by other options, so the bytes are released;
          // later calls to analyze then return at their first check.
          if (const auto* failure = std::get_if<TableFailure>(&result.error());
              failure && failure->permanent) {
            self.snapshot_.reset();
          }
          self.rebuildGrid(true);
          return;
        }
        self.model_ = std::move(*result);
        self.headersChecked_ = self.model_->headers;
        self.automaticTitle_ = "Auto (" + std::string(tableFormatTitle(self.model_->format)) + ")";
        self.preview_ = keepPreview;
        self.rebuildGrid(false);
      });
}

void TerminalTableController::optionsChanged(size_t formatIndex, size_t gapIndex,
                                             std::optional<bool> headersClicked) {
  // An index outside the format list falls back to automatic detection.
  TableFormat format =
      formatIndex < kTableFormats.size() ? kTableFormats[formatIndex] : TableFormat::automatic;
  // The gap menu starts at two spaces, so index 0 means 2 and index 3 means 5.
  int64_t spaces = static_cast<int64_t>(gapIndex) + 2;
  // Chosen types are stored by column index, and a new format or gap can split the columns
  // differently. A change of headers alone keeps them.
  if (format != options_.format || spaces != options_.spaces) options_.columnTypes.clear();
  options_.format = format;
  options_.spaces = spaces;
  if (headersClicked) options_.headers = *headersClicked;
  analyze();
}

void TerminalTableController::showFormat() {
  preview_ = true;
  rectangle_.reset();
  rebuildGrid(false);
  notify();
}

void TerminalTableController::openTable() {
  if (!model_ || busy_) return;
  preview_ = false;
  rebuildGrid(false);
  notify();
}

void TerminalTableController::cancel() { close(); }

// Puts the rows back in record order, which also drops the sort and the selected rectangle.
// Without a model the grid is left empty and the status untouched.
void TerminalTableController::rebuildGrid(bool keepStatus) {
  sortColumn_.reset();
  ascending_ = true;
  rectangle_.reset();
  if (!model_) {
    displayed_.clear();
    return;
  }
  // The IDs form a half-open range of body records. In preview the loop stops at 20 of them,
  // though the model holds the whole table.
  auto [first, end] = model_->bodyIDs();
  displayed_.clear();
  for (int64_t id = first; id < end; ++id) {
    if (preview_ && displayed_.size() == kPreviewRows) break;
    displayed_.push_back(id);
  }
  if (!keepStatus) status_ = summary();
}

// Needs a model. The row count is that of the whole body, even when the preview shows fewer.
std::string TerminalTableController::summary() const {
  auto [first, end] = model_->bodyIDs();
  std::string text = std::to_string(end - first) + " rows \u00b7 " + std::to_string(model_->columnCount()) +
                     " columns \u00b7 " + std::string(tableFormatTitle(model_->format));
  text += preview_ ? " \u00b7 Preview: first 20 rows. Confirm the format and headers."
                   : " \u00b7 Click a name to sort. Use Format\u2026 to change parsing and column types.";
  if (model_->format == TableFormat::aligned) {
    text +=
        "\nRepeated spaces inside values and empty fixed-width columns are ambiguous. Adjust the minimum "
        "gap, or "
        "produce CSV output.";
  }
  return text + invalidTypeMessage(*model_);
}

std::string TerminalTableController::invalidTypeMessage(const TabularData& table) {
  int64_t sum = 0;
  for (int64_t count : table.invalidCounts) sum += count;
  if (sum == 0) return "";
  std::string text = sum == 1 ? "\n1 value does not match its chosen type."
                              : "\n" + std::to_string(sum) + " values do not match their chosen types.";
  return text + " Invalid values sort after valid values; blanks stay last.";
}

std::string TerminalTableController::displayText(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  // The pair must go first: replaced after the single characters, a "\r\n" would give two return
  // marks instead of one.
  std::string out = replaceAll(std::string(text), "\r\n", " \u21b5 ");
  out = replaceAll(std::move(out), "\r", " \u21b5 ");
  return replaceAll(std::move(out), "\n", " \u21b5 ");
}

TerminalTableControls TerminalTableController::controls() const {
  TerminalTableControls c;
  bool idle = !busy_;
  // Work on the table needs both no running job and no save in progress. Copying asks only for the
  // first, so it stays available during a save.
  bool free = idle && !saveID_;
  c.parsingRowHidden = !preview_;
  c.formatEnabled = free;
  // The gap applies to aligned text, so it shows when that format was either chosen or detected.
  c.gapHidden =
      options_.format != TableFormat::aligned && (!model_ || model_->format != TableFormat::aligned);
  c.gapEnabled = free;
  c.headersEnabled = free;
  c.openHidden = !preview_;
  c.openEnabled = idle && model_.has_value();
  c.cancelHidden = !preview_;
  c.formatButtonHidden = preview_;
  c.formatButtonEnabled = free;
  c.copyHidden = preview_;
  c.copyEnabled = idle && !preview_ && rectangle_.has_value();
  c.exportHidden = preview_;
  c.exportEnabled = free;
  c.gridInteractive = !preview_ && free;
  c.typeMenusEnabled = free && model_.has_value();
  return c;
}

void TerminalTableController::setRectangle(std::optional<TableSelection> rectangle) {
  rectangle_ = rectangle;
  notify();
}

// Grid rows are looked up through displayed_: if it holds 5, 2, then grid row 1 shows record 2.
// Anything out of range gives an empty string.
std::string TerminalTableController::cellText(int64_t row, int64_t column) const {
  if (!model_ || row < 0 || row >= static_cast<int64_t>(displayed_.size()) || column < 0 ||
      column >= model_->columnCount()) {
    return "";
  }
  return displayText(model_->records[size_t(displayed_[size_t(row)])][size_t(column)]);
}

std::vector<std::string> TerminalTableController::typeMenuTitles(int64_t column) const {
  std::vector<std::string> titles;
  if (!model_ || column < 0 || column >= model_->columnCount()) return titles;
  for (TableColumnType type : kTableColumnTypes) titles.emplace_back(tableColumnTypeTitle(type));
  // The first entry also names the kind inferred for the column, so the user sees what automatic
  // stands for.
  titles[0] = "Auto (" + std::string(TabularData::kindTitle(model_->inferredKinds[size_t(column)])) + ")";
  return titles;
}

// Cells are picked on the main thread and serialised in the background. The rectangle's bounds are
// inclusive and are clamped to the rows and columns that exist.
void TerminalTableController::copy() {
  if (preview_ || busy_ || !rectangle_ || !model_) return;
  auto rows = rectangle_->rows();
  auto columns = rectangle_->columns();
  TableRecords picked;
  for (int64_t r = rows.lower; r <= rows.upper && r < static_cast<int64_t>(displayed_.size()); ++r) {
    const auto& record = model_->records[size_t(displayed_[size_t(r)])];
    std::vector<std::string> cells;
    for (int64_t c = columns.lower; c <= columns.upper && c < model_->columnCount(); ++c)
      cells.push_back(record[size_t(c)]);
    picked.push_back(std::move(cells));
  }
  // A single cell is copied as its bare value; several are joined with tabs and newlines by the
  // serialiser.
  bool single = rows.lower == rows.upper && columns.lower == columns.upper;
  auto shared = std::make_shared<TableRecords>(std::move(picked));
  run<std::string>(
      [shared, single](const TableWork& work) -> TableResult<std::string> {
        if (single && !shared->empty() && !shared->front().empty()) return shared->front().front();
        return TabularData::serialize(*shared, {"\t", "\n", false, false}, work);
      },
      [](TerminalTableController& self, TableResult<std::string> result) {
        if (result && self.hooks_.copyText) self.hooks_.copyText(terminalRepairUtf8(*result));
      });
}

// Exports the rows in the order shown, so a sort carries over to the file. The header record is
// not among the displayed IDs and is added first.
void TerminalTableController::exportCSV() {
  if (preview_ || busy_ || saveID_ || !model_) return;
  auto records = std::make_shared<TableRecords>();
  if (model_->headers) records->push_back(model_->records[0]);
  for (int64_t id : displayed_) records->push_back(model_->records[size_t(id)]);
  run<std::string>([records](const TableWork& work) { return TabularData::serialize(*records, {}, work); },
                   [](TerminalTableController& self, TableResult<std::string> result) {
                     if (!result) {
                       if (self.hooks_.reportError)
                         self.hooks_.reportError(tableErrorMessage(result.error()));
                       return;
                     }
                     self.save(std::move(*result));
                   });
}

// Asks for a destination, then writes. Each attempt takes a fresh ID, and every later step checks
// it, so an answer that arrives after the save has ended or the window has closed is ignored.
void TerminalTableController::save(std::string bytes) {
  if (closed_ || !hooks_.chooseDestination) return;
  uint64_t id = nextSave_++;
  saveID_ = id;
  notify();
  std::weak_ptr<TerminalTableController> weak = weak_from_this();
  auto shared = std::make_shared<std::string>(std::move(bytes));
  auto cancel = hooks_.chooseDestination([weak, id, shared](Destination destination) {
    auto self = weak.lock();
    if (!self || self->closed_ || self->saveID_ != id) return;
    self->cancelSave_ = nullptr;
    // No destination means the user backed out, which ends the save without an error.
    if (!destination) {
      self->saveID_.reset();
      self->notify();
      return;
    }
    // Once queued, the write goes on even if the viewer closes, since it holds its own bytes and
    // path; only the report back is dropped.
    writeQueue().async([weak, id, shared, path = *destination] {
      auto written = terminalWriteFileAtomically(path, *shared);
      platform::DispatchQueue::main().async([weak, id, written] {
        auto self = weak.lock();
        if (!self || self->closed_ || self->saveID_ != id) return;
        self->saveID_.reset();
        self->notify();
        if (!written && self->hooks_.reportError) self->hooks_.reportError(written.error());
      });
    });
  });
  // The callback may already have run inside chooseDestination and ended the save; there is then
  // nothing left to cancel.
  if (saveID_ == id) cancelSave_ = std::move(cancel);
}

// Retypes a copy of the table, so a failure leaves the current model in place. The row order and
// sort mark are kept as they were; only the rectangle is cleared.
void TerminalTableController::setColumnType(TableColumnType type, int64_t column) {
  if (closed_ || busy_ || saveID_ || !model_ || column < 0 || column >= model_->columnCount()) return;
  rectangle_.reset();
  status_ = "Updating column type\u2026";
  auto table = std::make_shared<TabularData>(*model_);
  run<TabularData>(
      [table, type, column](const TableWork& work) { return table->settingType(type, column, work); },
      [type, column](TerminalTableController& self, TableResult<TabularData> result) {
        if (!result) {
          self.status_ = tableErrorMessage(result.error());
          return;
        }
        self.model_ = std::move(*result);
        // The choice is also kept in the options, which the next analysis receives. Automatic is
        // stored as no entry at all.
        if (type == TableColumnType::automatic) {
          self.options_.columnTypes.erase(column);
        } else {
          self.options_.columnTypes[column] = type;
        }
        std::string text =
            self.model_->labels[size_t(column)] + ": " + std::string(tableColumnTypeTitle(type));
        if (type == TableColumnType::automatic) {
          text +=
              " (" + std::string(TabularData::kindTitle(self.model_->inferredKinds[size_t(column)])) + ")";
        }
        self.status_ = text + invalidTypeMessage(*self.model_);
      });
}

void TerminalTableController::sort(int64_t column) {
  if (preview_ || busy_ || !model_ || column < 0 || column >= model_->columnCount()) return;
  // Sorting the current column again flips its direction, while another column starts ascending.
  // The new direction is stored only on success, so a failed sort does not affect the next flip.
  bool ascending = sortColumn_ == column ? !ascending_ : true;
  rectangle_.reset();
  auto table = std::make_shared<TabularData>(*model_);
  run<std::vector<int64_t>>(
      [table, column, ascending](const TableWork& work) { return table->sorted(column, ascending, work); },
      [column, ascending](TerminalTableController& self, TableResult<std::vector<int64_t>> result) {
        if (!result) {
          self.status_ = tableErrorMessage(result.error());
          return;
        }
        self.sortColumn_ = column;
        self.ascending_ = ascending;
        self.displayed_ = std::move(*result);
        self.status_ = std::to_string(self.displayed_.size()) + " rows \u00b7 Sorted by " +
                       self.model_->labels[size_t(column)] + (ascending ? " ascending" : " descending") +
                       invalidTypeMessage(*self.model_);
      });
}

// Ends the viewer once; further calls return at the flag. It is set before any callback runs, so a
// callback that closes again does no harm.
void TerminalTableController::windowWillClose() {
  if (closed_) return;
  closed_ = true;
  // Moving the generation on drops the result of a job that finishes despite the cancel.
  ++generation_;
  if (work_) work_->cancel();
  work_.reset();
  saveID_.reset();
  // The callback is moved out before the call, so it cannot be reached a second time from within
  // itself.
  if (auto cancelSave = std::move(cancelSave_)) cancelSave();
  cancelSave_ = nullptr;
  snapshot_.reset();
  model_.reset();
  displayed_.clear();
  rectangle_.reset();
  if (auto done = std::move(onClose)) done();
  onClose = nullptr;
}

void TerminalTableController::showWindow() {
  if (hooks_.show) hooks_.show();
}

// The hook normally reaches windowWillClose through the window. The direct call then does nothing,
// but it still cleans up when no hook is set.
void TerminalTableController::close() {
  if (hooks_.closeWindow) hooks_.closeWindow();
  windowWillClose();
}

// The viewer limit and the size are checked before make, because making a controller already
// starts its analysis.
TableResult<std::shared_ptr<TerminalTableController>> TerminalTableCoordinator::show(
    std::string bytes, TerminalTableController::Hooks hooks) {
  if (!canShow()) {
    return tableFailure(std::to_string(kMaximumViewers) +
                        " table viewers are open. Close one, then try again.");
  }
  if (auto size = TabularData::checkSize(bytes); !size) return std::unexpected(size.error());
  return present(TerminalTableController::make(std::move(bytes), std::move(hooks)));
}

}  // namespace orvane
