/*
 * Builds the viewer's controls, header and grid, and keeps them in step with a controller. User
 * actions go to the controller, and its changed hook leads back to update, which reads the
 * controller's state afresh. update compares that state with what was last shown to decide between
 * rebuilding columns, replacing rows, reloading cells or adjusting controls. Column widths are set
 * in the header and copied to the grid, while the grid's scroll position is copied to the header.
 * layout then stacks the rows from top to bottom and gives the grid the remaining height.
 */
#include "OrvaneApp/output/TerminalTableWindowView.h"

#include <algorithm>
#include <charconv>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

constexpr double kTableRowHeight = 24;
constexpr double kControlSpacing = 10;

// Read as static text by a screen reader, as the window's own words.
std::shared_ptr<SidebarLabel> label(std::string text, double size = 13) {
  auto made = std::make_shared<SidebarLabel>(text);
  made->font = SidebarFont::system(size);
  // An empty label gets no accessibility text here; the status line receives its own in update.
  if (!text.empty()) made->accessibilityLabel = std::move(text);
  return made;
}

double buttonWidth(const platform::Control& button) { return button.sizeThatFits({}).width; }

// Places the visible views left to right from x; hidden ones take no room.
double placeRow(const std::vector<std::pair<platform::View*, double>>& views, double x, double y,
                double height) {
  // The returned x includes the spacing after the last visible view. From x 20, widths 50 and 170
  // are placed at 20 and 80, and the result is 260.
  for (auto [view, width] : views) {
    if (view->isHidden()) continue;
    view->setFrame({{x, y}, {width, height}});
    x += width + kControlSpacing;
  }
  return x;
}

}  // namespace

TerminalTableWindowView::TerminalTableWindowView() : View({{0, 0}, kContentSize}) {
  grid_ = std::make_shared<TerminalTableGrid>();
  header_ = std::make_shared<TerminalTableHeader>();
  formatLabel_ = label("Format:");
  gapLabel_ = label("Minimum gap:");
  status_ = label("", 12);
  status_->lineBreak = SidebarLabel::LineBreak::wordWrap;
  status_->maximumLines = 0;
  format_ = std::make_shared<platform::PopUpButton>();
  std::vector<std::string> titles;
  // The menu follows the order of kTableFormats, and the controller is given the chosen index, so
  // the order matters. update later replaces entry 0 with the controller's automatic title.
  for (TableFormat format : kTableFormats) titles.emplace_back(tableFormatTitle(format));
  format_->setTitles(titles);
  format_->setSelectedIndex(0);
  gap_ = std::make_shared<platform::PopUpButton>();
  titles.clear();
  // The controller receives the index and not the number of spaces: index 0 is 2 spaces and index
  // 6 is 8.
  for (int n = 2; n <= 8; ++n) titles.push_back(std::to_string(n) + " spaces");
  gap_->setTitles(titles);
  gap_->setSelectedIndex(0);
  // Named by the labels before them, which a screen reader does not tie to
  // them.
  format_->setAccessibilityLabel("Format");
  gap_->setAccessibilityLabel("Minimum gap");
  headers_ = std::make_shared<platform::CheckBox>("Use first row as headers");
  formatButton_ = std::make_shared<platform::Button>("Format\u2026");
  open_ = std::make_shared<platform::Button>("Open Table");
  cancel_ = std::make_shared<platform::Button>("Cancel");
  copy_ = std::make_shared<platform::Button>("Copy");
  export_ = std::make_shared<platform::Button>("Export CSV\u2026");
  // The element type is spelled out because the pointers have different types, which a plain
  // braced list in a loop cannot deduce.
  for (std::shared_ptr<platform::View> view : std::initializer_list<std::shared_ptr<platform::View>>{
           formatLabel_, format_, gapLabel_, gap_, formatButton_, headers_, open_, cancel_, copy_, export_,
           status_, header_, grid_}) {
    addSubview(view);
  }

  // Makes a button handler from a controller method. The controller is looked up at the time of
  // the click, so handlers can be attached before setController, and a click without a controller
  // does nothing. The handlers hold a plain pointer to this view and must not run after it is
  // destroyed.
  auto act = [this](auto member) {
    return [this, member] {
      if (controller_) (controller_.get()->*member)();
    };
  };
  // The menus pass an empty headersClicked, and the checkbox passes its new state, so the
  // controller can tell which kind of control changed. Both menu indexes are sent either way.
  auto options = [this](std::optional<bool> headersClicked) {
    if (controller_) {
      controller_->optionsChanged(size_t(format_->selectedIndex()), size_t(gap_->selectedIndex()),
                                  headersClicked);
    }
  };
  format_->onSelect = [options](int) { options(std::nullopt); };
  gap_->onSelect = [options](int) { options(std::nullopt); };
  headers_->onChange = [options](bool on) { options(on); };
  formatButton_->onAction = act(&TerminalTableController::showFormat);
  open_->onAction = act(&TerminalTableController::openTable);
  cancel_->onAction = act(&TerminalTableController::cancel);
  copy_->onAction = act(&TerminalTableController::copy);
  export_->onAction = act(&TerminalTableController::exportCSV);

  grid_->accessibilityLabel = kGridLabel;
  grid_->accessibilityHelp = kGridHelp;
  grid_->configureCell = [this](TerminalTableCell& cell, int64_t row, int64_t column) {
    configure(cell, row, column);
  };
  grid_->copyCells = [this] {
    if (controller_) controller_->copy();
  };
  grid_->selectionChanged = [this] {
    // update copies the controller's rectangle into the grid, so a selection that already matches
    // is not sent back. Without this test the two could keep notifying each other.
    if (controller_ && controller_->rectangle() != grid_->rectangle())
      controller_->setRectangle(grid_->rectangle());
  };
  grid_->scrolled = [this] { header_->setScrollX(grid_->bounds().minX()); };
  header_->didClick = [this](int64_t column) { didClickColumn(column); };
  header_->columnResized = [this](int64_t /*column*/) {
    // The grid takes the widths as a complete list, so a change to one column sends them all.
    std::vector<double> widths;
    for (const auto& column : header_->columns()) widths.push_back(column.width);
    grid_->setColumnWidths(std::move(widths));
  };
  // With no controller yet, this puts the controls in their default state. It comes last because
  // update uses the views created above.
  update();
}

