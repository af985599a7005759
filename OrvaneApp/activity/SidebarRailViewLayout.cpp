// The rail's buttons: carets and pane buttons made from the workspace
// records, their layout top to bottom within the limit the count button
// leaves, and the count button itself.
#include <cmath>

#include "OrvaneApp/activity/RailCaretButton.h"
#include "OrvaneApp/activity/RailCountButton.h"
#include "OrvaneApp/activity/RailPaneButton.h"
#include "OrvaneApp/activity/RailPaneLabel.h"
#include "OrvaneApp/activity/RailPaneStrip.h"
#include "OrvaneApp/activity/SidebarRailView.h"
#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/jobs/WorkspaceSidebarStatus.h"
#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// Compares what configureCaret and setPaneButtons read from a record, so setWorkspaces can leave
// an unchanged caret as it is. A field they start to read has to be added here too, or a change in
// it would not reach the caret.
bool sameLook(const SidebarRailView::Workspace& a, const SidebarRailView::Workspace& b) {
  return a.title == b.title && a.status == b.status && a.panes == b.panes && a.expanded == b.expanded;
}

// The words of a workspace's status, as its header row says them.
std::string statusText(const ActivitySidebarStatus& status) {
  WorkspaceSidebarStatus words{status.hasNotification,
                               status.needsInput,
                               status.hasError,
                               status.working,
                               status.running,
                               status.done,
                               {}};
  // The cast carries the number over, so both State enums must give the same state the same value.
  for (const auto& p : status.progress) {
    words.progress.push_back({static_cast<StatusProgress::State>(p.state), p.percent});
  }
  return words.text();
}

}  // namespace

// No callback is bound here: weak_from_this() is empty until a shared_ptr owns the rail.
// setActivity binds the count button's action and unhides the button once there is something to
// count.
SidebarRailView::SidebarRailView(platform::Rect frame)
    : View(frame),
      count_(std::make_shared<RailCountButton>()),
      strip_(std::make_shared<RailPaneStrip>()),
      paneLabel_(std::make_shared<RailPaneLabel>()) {
  count_->setHidden(true);
  addSubview(count_);
}

SidebarRailView::~SidebarRailView() = default;

// Callbacks hold the rail weakly and come through here; null means it is gone. The cast is
// unchecked, so the weak pointer must come from a SidebarRailView. The returned pointer keeps the
// rail alive while the callback runs.
std::shared_ptr<SidebarRailView> SidebarRailView::from(const Weak& weak) {
  return std::static_pointer_cast<SidebarRailView>(weak.lock());
}

void SidebarRailView::setTop(double top) {
  if (top == top_) return;
  top_ = top;
  setNeedsLayout();
}

// With no value, layout puts the count button's lower edge bottomMargin above the rail's own end.
void SidebarRailView::setBottom(std::optional<double> bottom) {
  if (bottom == bottom_) return;
  bottom_ = bottom;
  setNeedsLayout();
}

void SidebarRailView::setBottomReserve(double reserve) {
  if (reserve == bottomReserve_) return;
  bottomReserve_ = reserve;
  setNeedsLayout();
}

// The look is handed to pane buttons by set(), so each group is set again. An open strip is shown
// once more at its index, which repaints it without closing it.
void SidebarRailView::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  for (int i = 0; i < static_cast<int>(groups_.size()); ++i) setPaneButtons(i);
  if (stripIndex_) showStrip(*stripIndex_);
}

// Carets and groups are matched to records by position: index i is the same workspace in
// workspaces_, carets_ and groups_. Surplus ones go from the back, so removing a record in the
// middle reconfigures those that move up, unless they look the same as what stood there.
void SidebarRailView::setWorkspaces(std::vector<Workspace> workspaces, int selected) {
  if (workspaces == workspaces_ && selected == selected_) return;
  std::vector<Workspace> old = std::exchange(workspaces_, std::move(workspaces));
  selected_ = selected;
  const size_t n = workspaces_.size();
  while (carets_.size() > n) {
    carets_.back()->removeFromSuperview();
    carets_.pop_back();
  }
  while (groups_.size() > n) {
    for (const auto& button : groups_.back()) button->removeFromSuperview();
    groups_.pop_back();
  }
  while (carets_.size() < n) {
    auto caret = std::make_shared<RailCaretButton>();
    std::weak_ptr<RailCaretButton> weakCaret = caret;
    // The caret stores this action, so a shared_ptr to itself would be a cycle that keeps it alive
    // for good. The index is read from tag at click time.
    caret->action = [weak = weak_from_this(), weakCaret] {
      auto rail = from(weak);
      auto c = weakCaret.lock();
      if (rail && c && rail->onSelect) rail->onSelect(c->tag);
    };
    carets_.push_back(caret);
    addSubview(caret);
    groups_.emplace_back();
  }
  for (size_t i = 0; i < n; ++i) {
    RailCaretButton& c = *carets_[i];
    const Workspace& w = workspaces_[i];
    // Selection is not part of sameLook, so it is applied to each caret before unchanged ones are
    // skipped.
    const bool isSelected = static_cast<int>(i) == selected_;
    c.tag = static_cast<int>(i);
    c.setActive(isSelected);
    c.accessibilityValue =
        std::string(isSelected ? "selected, " : "") + (w.expanded ? "expanded" : "collapsed");
    if (i < old.size() && sameLook(old[i], w)) continue;
    configureCaret(static_cast<int>(i));
  }
  setNeedsLayout();
  if (!stripIndex_) return;
  // Copied, because closeStrip clears stripIndex_.
  const int k = *stripIndex_;
  // Layout runs now instead of later because the test below needs the new hidden flags and the new
  // unfolded_ set. The strip stays open when its index still has a visible, folded caret, and then
  // takes the record now at that index.
  layout();
  if (k < static_cast<int>(n) && !carets_[k]->isHidden() && !unfolded_.contains(k)) {
    showStrip(k);
  } else {
    closeStrip();
  }
}

