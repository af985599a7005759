// The go-to switcher: a floating panel over a terminal window in which the
// user types to find a pane, a workspace, a command or text shown in the
// panes, looks at a preview of the selected row and opens it. The
// controller keeps the rows it searches and the targets they open (weakly),
// rebuilds its list on every edit and on the text search's progress,
// handles the keys, runs what was chosen through its host, and gives the
// focus back to the pane it was opened from. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/goto/AllTerminalsSearchModel.h"
#include "OrvaneApp/goto/GoToCell.h"
#include "OrvaneApp/goto/GoToContentView.h"
#include "OrvaneApp/goto/GoToHost.h"
#include "OrvaneApp/goto/GoToItem.h"
#include "OrvaneApp/goto/GoToLabelCell.h"
#include "OrvaneApp/goto/GoToListView.h"
#include "OrvaneApp/goto/GoToPanel.h"
#include "OrvaneApp/goto/GoToPreview.h"
#include "OrvaneApp/goto/GoToScopeBar.h"
#include "OrvaneApp/goto/GoToTarget.h"
#include "OrvaneApp/ui/GoToPaneFrame.h"
#include "platform/appkit/ScrollView.h"

namespace orvane {

class TerminalWindow;
class WorkspaceCanvas;

class GoToController : public std::enable_shared_from_this<GoToController> {
 public:
  struct Row {
    enum class Kind { header, item, more };
    Kind kind = Kind::item;
    std::string title;   // a header's title, a note's text
    std::string detail;  // a header's "4 of 9"
    GoToItem item;
    friend bool operator==(const Row&, const Row&) = default;
  };

  static constexpr double previewMinimumWidth = 640;
  static constexpr size_t unscopedTextMinimum = 3;
  static constexpr size_t unscopedTextLimit = 6;
  static constexpr double chrome = GoToScopeBar::height + 48 + 8 + 8 + 7 + 14 + 8;
  static constexpr double kListFloor = 64;
  static constexpr double kPreviewListFloor = 240;
  static constexpr double kListCeiling = 420;
  // Shortcut actions that open the switcher itself.
  static constexpr const char* kGoToAction = "window-go-to";
  static constexpr const char* kCommandPaletteAction = "window-command-palette";
  static constexpr const char* kFindAllAction = "window-find-all";
  // The chord of a row's other action (and, with a digit, of a section's
  // first row): Command, which is Ctrl+Shift here.
  static constexpr const char* kAlternateChord = "Ctrl+Shift+\u21a9";

  struct Setup {
    std::weak_ptr<GoToHost> app;
    std::shared_ptr<TerminalWindow> origin;
    std::shared_ptr<platform::View> pane;
    std::vector<GoToItem> entries;  // panes, workspaces and commands
    std::map<std::string, GoToTarget> targets;
    std::vector<GoToItem> recent;
    GoToScope scope = GoToScope::all;
    std::shared_ptr<AllTerminalsSearchModel> textSearch;
    std::string query;
  };
  static std::shared_ptr<GoToController> make(Setup setup);
  ~GoToController();

  // Presenting and dismissing.
  void present();
  void focusSearch();
  void focusSearch(GoToScope scope, const std::string& query);
  void dismiss(bool restoringFocus);
  void refreshChromeColor();
  // What the notifications of windows and the application report while
  // the switcher is presented.
  void externalFocus(const platform::Window* window);
  void deactivated();
  void closingWindow(const platform::Window* window);
  bool windowShouldClose();
  void windowDidResize() { updatePreviewPlacement(); }
  void setDetailsShown(bool shown);
  // Gives the focus back to the pane the switcher was opened from.
  bool restoreOrigin();
  bool originIsValid() const;

  // Rows, text search and status line.
  void controlTextDidChange();
  void filter();
  void scheduleReload();
  void reload(bool keepingSelection);
  GoToItem textItem(const AllTerminalsSearchModel::Row& row, const AllTerminalsSearchModel::Group& group);
  std::string statusText() const;
  std::string hints() const;

  // Keys, selection and execution.
  bool handle(std::string_view command, GoToSearchField* editor);
  bool control(std::string_view command, GoToSearchField& editor);
  bool panelShortcut(const platform::KeyEvent& event);
  void select(std::optional<size_t> index);
  void selectionChanged();
  void execute(bool alternate);
  bool canMoveToNewWindow(const GoToItem& item) const;
  void sourceWillClose(const std::shared_ptr<void>& source);

  // The table: its rows, their heights, which can be selected, and the
  // icons each item row shows.
  static double rowHeight(const Row& row);
  bool shouldSelectRow(size_t index) const { return index < rowItems_.size() && rowItems_[index].enabled; }
  struct RowIcons {
    std::optional<PaneIcon> icon;
    std::vector<PaneIcon> inside;
  };
  RowIcons icons(const GoToItem& item) const;
  // The view that draws a row: a label cell for headers and notes, an
  // item cell configured with the query and the row's icons.
  std::shared_ptr<platform::View> cellView(size_t index) const;

