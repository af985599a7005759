// The table viewer window's content: the parsing row (format, minimum
// gap), the button row, the status line, and the grid under its header.
// It shows the controller's state after every change and turns the
// controls' actions into the controller's; in the preview mode it builds
// the header's column type menus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/output/TerminalTableController.h"
#include "OrvaneApp/output/TerminalTableGrid.h"
#include "OrvaneApp/output/TerminalTableHeader.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/View.h"

namespace orvane {

class TerminalTableWindowView : public platform::View {
 public:
  static constexpr platform::Size kContentSize{900, 560};
  static constexpr platform::Size kMinimumSize{680, 400};
  static constexpr double kInset = 16;
  static constexpr double kSpacing = 12;
  static constexpr size_t kMeasuredRecords = 40;

  TerminalTableWindowView();
  bool isFlipped() const override { return true; }

  // The controller's hooks with the view's own change handler in front.
  TerminalTableController::Hooks hooks(TerminalTableController::Hooks base);
  void setController(std::shared_ptr<TerminalTableController> controller);
  const std::shared_ptr<TerminalTableController>& controller() const { return controller_; }

  // Shows the controller's state.
  void update();
  void refreshColumnTypes();
  void columnTypeChanged(int64_t column, int index);
  void didClickColumn(int64_t column);
  // The grid's Copy and Select All are enabled.
  bool validate(TerminalTableGrid::Action action) const { return grid_->validateUserInterfaceItem(action); }

  TerminalTableGrid& grid() const { return *grid_; }
  TerminalTableHeader& header() const { return *header_; }
  platform::PopUpButton& formatPopUp() const { return *format_; }
  platform::PopUpButton& gapPopUp() const { return *gap_; }
  platform::CheckBox& headersCheckbox() const { return *headers_; }
  platform::Button& openButton() const { return *open_; }
  platform::Button& formatButton() const { return *formatButton_; }
  platform::Button& cancelButton() const { return *cancel_; }
  platform::Button& copyButton() const { return *copy_; }
  platform::Button& exportButton() const { return *export_; }
  SidebarLabel& status() const { return *status_; }
  SidebarLabel& gapLabel() const { return *gapLabel_; }

  static constexpr std::string_view kGridLabel = "Selected output table";
  static constexpr std::string_view kGridHelp =
      "Select cells with arrows or drag. Hold Shift to extend, Ctrl+Shift+A for all cells, Ctrl+Shift+C to copy.";

  // A column's width for its label and first values, in 140 … 340 points.
  static double columnWidth(const TabularData& model, size_t column);

  bool dark = false;
  void layout() override;

 private:
  struct Shape {
    bool hasModel = false;
    bool preview = false;
    std::vector<std::string> labels;
    size_t records = 0;
    TableFormat format = TableFormat::automatic;
    bool headers = false;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  void rebuildColumns();
  void showSortIndicators();
  void configure(TerminalTableCell& cell, int64_t row, int64_t column) const;

  std::shared_ptr<TerminalTableController> controller_;
  std::shared_ptr<TerminalTableGrid> grid_;
  std::shared_ptr<TerminalTableHeader> header_;
  std::shared_ptr<SidebarLabel> formatLabel_, gapLabel_, status_;
  std::shared_ptr<platform::PopUpButton> format_, gap_;
  std::shared_ptr<platform::CheckBox> headers_;
  std::shared_ptr<platform::Button> open_, formatButton_, cancel_, copy_, export_;
  Shape shape_;
  bool updating_ = false;
  std::vector<int64_t> shownRows_;
  std::vector<TableColumnType> shownTypes_;
};

}  // namespace orvane