TerminalTableController::Hooks TerminalTableWindowView::hooks(TerminalTableController::Hooks base) {
  // weak_from_this gives an empty pointer until a shared_ptr owns the view, so this cannot be
  // called from the constructor. The view refreshes itself before the opener's own changed hook
  // runs.
  std::weak_ptr<View> weak = weak_from_this();
  base.changed = [weak, next = std::move(base.changed)] {
    if (auto self = std::static_pointer_cast<TerminalTableWindowView>(weak.lock())) self->update();
    if (next) next();
  };
  return base;
}

void TerminalTableWindowView::setController(std::shared_ptr<TerminalTableController> controller) {
  controller_ = std::move(controller);
  // Changes reported before this point refreshed the view without a controller, so the state is
  // read again now.
  update();
}

// Measures the label and up to kMeasuredRecords records in the cell font, adds 24 points and
// clamps the sum to 140 through 340. A widest text of 200 gives 224, one of 50 gives 140 and one
// of 400 gives 340. Records past the limit are not measured, so their text may be wider than the
// column.
double TerminalTableWindowView::columnWidth(const TabularData& model, size_t column) {
  constexpr TerminalTableFont kCellFont{12, true, false};
  double widest = column < model.labels.size()
                      ? TerminalTableCell::textWidth(
                            TerminalTableController::displayText(model.labels[column]), kCellFont)
                      : 0;
  for (size_t r = 0; r < model.records.size() && r < kMeasuredRecords; ++r) {
    if (column < model.records[r].size()) {
      widest =
          std::max(widest, TerminalTableCell::textWidth(
                               TerminalTableController::displayText(model.records[r][column]), kCellFont));
    }
  }
  return std::clamp(widest + 24, TerminalTableHeader::kMinimumColumnWidth, 340.0);
}

// Gives the header and grid the same freshly measured widths and returns both to the left edge.
// Widths set by dragging are lost here, which is why update calls it just when the table's shape
// changes. Without a model both end up with no columns.
void TerminalTableWindowView::rebuildColumns() {
  const auto& model = controller_ ? controller_->model() : std::nullopt;
  std::vector<TerminalTableHeader::Column> columns;
  std::vector<double> widths;
  if (model) {
    for (size_t i = 0; i < model->labels.size(); ++i) {
      TerminalTableHeader::Column column;
      column.title = TerminalTableController::displayText(model->labels[i]);
      column.width = columnWidth(*model, i);
      // The heading shows the display form of the label, while the screen reader gets the original
      // text.
      column.accessibilityLabel = model->labels[i];
      widths.push_back(column.width);
      columns.push_back(std::move(column));
    }
  }
  header_->setColumns(std::move(columns));
  header_->setScrollX(0);
  grid_->scrollToPoint({0, 0});
  grid_->setColumnWidths(std::move(widths));
  setNeedsLayout();
}