  // State for other code.
  const std::vector<GoToItem>& entries() const { return entries_; }
  const std::vector<GoToItem>& recent() const { return recent_; }
  GoToScope scope() const { return scope_; }
  void setScope(GoToScope scope) { scope_ = scope; }
  std::vector<GoToScope> scopes() const;
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<GoToItem>& rowItems() const { return rowItems_; }
  const std::vector<GoToItem>& results() const { return results_; }
  const std::map<std::string, std::string>& textPanes() const { return textPanes_; }
  bool isPresented() const { return isPresented_; }
  bool detailsRequested() const { return detailsRequested_; }
  bool isPreviewShown() const { return !preview_->isHidden(); }
  std::optional<size_t> selectedRow() const { return selectedRow_; }
  const GoToItem* selectedEntry() const;
  bool hasTarget(const std::string& id) const { return targets_.contains(id); }
  GoToPanel& panel() const { return *panel_; }
  GoToSearchField& search() const { return *search_; }
  GoToScopeBar& scopeBar() const { return *scopeBar_; }
  GoToScopeToken& scopeToken() const { return *scopeToken_; }
  GoToPreview& preview() const { return *preview_; }
  GoToContentView& content() const { return *content_; }
  GoToListView& list() const { return *list_; }
  platform::ScrollView& listScroll() const { return *scroll_; }
  const std::string& status() const { return status_; }
  const std::string& tableAccessibilityLabel() const { return list_->accessibilityLabel; }
  bool magnifierHidden() const { return magnifierHidden_; }
  bool listEndsBesidePreview() const { return listToPreview_; }
  const std::optional<WindowRGB>& chromeFill() const { return chromeFill_; }
  const std::shared_ptr<AllTerminalsSearchModel>& textSearch() const { return textSearch_; }

 private:
  explicit GoToController(Setup& setup);
  void build(const std::string& query);
  void fitHeight();
  void place();
  void updatePreviewPlacement();
  // Keeps a selected row, and the section title just above it, in sight:
  // now, and again once the panel has its final height.
  void reveal(std::optional<size_t> row);
  void applyReveal();
  void stopPresenting();
  void catchEarlyKeys();
  void stopCatchingKeys();
  std::string trimmedQuery() const;
  void appendTextRows(std::vector<Row>& rows);
  void appendAllScopeText(std::vector<Row>& rows);
  void executePlace(const GoToItem& item, bool alternate);
  void executeCommand(const GoToItem& item, bool alternate);
  void executeText(const GoToItem& item, bool alternate);
  bool keyWindowIsPanel() const;
  std::shared_ptr<void> targetObject(const std::string& id) const;
  std::optional<std::string> liveTextPane(const AllTerminalsSearchModel::Row& row) const;

  std::weak_ptr<GoToHost> app_;
  std::weak_ptr<TerminalWindow> origin_;
  std::weak_ptr<platform::View> pane_;
  std::weak_ptr<WorkspaceCanvas> canvas_;
  std::weak_ptr<platform::View> responder_;
  std::vector<GoToItem> entries_;
  std::map<std::string, GoToWeakTarget> targets_;
  std::map<std::string, GoToItem> paneItems_;
  std::map<const platform::View*, std::string> paneIDs_;
  std::map<std::string, std::string> textPanes_;
  GoToScope scope_ = GoToScope::all;
  std::vector<Row> rows_;
  std::vector<GoToItem> rowItems_;
  std::vector<GoToItem> results_;
  bool isPresented_ = false;
  uint64_t keyMonitor_ = 0;
  bool catchingKey_ = false;
  std::optional<size_t> selectedRow_;
  std::unique_ptr<GoToPanel> panel_;
  std::shared_ptr<GoToSearchField> search_;
  std::shared_ptr<GoToScopeBar> scopeBar_;
  std::shared_ptr<GoToScopeToken> scopeToken_;
  std::shared_ptr<GoToPreview> preview_;
  std::shared_ptr<GoToContentView> content_;
  std::shared_ptr<GoToListView> list_;
  std::shared_ptr<platform::ScrollView> scroll_;
  std::optional<size_t> pendingReveal_;
  std::shared_ptr<GoToPaneFrame> listFrame_;
  std::shared_ptr<GoToPaneFrame> previewFrame_;
  std::shared_ptr<platform::View> magnifier_;
  std::shared_ptr<GoToLabel> statusLabel_;
  void showRows();
  std::string status_;
  bool magnifierHidden_ = false;
  bool listToPreview_ = false;
  std::optional<WindowRGB> chromeFill_;
  std::vector<GoToItem> recent_;
  std::shared_ptr<AllTerminalsSearchModel> textSearch_;
  bool detailsRequested_ = false;
  bool reloadScheduled_ = false;
  WindowColor setupBackground_;
};

}  // namespace orvane
