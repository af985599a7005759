/*
 * Fills and lays out a workspace's header row. Configuring stores the status, colors and terminal
 * count, wires the buttons and turns the status into dots with matching hover lines; the icons are
 * set by a separate call. Both calls only request a layout, which then shares out the width:
 * status dots at the right edge, the title and its badge, then as many icons as fit and a count
 * for the rest. That count comes from the stored terminal count, not from the icons passed in, so
 * the two calls have to describe the same workspace.
 */
#include "OrvaneApp/sidebar/WorkspaceHeaderCell.h"

#include <cmath>

#include "OrvaneApp/ui/SidebarLayoutMetrics.h"
#include "OrvaneApp/ui/StatusRingView.h"

namespace orvane {

namespace Metrics = SidebarLayoutMetrics;

WorkspaceHeaderCell::WorkspaceHeaderCell(platform::Rect frame)
    : View(frame),
      disclosureButton_(std::make_shared<SidebarButton>()),
      statusButton_(std::make_shared<WorkspaceStatusButton>()),
      title_(std::make_shared<SidebarLabel>()),
      iconOverflow_(std::make_shared<SidebarLabel>()),
      badge_(std::make_shared<SidebarCountBadge>()) {
  title_->lineBreak = SidebarLabel::LineBreak::truncateTail;
  // The cast gives both list elements one type, which the braced list needs.
  for (SidebarButton* button : {disclosureButton_.get(), static_cast<SidebarButton*>(statusButton_.get())}) {
    button->bordered = false;
    button->refusesFirstResponder = true;
  }
  statusButton_->alignment = SidebarLabel::Alignment::left;
  statusButton_->font = SidebarFont::system(11);
  addSubview(disclosureButton_);
  addSubview(statusButton_);
  addSubview(title_);
  iconOverflow_->font = SidebarFont::system(10);
  addSubview(iconOverflow_);
  badge_->setHidden(true);
  addSubview(badge_);
}

void WorkspaceHeaderCell::configure(const std::string& title, SidebarColor color, SidebarColor secondary,
                                    bool active, bool collapsed, int count,
                                    const WorkspaceSidebarStatus& status,
                                    const std::optional<std::string>& badge) {
  // The buttons may outlive a reused header: they hold it weakly.
  const auto weak = weak_from_this();
  // The handler is looked up at the press, so an onToggle replaced after configure still takes
  // effect.
  disclosureButton_->action = [weak] {
    if (const auto cell = std::static_pointer_cast<WorkspaceHeaderCell>(weak.lock())) cell->toggle();
  };
  statusButton_->action = [weak] {
    if (const auto cell = std::static_pointer_cast<WorkspaceHeaderCell>(weak.lock())) cell->showStatus();
  };

  secondary_ = secondary;
  badge_->setText(badge.value_or(""));
  // Visibility follows whether a badge was given, not what its text is.
  badge_->setHidden(!badge);
  badge_->setColor(secondary);
  neutralDotColor_ = color;
  status_ = status;

  title_->setText(title);
  title_->textColor = color;
  title_->font = SidebarFont::system(13, SidebarFont::Weight::semibold);
  title_->accessibilityLabel = active ? "Current workspace: " + title : title;
  title_->accessibilityHelp = std::to_string(count) + " terminals";
  terminalCount_ = count;

  const PaneIcon::Image& chevron = SidebarButton::disclosureChevron(collapsed);
  if (disclosureButton_->image != chevron) disclosureButton_->image = chevron;
  disclosureButton_->contentTint = secondary;
  disclosureButton_->accessibilityLabel = std::string(collapsed ? "Expand" : "Collapse") + " " + title;
  disclosureButton_->accessibilityValue = collapsed ? "Collapsed" : "Expanded";
  disclosureButton_->toolTip = std::string(collapsed ? "Expand" : "Collapse") +
                               " workspace. Alt-click to " + (collapsed ? "expand" : "collapse") +
                               " all workspaces.";

  const std::string text = status.text();
  statusButton_->setHidden(!collapsed || text.empty());
  // The popover is a panel of its own and does not vanish with the button. Closing it has to come
  // before updateStatusMarks, whose new hover text would otherwise place an open popover again.
  if (statusButton_->isHidden()) statusButton_->hideDetails();
  statusButton_->statusText = text;
  statusButton_->accessibilityLabel = title + ": " + text + ". Show terminal";
  updateStatusMarks();

  toolTip_ =
      title + " \u2014 " + std::to_string(count) + " terminals\nDrag to reorder or move to another window";
  setNeedsLayout();
}

// Builds dots and hover text together, in one fixed order, from status_ and neutralDotColor_,
// which have to be set first. Each mark adds a dot run and a text run, with a newline run between
// marks, so two marks make five runs.
void WorkspaceHeaderCell::updateStatusMarks() {
  std::vector<StatusMark> marks;
  std::vector<SidebarTextRun> hover;
  const SidebarColor neutral = neutralDotColor_.madeOpaque();
  auto append = [&](std::string text, StatusMark mark) {
    if (!hover.empty()) hover.push_back({"\n", SidebarFont::system(12), SidebarColor::labelColor()});
    // Reads the color before the mark is moved into the list below.
    hover.push_back({"\u25cf", SidebarFont::system(10), mark.color});
    hover.push_back({"  " + std::move(text), SidebarFont::system(12), SidebarColor::labelColor()});
    marks.push_back(std::move(mark));
  };
  using Kind = StatusMark::Kind;
  if (status_.hasNotification) append("Notification", StatusMark::notification());
  if (status_.needsInput) append("Needs input", StatusMark(Kind::needsInput(), SidebarColor::systemOrange()));
  if (status_.hasError) append("Error", StatusMark(Kind::finished(), SidebarColor::systemRed()));
  if (status_.working > 0)
    append(std::to_string(status_.working) + " working", StatusMark(Kind::working(), neutral));
  if (status_.done > 0) {
    append(std::to_string(status_.done) + " done", StatusMark(Kind::finished(), SidebarColor::systemGreen()));
  }
  // All progress entries share one mark: two entries at a combined 40 percent read "2 in progress
  // · 40%", and without a percentage the second part is left out.
  if (const auto combined = status_.combinedProgress()) {
    std::string text = std::to_string(status_.progress.size()) + " in progress";
    if (combined->percent) text += " \u00b7 " + std::to_string(*combined->percent) + "%";
    append(std::move(text), StatusMark::progress(*combined, neutralDotColor_));
  }
  if (status_.running > 0)
    append(std::to_string(status_.running) + " running", StatusMark(Kind::still(), neutral));
  statusButton_->setMarks(std::move(marks));
  statusButton_->setHoverText(std::move(hover));
}

// Replaces the icon views on each call. At least one icon is made when there are any terminals to
// show, even with a limit of 0 or less; an empty list turns off both the icons and the overflow
// count.
void WorkspaceHeaderCell::configureIcons(const std::vector<WorkspaceTerminalIcon>& icons, int limit,
                                         bool dark, SidebarColor secondary) {
  // The superview holds the views too, so clearing the vector alone would leave the old icons on
  // the row.
  for (const auto& view : terminalIcons_) view->removeFromSuperview();
  terminalIcons_.clear();
  showsIcons_ = !icons.empty();
  const size_t shown = std::min(icons.size(), static_cast<size_t>(std::max(limit, 1)));
  const SidebarColor::RGBA s = secondary.resolved(dark);
  for (size_t i = 0; i < shown; ++i) {
    const PaneIcon& icon = icons[i].icon;
    auto view = std::make_shared<SidebarImageView>();
    view->image = icon.image(dark);
    view->scaling = SidebarImageView::Scaling::proportionallyUpOrDown;
    const auto tint = PaneIcon::tint(icon, dark, {s[0], s[1], s[2]}, std::nullopt);
    if (tint) view->contentTint = SidebarColor::rgba((*tint)[0], (*tint)[1], (*tint)[2]);
    view->setAlphaValue(icon.tinted ? 0.7 : 1);
    view->isAccessibilityElement = false;
    addSubview(view);
    terminalIcons_.push_back(std::move(view));
  }
  iconOverflow_->textColor = secondary;
  setNeedsLayout();
}

void WorkspaceHeaderCell::layout() {
  const double W = bounds().size.width;
  const double c = Metrics::workspaceHeaderCenterY;
  const double titleX = Metrics::workspaceTitleInset;
  disclosureButton_->setFrame({{Metrics::actionColumnCenter - 9, c - 10}, {18, 20}});

  // A hidden status button takes no width, so the title may then run up to the right edge r.
  const double s = statusButton_->isHidden() ? 0 : statusButton_->indicatorSize().width;
  double r = W - Metrics::trailingStatusInset + StatusRingView::side / 2 - Metrics::cardTrailingShift;
  statusButton_->setFrame({{r - s, c - 12}, {s, 24}});
  statusButton_->layout();
  if (s > 0) r = statusButton_->frame().minX() - 8;

  const double h = std::ceil(title_->lineHeight());
  title_->setFrame({{titleX, c - h / 2}, {std::max(r - titleX, 0.0), h}});
  const double textWidth = std::ceil(title_->attributedWidth()) + 6;
  if (!badge_->isHidden()) {
    const platform::Size b = badge_->idealSize();
    // With a badge the title shrinks to its text, or to what the badge leaves, so that the badge
    // sits right behind the words instead of at the far end.
    const double width = std::max(std::min(title_->frame().size.width - b.width - 4, textWidth), 0.0);
    title_->setFrameSize({width, h});
    badge_->setFrame({{title_->frame().maxX() + 2, c - b.height / 2}, b});
  }

  const double a = title_->frame().size.width;
  const double t = std::min(textWidth, a);
  // S is the room icons may take. The title keeps its text width t, but no more than 60 percent of
  // a, plus a gap of 8: a = 140 and t = 12 leave S = 120.
  const double S = std::max(a - std::min(0.6 * a, t) - 8, 0.0);
  const int count = static_cast<int>(terminalIcons_.size());
  // An icon takes 24, and the overflow count 26 more if terminals remain uncounted. With S = 80,
  // three icons and ten terminals, 3 * 24 + 26 = 98 is too wide, so k drops to 2, which needs 74.
  int k = std::min(count, static_cast<int>(std::floor(S / 24)));
  while (k >= 1 && S < k * 24 + (k < terminalCount_ ? 26 : 0)) --k;
  int hidden = 0;
  double F = 0;
  if (showsIcons_) {
    hidden = std::max(terminalCount_ - k, 0);
    // The count can stand without icons: for S = 30 and ten terminals k is 0, F is 26 and the row
    // shows "+10". Below 26 neither is shown.
    F = k * 24 + (hidden > 0 && S >= 26 ? 26 : 0);
  }
  if (F > 0) title_->setFrameSize({std::min(std::max(a - F - 8, 0.0), t), h});

  double x = title_->frame().maxX() + 8;
  for (int i = 0; i < count; ++i) {
    SidebarImageView& view = *terminalIcons_[static_cast<size_t>(i)];
    // Icons past k stay in the list but hidden, and x stops advancing, so the overflow count lands
    // right after the last visible icon.
    view.setHidden(i >= k);
    view.setFrame({{x, c - 10}, {20, 20}});
    if (i < k) x += 24;
  }
  iconOverflow_->setText(hidden > 0 ? "+" + std::to_string(hidden) : "");
  iconOverflow_->setHidden(hidden == 0 || F == 0);
  iconOverflow_->setFrame({{x, c - 7}, {26, 16}});
  iconOverflow_->toolTip = std::to_string(hidden) + " additional terminals";
}

}  // namespace orvane