// Fills a cell for a position on screen. The row is looked up in displayed() to find the record:
// with displayed rows 2, 0, 1, row 0 shows record 2 and is announced as "Row 1".
void TerminalTableWindowView::configure(TerminalTableCell& cell, int64_t row, int64_t column) const {
  cell.identifier = "table-cell";
  const auto& model = controller_ ? controller_->model() : std::nullopt;
  const auto& displayed = controller_ ? controller_->displayed() : shownRows_;
  // During a rebuild the grid gets its new widths before its new row count, so a request in
  // between may fall outside the data. Such a cell is blanked and unmarked.
  if (!model || row < 0 || row >= static_cast<int64_t>(displayed.size()) || column < 0 ||
      column >= model->columnCount()) {
    cell.setText("");
    cell.setMarked(false);
    return;
  }
  const std::string& value = model->records[size_t(displayed[size_t(row)])][size_t(column)];
  cell.setText(TerminalTableController::displayText(value));
  cell.toolTip = value;
  cell.accessibilityLabel = "Row " + std::to_string(row + 1) + ", " + model->labels[size_t(column)];
  cell.accessibilityValue = value;
  // The mark comes from the grid's own rectangle, which changes before the controller hears of it.
  cell.setMarked(grid_->rectangle() && grid_->rectangle()->contains(row, column));
}

// Prepares a full set of menus from the model, compares it with the set in the header and installs
// it when they differ. Outside the preview the menus are removed.
void TerminalTableWindowView::refreshColumnTypes() {
  const auto& model = controller_ ? controller_->model() : std::nullopt;
  if (!model || !controller_->preview()) {
    if (!header_->typeButtons().empty()) header_->setTypeButtons({});
    return;
  }
  const bool enabled = controller_->controls().typeMenusEnabled;
  std::vector<std::shared_ptr<platform::PopUpButton>> menus;
  for (int64_t i = 0; i < model->columnCount(); ++i) {
    auto menu = std::make_shared<platform::PopUpButton>();
    menu->setTitles(controller_->typeMenuTitles(i));
    // A column with no stored type is shown as automatic.
    const TableColumnType type =
        size_t(i) < model->columnTypes.size() ? model->columnTypes[size_t(i)] : TableColumnType::automatic;
    menu->setSelectedIndex(
        int(std::find(kTableColumnTypes.begin(), kTableColumnTypes.end(), type) - kTableColumnTypes.begin()));
    menu->setEnabled(enabled);
    const std::string& label = model->labels[size_t(i)];
    menu->setAccessibilityLabel(label + " column type");
    menu->setToolTip("Choose the sorting type for " + label + ". Values and exports keep their original text.");
    menu->onSelect = [this, i](int index) { columnTypeChanged(i, index); };
    menus.push_back(std::move(menu));
  }
  // Rebuilding only what changed keeps a menu the user is in.
  const auto& old = header_->typeButtons();
  // The sets match when their counts, titles and selected entries agree. A menu that stays keeps
  // its position, so the column index held by its handler is still right. After a refused choice
  // the old menu's selection differs from the model's type, and the fresh set replaces it.
  const bool same =
      std::equal(old.begin(), old.end(), menus.begin(), menus.end(), [](const auto& a, const auto& b) {
        return a->items() == b->items() && a->selectedIndex() == b->selectedIndex();
      });
  if (same) {
    for (const auto& menu : old) menu->setEnabled(enabled);
    return;
  }
  platform::Window* window = this->window();
  std::optional<size_t> focused;
  // The focus must be looked up before setTypeButtons, because old refers to the header's own list
  // and would then hold the new menus. The focus returns to the same position if that menu still
  // exists and the window is key.
  for (size_t i = 0; window && i < old.size(); ++i) {
    if (window->firstResponder() == old[i].get()) focused = i;
  }
  header_->setTypeButtons(menus);
  if (focused && *focused < menus.size() && window->isKeyWindow())
    window->makeFirstResponder(menus[*focused].get());
}

void TerminalTableWindowView::columnTypeChanged(int64_t column, int index) {
  if (!controller_ || !controller_->preview()) return;
  if (index < 0 || index >= static_cast<int>(kTableColumnTypes.size())) return;
  controller_->setColumnType(kTableColumnTypes[size_t(index)], column);
  // A refused change shows the column's type again.
  update();
}

