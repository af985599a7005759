// The table of the activity card: one job row per entry, top to bottom,
// each a row view holding one reused job cell. The jobs sidebar is its
// data source and hears its clicks; rows are never selected.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "OrvaneApp/activity/JobCellView.h"
#include "OrvaneApp/sidebar/SidebarRowView.h"
#include "platform/appkit/View.h"

namespace orvane {

class ActivityTableView : public platform::View {
 public:
  static constexpr std::string_view accessibilityLabel = "Activity reported by terminals";

  struct DataSource {
    std::function<int()> numberOfRows;
    std::function<double(int row, double width)> heightOfRow;
    std::function<double(int row)> headingHeightOfRow;
    std::function<void(JobCellView& cell, int row)> configure;
  };

  bool isFlipped() const override { return true; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::list, .label = std::string(accessibilityLabel)};
  }

  DataSource dataSource;
  // A click on a row, with its index.
  std::function<void(int row)> onClick;

  int numberOfRows() const { return int(rows_.size()); }
  // Remakes every row, reusing the cells it had.
  void reloadData();
  // Configures the rows' cells again in place.
  void reconfigureRows(const std::set<int>& rows);
  // Measures the rows again, all of them or the ones given.
  void noteHeightOfRowsChanged();
  void noteHeightOfRowsChanged(const std::set<int>& rows);
  // The height the first rows take, all of them when count exceeds them.
  double heightOfRows(size_t count) const;
  platform::Rect rectOfRow(int row) const;
  int rowAt(platform::Point point) const;
  std::vector<int> rowsInRect(platform::Rect rect) const;
  std::shared_ptr<JobCellView> cellView(int row) const;
  std::shared_ptr<SidebarRowView> rowView(int row) const;
  int clickedRow() const { return clickedRow_; }
  // The row the keyboard stands on while the list holds the keys, drawn
  // as selected; -1 for none. Rows are otherwise never selected. A row
  // out of range is taken as the nearest one.
  int keyRow() const { return keyRow_; }
  void setKeyRow(int row);
  double rowsHeight() const { return heightOfRows(rows_.size()); }

  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void layout() override;
  platform::Size sizeThatFits(platform::Size proposal) const override { return {proposal.width, rowsHeight()}; }

 private:
  struct Row {
    double height = 0;
    std::shared_ptr<SidebarRowView> rowView;
    std::shared_ptr<JobCellView> cell;
  };
  void measure();

  std::vector<Row> rows_;
  void showKeyRow();

  int clickedRow_ = -1;
  int pressedRow_ = -1;
  int keyRow_ = -1;
};

}  // namespace orvane