// Can be run again on the same caret: the callbacks are replaced and the custom actions are
// cleared before they are rebuilt. The callbacks capture i, which holds because a caret keeps its
// position in carets_ for life.
void SidebarRailView::configureCaret(int i) {
  RailCaretButton& c = *carets_[i];
  const Workspace& w = workspaces_[i];
  c.setWorkspace(w);
  c.accessibilityLabel = w.title;
  const std::string help = statusText(w.status);
  c.accessibilityHelp = help.empty() ? std::nullopt : std::optional(help);
  auto weak = weak_from_this();
  c.onHover = [weak, i](bool inside) {
    if (auto rail = from(weak)) rail->caretHovered(i, inside);
  };
  c.onPress = [weak] {
    if (auto rail = from(weak)) rail->closeStrip();
  };
  c.onOptionClick = [weak, i] {
    auto rail = from(weak);
    if (rail && rail->onExpandAll) rail->onExpandAll(i);
  };
  setPaneButtons(i);
  c.accessibilityCustomActions.clear();
  // Built from the records instead of the buttons, so a collapsed workspace, which has no pane
  // buttons, still offers its panes. The view is held weakly, and the action returns false once
  // the pane or the rail is gone.
  for (const Pane& pane : w.panes) {
    if (pane.view.expired()) continue;
    c.accessibilityCustomActions.push_back({"Go to " + pane.name, [weak, i, view = pane.view] {
                                              auto rail = from(weak);
                                              auto target = view.lock();
                                              if (!rail || !target) return false;
                                              if (rail->onSelectPane) rail->onSelectPane(i, *target);
                                              return true;
                                            }});
  }
}

// Grows or shrinks the group at its end and sets all its buttons again, so buttons that remain
// keep their identity across updates. A collapsed workspace wants none. Whether an expanded one
// has room to show them is left to layout.
void SidebarRailView::setPaneButtons(int i) {
  const Workspace& w = workspaces_[i];
  const size_t wanted = w.expanded ? w.panes.size() : 0;
  auto& group = groups_[i];
  while (group.size() > wanted) {
    group.back()->removeFromSuperview();
    group.pop_back();
  }
  while (group.size() < wanted) {
    auto button = std::make_shared<RailPaneButton>();
    button->owner = this;
    // A new button goes right after its caret or the previous button in the subview order, so a
    // group that grows late does not land behind the groups below it.
    const platform::View* below =
        group.empty() ? static_cast<platform::View*>(carets_[i].get()) : group.back().get();
    addSubview(button, Ordering::above, below);
    group.push_back(std::move(button));
  }
  for (size_t j = 0; j < wanted; ++j) group[j]->set(w.panes[j], dark_);
}

// The selection bars are painted by the rail itself, beside the buttons' frames, which is why
// layout has to ask for a redraw when it moves them.
void SidebarRailView::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  const bool dark = sidebarDrawsDark(*this);
  for (const auto& caret : carets_) railDrawSelectionBar(cr, *caret, caret->showsSelection(), dark);
  for (const auto& group : groups_)
    for (const auto& button : group) railDrawSelectionBar(cr, *button, button->showsSelection(), dark);
}