// Mouse clicks and accessibility presses on a heading both arrive here. They are ignored in the
// preview and while the controller is busy.
void TerminalTableWindowView::didClickColumn(int64_t column) {
  if (!controller_ || controller_->preview() || controller_->busy()) return;
  controller_->sort(column);
}

// Edits the header's columns in place, because going through setColumns would need the widths
// again and force a layout. A redraw is requested just when an indicator changes.
void TerminalTableWindowView::showSortIndicators() {
  const auto sortColumn = controller_ ? controller_->sortColumn() : std::nullopt;
  const bool ascending = controller_ && controller_->ascending();
  const auto& model = controller_ ? controller_->model() : std::nullopt;
  bool changed = false;
  auto& columns = header_->columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    auto& column = columns[i];
    const bool sorted = sortColumn && *sortColumn == static_cast<int64_t>(i);
    const auto indicator = !sorted     ? TerminalTableHeader::Indicator::none
                           : ascending ? TerminalTableHeader::Indicator::up
                                       : TerminalTableHeader::Indicator::down;
    changed = changed || indicator != column.indicator;
    column.indicator = indicator;
    // The label is taken from the model, not from the previous accessibility label, so repeated
    // updates do not pile up endings. A sorted column named size reads "size, sorted descending",
    // and plain "size" once the sort moves elsewhere.
    const std::string label = model && i < model->labels.size() ? model->labels[i] : column.title;
    column.accessibilitySortDirection = !sorted     ? TerminalTableHeader::SortDirection::none
                                        : ascending ? TerminalTableHeader::SortDirection::ascending
                                                    : TerminalTableHeader::SortDirection::descending;
    column.accessibilityLabel =
        sorted ? label + ", sorted " + (ascending ? "ascending" : "descending") : label;
  }
  if (changed) header_->setNeedsDisplay();
}

void TerminalTableWindowView::update() {
  // The setters below can call back through the grid's or controller's hooks and land here again.
  // Such a nested call is dropped, so the body must reach the end, where the flag is cleared; an
  // early return would stop further updates.
  if (updating_) return;
  updating_ = true;
  grid_->dark = dark;
  header_->dark = dark;
  const TerminalTableController* c = controller_.get();
  // Collects what decides whether the columns must be built again. A sort that reorders
  // displayed() changes none of it, so widths and scroll position survive the sort.
  Shape shape;
  if (c && c->model()) {
    shape = {true,
             c->preview(),
             c->model()->labels,
             c->model()->records.size(),
             c->model()->format,
             c->model()->headers};
  } else {
    shape.preview = c && c->preview();
  }
  const bool rebuilt = shape != shape_;
  if (rebuilt) {
    shape_ = shape;
    rebuildColumns();
  }
  const std::vector<int64_t> rows = c ? c->displayed() : std::vector<int64_t>{};
  // Row numbers alone cannot reveal new data: two different tables of three records can both list
  // 0, 1, 2. A rebuild therefore resets the rows even when the numbers match.
  if (rebuilt || rows != shownRows_) {
    shownRows_ = rows;
    grid_->setRectangle(c ? c->rectangle() : std::nullopt);
    grid_->setNumberOfRows(static_cast<int64_t>(rows.size()));
    if (rebuilt) grid_->scrollToPoint({0, 0});
  } else if (c && c->rectangle() != grid_->rectangle()) {
    grid_->setRectangle(c->rectangle());
  }
  // A type change keeps the rows but gives the cells a new model.
  const std::vector<TableColumnType> types =
      c && c->model() ? c->model()->columnTypes : std::vector<TableColumnType>{};
  if (types != shownTypes_) {
    shownTypes_ = types;
    // After a rebuild the grid has already been given new widths and rows, so this reload serves a
    // change of type alone.
    if (!rebuilt) grid_->reloadData();
  }
  refreshColumnTypes();
  showSortIndicators();

  const TerminalTableControls controls = c ? c->controls() : TerminalTableControls{};
  formatLabel_->setHidden(controls.parsingRowHidden);
  format_->setHidden(controls.parsingRowHidden);
  format_->setEnabled(controls.formatEnabled);
  if (c) {
    std::vector<std::string> formats = format_->titles();
    formats[0] = c->automaticTitle();
    // Entry 0 is renamed by setting all the titles again, so the selection is saved first and
    // restored afterwards.
    const int selected = format_->selectedIndex();
    format_->setTitles(formats);
    format_->setSelectedIndex(selected);
  }
  gapLabel_->setHidden(controls.parsingRowHidden || controls.gapHidden);
  gap_->setHidden(controls.parsingRowHidden || controls.gapHidden);
  gap_->setEnabled(controls.gapEnabled);
  headers_->setEnabled(controls.headersEnabled);
  headers_->setOn(c && c->headersChecked());
  open_->setHidden(controls.openHidden);
  open_->setEnabled(controls.openEnabled);
  cancel_->setHidden(controls.cancelHidden);
  formatButton_->setHidden(controls.formatButtonHidden);
  formatButton_->setEnabled(controls.formatButtonEnabled);
  copy_->setHidden(controls.copyHidden);
  copy_->setEnabled(controls.copyEnabled);
  export_->setHidden(controls.exportHidden);
  export_->setEnabled(controls.exportEnabled);
  grid_->setInteractive(controls.gridInteractive);
  status_->setText(c ? c->status() : "Reading selection\u2026");
  // What a sort or a type change did, read by a screen reader too.
  status_->accessibilityLabel = status_->text();
  setNeedsLayout();
  // Moves the focus to the grid when a table first appears outside the preview, so the copy and
  // select chords, which need a focused grid, work at once. Later updates of the same table leave
  // the focus alone.
  if (rebuilt && c && c->model() && !c->preview() && window()) window()->makeFirstResponder(grid_.get());
  updating_ = false;
}

