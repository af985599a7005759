// One table viewer: a copy of the selected output, analysed into a table
// on a background queue, shown whole (table mode) or as its first 20 rows
// with the parsing choices (preview mode), sorted and typed by column,
// copied by rectangle and exported as CSV. This is the viewer's state and
// behaviour; the window's widgets read it and call it. Every job result
// carries the generation it started in and is dropped once a newer job or
// the window's closing has moved the generation on. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/output/TableSelection.h"
#include "OrvaneApp/output/TabularData.h"
#include "OrvaneApp/output/ViewerCoordinator.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

// What each control shows: hidden or not, enabled or not.
struct TerminalTableControls {
  bool parsingRowHidden = true;
  bool formatEnabled = false;
  bool gapHidden = true;
  bool gapEnabled = false;
  bool headersEnabled = false;
  bool openHidden = true;
  bool openEnabled = false;
  bool cancelHidden = true;
  bool formatButtonHidden = false;
  bool formatButtonEnabled = false;
  bool copyHidden = false;
  bool copyEnabled = false;
  bool exportHidden = false;
  bool exportEnabled = false;
  bool gridInteractive = false;
  bool typeMenusEnabled = false;
  friend bool operator==(const TerminalTableControls&, const TerminalTableControls&) = default;
};

class TerminalTableController : public SnapshotViewer,
                                public std::enable_shared_from_this<TerminalTableController> {
 public:
  static constexpr size_t kPreviewRows = 20;

  using Destination = std::optional<std::filesystem::path>;
  using ChooseDestination = std::function<std::function<void()>(std::function<void(Destination)>)>;
  using ReportError = std::function<void(const std::string&)>;

  struct Hooks {
    ChooseDestination chooseDestination;  // asks for a ".csv" destination
    ReportError reportError;              // "Could not export table" with the sentence
    std::function<void(std::string)> copyText;
    std::function<void()> changed;      // state the window shows changed
    std::function<void()> show;         // the window shows
    std::function<void()> closeWindow;  // the window closes (calls windowWillClose)
  };

  // Starts reading the table at once.
  static std::shared_ptr<TerminalTableController> make(std::string bytes, Hooks hooks);

  // State the window shows.
  const std::optional<TabularData>& model() const { return model_; }
  const std::vector<int64_t>& displayed() const { return displayed_; }
  bool preview() const { return preview_; }
  bool busy() const { return busy_; }
  bool closed() const { return closed_; }
  bool hasSnapshot() const { return snapshot_.has_value(); }
  const TableOptions& options() const { return options_; }
  std::optional<int64_t> sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }
  bool exporting() const { return saveID_.has_value(); }
  const std::string& status() const { return status_; }
  // The format menu's first item: "Auto", or "Auto (CSV)" after a success.
  const std::string& automaticTitle() const { return automaticTitle_; }
  bool headersChecked() const { return headersChecked_; }
  TerminalTableControls controls() const;
  const std::optional<TableSelection>& rectangle() const { return rectangle_; }
  void setRectangle(std::optional<TableSelection> rectangle);
  // The grid's cell text and the header's type menu items.
  std::string cellText(int64_t row, int64_t column) const;
  std::vector<std::string> typeMenuTitles(int64_t column) const;

  // Actions of the window's controls.
  void optionsChanged(size_t formatIndex, size_t gapIndex, std::optional<bool> headersClicked);
  void showFormat();
  void openTable();
  void cancel();
  void copy();
  void exportCSV();
  void setColumnType(TableColumnType type, int64_t column);
  void sort(int64_t column);
  void windowWillClose();

  // SnapshotViewer.
  void showWindow() override;
  void close() override;

  static std::string displayText(std::string_view text);
  static std::string invalidTypeMessage(const TabularData& table);

 private:
  TerminalTableController(std::string bytes, Hooks hooks);
  template <class T>
  void run(std::function<TableResult<T>(const TableWork&)> body,
           std::function<void(TerminalTableController&, TableResult<T>)> completion);
  void analyze();
  void rebuildGrid(bool keepStatus);
  std::string summary() const;
  void save(std::string bytes);
  void notify() const;

  Hooks hooks_;
  std::optional<std::string> snapshot_;
  std::optional<TabularData> model_;
  std::vector<int64_t> displayed_;
  bool preview_ = false;
  bool busy_ = false;
  bool closed_ = false;
  int64_t generation_ = 0;
  std::shared_ptr<TableWork> work_;
  std::function<void()> cancelSave_;
  std::optional<uint64_t> saveID_;
  uint64_t nextSave_ = 1;
  TableOptions options_;
  std::optional<int64_t> sortColumn_;
  bool ascending_ = true;
  std::string status_ = "Reading selection\u2026";
  std::string automaticTitle_ = "Auto";
  bool headersChecked_ = false;
  std::optional<TableSelection> rectangle_;
};

// The table viewers: at most eight at a time.
class TerminalTableCoordinator : public ViewerCoordinator<TerminalTableController> {
 public:
  static constexpr int64_t kMaximumViewers = 8;
  TerminalTableCoordinator() : ViewerCoordinator(kMaximumViewers) {}
  // The refusal at the limit, or the size check's failure; else a viewer.
  TableResult<std::shared_ptr<TerminalTableController>> show(std::string bytes,
                                                             TerminalTableController::Hooks hooks);
};

}  // namespace orvane
