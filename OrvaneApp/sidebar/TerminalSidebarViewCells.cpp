// The list's rows as the sidebar draws them: a terminal cell per pane row
// and a workspace header cell per header row, filled from the row's item.
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/sidebar/TerminalCellView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/sidebar/WorkspaceHeaderCell.h"

namespace orvane {

namespace {

// Holds no state of its own: what a cell shows is passed in as a configuration, and row kinds are
// told apart by the concrete view class. The reference casts in `configure`, `updateAges` and
// `setActiveTerminal` throw `std::bad_cast` for a cell of the other kind, so a caller has to match
// the cell to the row first, as `isTerminalCell` and `isHeaderCell` allow.
class StandardCells : public TerminalSidebarCells {
 public:
  std::shared_ptr<platform::View> makeTerminalCell() override { return std::make_shared<TerminalCellView>(); }
  bool isTerminalCell(const platform::View& view) const override {
    return dynamic_cast<const TerminalCellView*>(&view) != nullptr;
  }
  void configure(platform::View& view, const TerminalSidebarCellConfiguration& c) override {
    auto& cell = dynamic_cast<TerminalCellView&>(view);
    const TerminalSidebarContent& content = c.content;
    const SidebarColor secondary = TerminalSidebarView::secondaryColor(c.dark);
    cell.leadingInset = c.leadingInset;
    cell.sidebarCard = c.sidebarCard;
    cell.setActiveTerminal(c.isActiveTerminal);
    // Cleared before the test below, so a cell that showed a preview and is now configured for a
    // terminal row does not keep the old preview state.
    cell.preview.reset();
    if (const auto& p = content.preview)
      cell.preview = TerminalCellView::Preview{p->loading, p->failure, p->errors, p->icon};
    cell.onToggleActivity = c.onToggleActivity;
    cell.onActivate = c.onActivate;
    cell.onTrackCompletion = c.onTrackCompletion;
    cell.onToggleTasks = c.onToggleTasks;
    cell.onDismissLine = c.onDismissLine;
    cell.onCancelLine = c.onCancelLine;
    cell.canCancelLine = c.canCancelLine;
    cell.compact = TerminalCellView::Compact{content.name, content.program, content.detail};
    cell.hasDetailLine = content.hasDetailLine();
    cell.setQuietIcon(content.isPlainShell);
    // `PaneIcon::tint` takes plain numbers, so the secondary colour is resolved for the current
    // appearance first, and its alpha is left out. When no tint comes back, the cell gets an empty
    // optional rather than a default colour.
    const SidebarColor::RGBA s = secondary.resolved(c.dark);
    std::optional<SidebarColor> tint;
    if (auto t = PaneIcon::tint(c.icon, c.dark, {s[0], s[1], s[2]}, std::nullopt))
      tint = SidebarColor::rgba((*t)[0], (*t)[1], (*t)[2]);
    // Runs after the fields above are assigned, so whatever it reads from the cell belongs to this
    // row and not to the one shown before.
    cell.configure(content.title, content.subtitle, content.alias, c.icon.image(c.dark), tint,
                   SidebarColor::labelColor(), secondary, content.progress, content.lines, content.ages,
                   content.folded, content.failure, content.running, content.commandProgress);
  }
  void updateAges(platform::View& view, const std::vector<std::string>& ages) override {
    dynamic_cast<TerminalCellView&>(view).updateAges(ages);
  }
  void setActiveTerminal(platform::View& view, bool active) override {
    dynamic_cast<TerminalCellView&>(view).setActiveTerminal(active);
  }
  std::shared_ptr<platform::View> makeHeaderCell() override {
    return std::make_shared<WorkspaceHeaderCell>();
  }
  bool isHeaderCell(const platform::View& view) const override {
    return dynamic_cast<const WorkspaceHeaderCell*>(&view) != nullptr;
  }
  void configure(platform::View& view, const TerminalSidebarHeaderConfiguration& c) override {
    auto& cell = dynamic_cast<WorkspaceHeaderCell&>(view);
    const SidebarColor secondary = TerminalSidebarView::secondaryColor(c.dark);
    cell.configure(c.title, SidebarColor::labelColor(), secondary, c.active, c.collapsed, c.count, c.status,
                   std::nullopt);
    cell.configureIcons(c.icons, int(JobsSidebarSettings::workspaceIconLimit), c.dark, secondary);
    cell.onToggle = c.onToggle;
    cell.onStatus = c.onStatus;
  }
  // A null `lines` is measured as an empty list, which gives a folded row its height without job
  // lines. The conditional yields a temporary vector in both cases, so a non-null list is copied
  // on each call; the temporary lives until `height` returns.
  double terminalRowHeight(bool progress, const std::vector<StatusLine>* lines, double width,
                           bool detail) const override {
    return TerminalCellView::height(progress, lines ? *lines : std::vector<StatusLine>{}, width, detail,
                                    true);
  }
};

}  // namespace

// Each call makes a new factory. As the factory has no fields, lists with separate factories
// behave the same as lists sharing one.
std::shared_ptr<TerminalSidebarCells> TerminalSidebarView::standardCells() {
  return std::make_shared<StandardCells>();
}

}  // namespace orvane