// Places the count button first, since its top sets the limit, then walks the carets downwards
// with y as the end of the last placed item. With a width of 44, an inset of 10 and a caret of 26,
// x is 8.
void SidebarRailView::layout() {
  const double s = caretSize;
  const double width = bounds().size.width;
  const double height = bounds().size.height;
  const double x = std::round(width - SidebarLayoutMetrics::cardInset - s);
  const platform::Size ideal = count_->idealSize();
  const double edge = bottom_.value_or(height - bottomMargin);
  count_->setFrame({{std::round(x + (s - ideal.width) / 2), edge - ideal.height}, ideal});
  const double countTop = count_->frame().origin.y;
  double limit = 0;
  // A hidden count gives its room to the carets, unless a reserve is set: then they still stop at
  // its would-be top. A shown count ends them the reserve above its top. For a count at 362..388
  // and no reserve, limit is 362 and last is 358.
  if (count_->isHidden()) {
    limit = bottomReserve_ != 0 ? countTop : height;
  } else {
    limit = countTop - bottomReserve_;
  }
  const double last = limit - caretSpacing;

  unfolded_.clear();
  double y = top_;
  double gap = caretSpacing;
  for (size_t i = 0; i < carets_.size(); ++i) {
    const auto& group = groups_[i];
    const double n = static_cast<double>(group.size());
    const double unfoldedY = i == 0 ? y : y + groupSpacing;
    // A group unfolds whole or not at all, and earlier groups take room first. From y 40, ten
    // panes end at 40 + 26 + 10 * 28 = 346 and fit above 358; twelve end at 402 and stay folded. A
    // smaller group further down may still unfold.
    const bool unfolds = !group.empty() && unfoldedY + s + n * (s + paneSpacing) <= last;
    // The first caret has no gap above it. A folded one uses the gap its predecessor left:
    // groupSpacing after an unfolded group, else caretSpacing.
    const double caretY = unfolds ? unfoldedY : (i == 0 ? y : y + gap);
    RailCaretButton& caret = *carets_[i];
    caret.setFrame({{x, caretY}, {s, s}});
    // A caret without room keeps its full size and still advances y, so the carets after it are
    // hidden as well.
    caret.setHidden(caretY + s > last);
    caret.setUnfolded(unfolds);
    y = caretY + s;
    for (const auto& button : group) {
      button->setHidden(!unfolds);
      if (!unfolds) continue;
      button->setFrame({{x, y + paneSpacing}, {s, s}});
      y = button->frame().maxY();
    }
    if (unfolds) unfolded_.insert(static_cast<int>(i));
    gap = unfolds ? groupSpacing : caretSpacing;
  }
  // The selection bars follow their buttons to where they now stand.
  setNeedsDisplay();
}

// Equal values return early, which also spares the number formatting. Otherwise a new layout is
// needed: the title changes the button's width, and showing or hiding it moves the limit for the
// carets.
void SidebarRailView::setActivity(int count, int attention, const ActivitySidebarStatus& status) {
  if (count == activityCount_ && attention == attentionCount_ && activityStatus_ == status) return;
  activityStatus_ = status;
  activityCount_ = count;
  attentionCount_ = attention;
  count_->setHidden(count == 0);
  // A hidden count is not formatted: an idle window never loads the
  // locale's number formats (ICU, several MB resident) for a zero.
  count_->title =
      count == 0 ? std::string("0") : LocaleNumberFormat{}.format(count).value_or(std::to_string(count));
  count_->setTint(color(status));  // lays the new title out too
  count_->accessibilityLabel = "Activity";
  count_->accessibilityValue = std::to_string(count) + (count == 1 ? " item" : " items") + ", " +
                               std::to_string(attention) + " need you";
  // Looks up onActivity at click time, so a handler assigned after this call is used too.
  count_->action = [weak = weak_from_this()] {
    auto rail = from(weak);
    if (rail && rail->onActivity) rail->onActivity();
  };
  setNeedsLayout();
}

std::function<void(bool)> SidebarRailView::onActivityHover() const { return count_->onHover; }
void SidebarRailView::setOnActivityHover(std::function<void(bool)> onHover) {
  count_->onHover = std::move(onHover);
}
bool SidebarRailView::isActivityOpen() const { return count_->isOpen(); }
void SidebarRailView::setActivityOpen(bool open) { count_->setOpen(open); }
platform::Rect SidebarRailView::activityFrame() const { return count_->frame(); }

RailCaretButton* SidebarRailView::caret(int index) const {
  return index >= 0 && index < static_cast<int>(carets_.size()) ? carets_[index].get() : nullptr;
}

std::optional<platform::Rect> SidebarRailView::caretFrame(int index) const {
  if (auto* c = caret(index)) return c->frame();
  return std::nullopt;
}

// Empty for an index out of range and for a collapsed workspace. Buttons that layout hid for lack
// of room are included.
std::vector<std::shared_ptr<RailPaneButton>> SidebarRailView::railButtons(int index) const {
  if (index < 0 || index >= static_cast<int>(groups_.size())) return {};
  return groups_[index];
}

std::vector<std::shared_ptr<RailPaneButton>> SidebarRailView::paneButtons() const {
  std::vector<std::shared_ptr<RailPaneButton>> all;
  for (const auto& group : groups_) all.insert(all.end(), group.begin(), group.end());
  return all;
}

// Finds the workspace by the identity of the view. An expired view locks to null and so matches
// nothing, and a pane that no button shows is ignored.
void SidebarRailView::paneButtonSelected(platform::View& pane) {
  for (size_t i = 0; i < groups_.size(); ++i) {
    for (const auto& button : groups_[i]) {
      if (!button->pane() || button->pane()->view.lock().get() != &pane) continue;
      hideLabelPanel();
      if (onSelectPane) onSelectPane(static_cast<int>(i), pane);
      // Stops at the first match; the handler may have changed the workspaces, and with them the
      // groups being walked.
      return;
    }
  }
}

}  // namespace orvane