// Works downwards with y as the next free position. A hidden parsing row takes no height, so the
// rows below move up.
void TerminalTableWindowView::layout() {
  const double width = std::max(0.0, bounds().size.width - 2 * kInset);
  double y = kInset;
  if (!format_->isHidden()) {
    formatLabel_->sizeToFit();
    gapLabel_->sizeToFit();
    placeRow({{formatLabel_.get(), std::ceil(formatLabel_->frame().size.width)},
              {format_.get(), 170},
              {gapLabel_.get(), std::ceil(gapLabel_->frame().size.width)},
              {gap_.get(), 110}},
             kInset, y, kTableRowHeight);
    // Labels sit on the controls' middle line.
    for (SidebarLabel* text : {formatLabel_.get(), gapLabel_.get()}) {
      const double height = std::ceil(text->lineHeight());
      text->setFrame(
          {{text->frame().minX(), y + (kTableRowHeight - height) / 2}, {text->frame().size.width, height}});
    }
    y += kTableRowHeight + kSpacing;
  }
  placeRow({{formatButton_.get(), buttonWidth(*formatButton_)}, {headers_.get(), buttonWidth(*headers_)}},
           kInset, y, kTableRowHeight);
  // The rest of the row sits at its trailing edge.
  double trailing = 0;
  std::vector<std::pair<platform::View*, double>> right;
  for (platform::Button* button : {open_.get(), cancel_.get(), copy_.get(), export_.get()}) {
    if (button->isHidden()) continue;
    right.emplace_back(button, buttonWidth(*button));
    // Spacing is counted between buttons and not before the first. Widths 60 and 90 give 160, so
    // in a row 500 wide they start 340 points after the inset.
    trailing += buttonWidth(*button) + (trailing > 0 ? kControlSpacing : 0);
  }
  placeRow(right, kInset + width - trailing, y, kTableRowHeight);
  y += kTableRowHeight + kSpacing;
  // The height depends on how the text wraps at this width, so a longer status pushes the header
  // and grid down.
  const double statusHeight = std::ceil(status_->cellHeight(width));
  status_->setFrame({{kInset, y}, {width, statusHeight}});
  y += statusHeight + kSpacing;
  const double headerHeight = controller_ && controller_->preview() ? TerminalTableHeader::kPreviewHeight
                                                                    : TerminalTableHeader::kTableHeight;
  header_->setFrame({{kInset, y}, {width, headerHeight}});
  y += headerHeight;
  // The grid takes what is left above the bottom inset, and zero when the rows above have used up
  // the height.
  grid_->setFrame({{kInset, y}, {width, std::max(0.0, bounds().size.height - kInset - y)}});
  grid_->resizeSubviewsWithOldSize(grid_->frame().size);
  // The header takes the grid's offset again in case the new size moved it; setScrollX does
  // nothing when the value is unchanged.
  header_->setScrollX(grid_->bounds().minX());
}

}  // namespace orvane
