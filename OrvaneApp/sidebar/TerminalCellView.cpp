/*
 * Fills the subviews of a reusable row from one configure() call, which hands each part of the row
 * to its own helper and then asks for a new layout. The helpers read the fields and callbacks the
 * owner set beforehand, so a later change to those shows only after another configure(). Folding
 * splits the data: the status line views get no lines while folded, and the row of summary marks
 * stands in for them. Between two configure() calls, updateAges() refreshes just the age texts.
 */
#include "OrvaneApp/sidebar/TerminalCellView.h"

#include <algorithm>
#include <set>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/ShellCommandActivity.h"
#include "OrvaneApp/ui/GoToElement.h"

namespace orvane {
namespace {

using State = ProgramStatus::State;

// The bar takes plain components, not a colour that adapts by itself, so the light or dark variant
// is settled here. It has to be worked out again whenever the foreground changes.
SidebarProgressBar::Color barColor(const SidebarColor& color, bool dark) {
  const SidebarColor::RGBA c = color.resolved(dark);
  return {c[0], c[1], c[2], c[3]};
}

// Finds the first part by its address, not its text, so equal parts still get a separator: {"a",
// "a"} gives "a, a". This relies on looping by reference. An empty list gives an empty string, as
// front() is reached only inside the loop.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (&part != &parts.front()) out += separator;
    out += part;
  }
  return out;
}

// Configuring the summary keeps these records out of the ordinary state marks and gives them a
// "Running" mark or a progress mark instead.
bool isActiveCommand(const StatusRecord& r) { return r.isShellCommand && r.isActive(); }

}  // namespace

// Fixed parts are made and added once, here. Status line views are missing because their number
// changes; configureLines() makes them as needed.
TerminalCellView::TerminalCellView()
    : errorBadge_(std::make_shared<SidebarCountBadge>()),
      icon_(std::make_shared<SidebarImageView>()),
      title_(std::make_shared<SidebarLabel>()),
      subtitle_(std::make_shared<SidebarLabel>()),
      aliasPill_(std::make_shared<SidebarAliasPill>()),
      progressBar_(std::make_shared<SidebarProgressBar>()),
      percent_(std::make_shared<SidebarLabel>()),
      summary_(std::make_shared<SidebarStackView>()),
      activityButton_(std::make_shared<SidebarButton>()) {
  title_->font = SidebarFont::system(13);
  title_->lineBreak = SidebarLabel::LineBreak::truncateMiddle;
  subtitle_->font = SidebarFont::system(13);
  subtitle_->lineBreak = SidebarLabel::LineBreak::truncateTail;
  percent_->font = SidebarFont::monospacedDigit(10);
  percent_->alignment = SidebarLabel::Alignment::right;
  activityButton_->bordered = false;
  activityButton_->refusesFirstResponder = true;
  activityButton_->setHidden(true);
  summary_->spacing = 2;
  errorBadge_->setColor(SidebarColor::systemRed());
  errorBadge_->setHidden(true);
  // The list type is spelled out because the parts have different pointer types and could not be
  // deduced as one.
  for (const std::shared_ptr<platform::View>& part : std::initializer_list<std::shared_ptr<platform::View>>{
           icon_, title_, subtitle_, aliasPill_, progressBar_, percent_, summary_, errorBadge_,
           activityButton_}) {
    addSubview(part);
  }
}

void TerminalCellView::setQuietIcon(bool quiet) {
  if (quiet == quietIcon_) return;
  quietIcon_ = quiet;
  setNeedsLayout();
}

void TerminalCellView::configure(const std::string& title, const std::string& subtitle,
                                 const std::optional<std::string>& alias, PaneIcon::Image icon,
                                 std::optional<SidebarColor> tint, SidebarColor foreground,
                                 SidebarColor secondary, const std::optional<Progress>& progress,
                                 const std::vector<StatusLine>& lines, const std::vector<std::string>& ages,
                                 bool folded, std::optional<int> failure, bool running,
                                 const std::optional<Progress>& commandProgress) {
  // Comes first because drawsDark() reads it, and configureProgress() resolves its colours with
  // that.
  foreground_ = foreground;
  configureTitle(title, subtitle, alias, foreground, secondary);
  icon_->image = std::move(icon);
  icon_->scaling = SidebarImageView::Scaling::proportionallyUpOrDown;
  icon_->centred = true;
  icon_->contentTint = tint;
  // A folded row shows no line views, while the fold button is told about the full list. Otherwise
  // a folded row would lose the button that unfolds it.
  const std::vector<StatusLine> shown = folded ? std::vector<StatusLine>{} : lines;
  configureFoldButton(title, folded, !lines.empty(), secondary);
  configureSummary(lines, foreground, secondary, folded, failure, running, progress, commandProgress);
  configureProgress(progress, secondary);
  configureLines(shown, ages, foreground, secondary, commandProgress);
  configureErrorBadge();
  // Must run after configureFoldButton(), since the role depends on whether that button is hidden.
  configureAccessibility(title, subtitle, alias, running, failure, progress, lines, shown);
  setNeedsLayout();
}

// Sets font, line break and visibility again on each call, because the cell may last have shown a
// compact row that changed them.
void TerminalCellView::configureTitle(const std::string& title, const std::string& subtitle,
                                      const std::optional<std::string>& alias, SidebarColor foreground,
                                      SidebarColor secondary) {
  subtitle_->setHidden(false);
  title_->font = SidebarFont::system(13);
  title_->lineBreak = SidebarLabel::LineBreak::truncateMiddle;
  title_->setText(title);
  subtitle_->setText(subtitle);
  title_->textColor = foreground;
  subtitle_->textColor = secondary;
  hasDetailLine = true;
  // Compact text replaces what was just set. A name "api" with program "zsh" becomes one label:
  // "api" in the foreground, then the separator and "zsh" in the secondary colour. An empty
  // program leaves out the separator too.
  if (compact) {
    std::vector<SidebarTextRun> runs{{compact->name, SidebarFont::system(13), foreground}};
    if (!compact->program.empty()) {
      runs.push_back({std::string(kPartSeparator) + compact->program, SidebarFont::system(13), secondary});
    }
    title_->setRuns(std::move(runs));
    title_->lineBreak = SidebarLabel::LineBreak::truncateTail;
    subtitle_->setText(compact->detail);
    subtitle_->setHidden(compact->detail.empty());
    // The alias pill sits on the detail line, so an alias keeps that line even when the detail
    // text is empty and the subtitle hidden.
    hasDetailLine = alias.has_value() || !compact->detail.empty();
  }
  aliasPill_->setHidden(!alias);
  if (alias) aliasPill_->configure(*alias);
}

void TerminalCellView::configureFoldButton(const std::string& title, bool folded, bool hasLines,
                                           SidebarColor secondary) {
  // Without a callback the button would do nothing, so it stays hidden even when there are lines.
  activityButton_->setHidden(!hasLines || !onToggleActivity);
  const PaneIcon::Image& chevron = SidebarButton::disclosureChevron(folded);
  if (activityButton_->image != chevron) activityButton_->image = chevron;
  activityButton_->contentTint = secondary;
  activityButton_->toolTip = folded ? "Show status" : "Hide status";
  activityButton_->accessibilityLabel = std::string(folded ? "Show" : "Hide") + " status for " + title;
  activityButton_->accessibilityValue = folded ? "Collapsed" : "Expanded";
  // The cell owns the button and the button owns this action, so a strong pointer would keep the
  // cell alive for good. The cell must itself be held by a shared_ptr; otherwise the lock fails
  // and a click does nothing.
  activityButton_->action = [weak = weak_from_this()] {
    if (const auto cell = std::static_pointer_cast<TerminalCellView>(weak.lock())) cell->toggleActivity();
  };
}

// Progress without a percentage still shows the bar, but leaves the text beside it empty; 30 gives
// "30%".
void TerminalCellView::configureProgress(const std::optional<Progress>& progress, SidebarColor secondary) {
  progressBar_->setHidden(!progress);
  percent_->setHidden(!progress);
  progressBar_->setProgress(progress);
  SidebarColor fill = SidebarColor::controlAccent();
  if (progress && progress->state == Progress::State::error) fill = SidebarColor::systemRed();
  if (progress && progress->state == Progress::State::paused) fill = SidebarColor::systemOrange();
  progressBar_->setFill(barColor(fill, drawsDark()));
  progressBar_->setTrack(barColor(secondary.withAlphaComponent(0.25), drawsDark()));
  percent_->setText(progress && progress->percent ? std::to_string(*progress->percent) + "%" : "");
  percent_->textColor = secondary;
}

void TerminalCellView::configureLines(const std::vector<StatusLine>& shown,
                                      const std::vector<std::string>& ages, SidebarColor foreground,
                                      SidebarColor secondary,
                                      const std::optional<Progress>& commandProgress) {
  // Views are added and removed at the end only, so those that remain keep their position and are
  // configured again in place.
  while (lineViews_.size() < shown.size()) {
    auto view = std::make_shared<StatusLineView>();
    addSubview(view);
    lineViews_.push_back(std::move(view));
  }
  while (lineViews_.size() > shown.size()) {
    // Taken out of the view tree before the vector lets go of it; pop_back() alone would leave it
    // as a child of the row.
    lineViews_.back()->removeFromSuperview();
    lineViews_.pop_back();
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    StatusLineView& view = *lineViews_[i];
    // The callbacks go in before configure(), because the line decides from them which buttons to
    // offer.
    view.onToggleTasks = onToggleTasks;
    view.onDismiss = onDismissLine;
    view.onTrackCompletion = onTrackCompletion;
    view.canCancel = canCancelLine;
    view.onCancel = onCancelLine;
    // Fewer ages than lines is allowed; the lines beyond the end get an empty age.
    view.configure(shown[i], i < ages.size() ? ages[i] : "", foreground, secondary, std::nullopt,
                   std::nullopt, commandProgress);
  }
}

void TerminalCellView::configureErrorBadge() {
  const int64_t n = preview ? preview->errors : 0;
  errorBadge_->setHidden(n == 0);
  // 99 shows as "99" and 100 as "99+", while the tool tip is made from the full count. Without a
  // preview the count is 0 and the badge hides.
  errorBadge_->setText(n < 100 ? std::to_string(n) : "99+");
  if (n == 0) {
    errorBadge_->toolTip.reset();
  } else {
    errorBadge_->toolTip = TerminalSidebarContent::consoleErrorText(n);
  }
}

void TerminalCellView::configureAccessibility(const std::string& title, const std::string& subtitle,
                                              const std::optional<std::string>& alias, bool running,
                                              std::optional<int> failure,
                                              const std::optional<Progress>& progress,
                                              const std::vector<StatusLine>& lines,
                                              const std::vector<StatusLine>& shown) {
  std::vector<std::string> parts{title};
  // Gets all lines, not just the shown ones, so the tool tip and the spoken label still tell the
  // status of a folded row.
  for (std::string& d : TerminalSidebarContent::details(subtitle, alias, running, failure, progress, preview, lines)) {
    parts.push_back(std::move(d));
  }
  rowTitle_ = title;
  toolTip_ = join(parts, "\n");
  accessibilityLabel_ = join(parts, ", ");
  // Looks at shown lines only, as a folded line has no button on screen. canCancelLine is tested
  // before the call because calling an empty std::function throws.
  const bool lineAction = std::ranges::any_of(shown, [&](const StatusLine& line) {
    return (onDismissLine && line.isDismissible()) || (onTrackCompletion && line.isTrackable()) ||
           (onCancelLine && canCancelLine && canCancelLine(line));
  });
  role_ =
      lineAction || !activityButton_->isHidden() ? AccessibilityRole::group : AccessibilityRole::staticText;
}

// Reads the rings from the stack itself, so no second list has to be kept in step with it.
std::vector<std::shared_ptr<StatusRingView>> TerminalCellView::summaryRings() const {
  std::vector<std::shared_ptr<StatusRingView>> rings;
  for (const auto& view : summary_->arrangedSubviews()) {
    if (auto ring = std::dynamic_pointer_cast<StatusRingView>(view)) rings.push_back(std::move(ring));
  }
  return rings;
}

void TerminalCellView::configureSummary(const std::vector<StatusLine>& allLines, SidebarColor foreground,
                                        SidebarColor secondary, bool folded, std::optional<int> allFailure,
                                        bool allRunning, const std::optional<Progress>& allProgress,
                                        const std::optional<Progress>& allCommandProgress) {
  // Filled from the pane's own facts whatever the folding, so the loops below can leave out states
  // that a separate mark already tells.
  std::set<State> contextShown;
  if (allRunning) contextShown.insert(State::working);
  if (allFailure) contextShown.insert(State::error);

  // Unfolded lines show everything themselves.
  const bool applies = folded || allLines.empty();
  // Three cases follow. Folded: the marks cover the lines and the pane's facts. No lines: just the
  // pane's facts. Unfolded with lines: everything here is empty, and only a preview can still add
  // a mark.
  const std::vector<StatusLine> lines = folded ? allLines : std::vector<StatusLine>{};
  const std::optional<Progress> progress = applies ? allProgress : std::nullopt;
  const std::optional<Progress> commandProgress = applies ? allCommandProgress : std::nullopt;
  const bool running = applies && allRunning;
  const std::optional<int> failure = applies ? allFailure : std::nullopt;

  std::vector<StatusMark> marks;
  if (std::ranges::any_of(lines, [](const StatusLine& l) { return l.asNotification() != nullptr; })) {
    marks.push_back(StatusMark::notification());
  }
  // A set, so five working tasks give one mark.
  std::set<State> states;
  const bool errorShown = contextShown.contains(State::error);
  for (const StatusLine& line : lines) {
    if (const StatusLine::Record* r = line.asRecord()) {
      // Converts by number, so the values of the two enums must agree; a state added to one of
      // them alone would show the wrong mark.
      const auto state = static_cast<State>(r->record.state);
      if (!isActiveCommand(r->record) && !(state == State::error && errorShown)) states.insert(state);
    } else if (const StatusContext* c = line.asContext(); c != nullptr && c->failed && !errorShown) {
      states.insert(State::error);
    }
  }
  // Children count even when the parent's own state says otherwise: a done parent with a working
  // child adds both marks.
  for (const StatusLine& line : lines) {
    if (const StatusLine::Record* r = line.asRecord()) {
      if (r->record.descendantNeedsInput) states.insert(State::blocked);
      if (r->record.descendantWorking) states.insert(State::working);
    }
  }
  // This list fixes the order of the marks, most urgent first, and a state missing from it gets no
  // mark.
  for (State state : {State::blocked, State::error, State::working, State::done}) {
    if (!states.contains(state)) continue;
    StatusMark mark = StatusMark::state(state, foreground, secondary, std::nullopt);
    mark.label = state == State::blocked ? "Needs input" : std::string(ProgramStatus::label(state));
    marks.push_back(std::move(mark));
  }
  const bool activeCommand = std::ranges::any_of(lines, [](const StatusLine& line) {
    if (const StatusLine::Record* r = line.asRecord()) return isActiveCommand(r->record);
    const StatusContext* c = line.asContext();
    return c != nullptr && c->running && !c->failed;
  });
  auto runningMark = [&](std::string label) {
    return StatusMark(StatusMark::Kind::still(), foreground.madeOpaque(), std::move(label));
  };
  std::optional<Progress> shownProgress = progress;
  // The command's progress counts only while a command runs. With 20 percent for the pane and 60
  // for the command, a running command shows 60, and without one it shows 20.
  if (commandProgress) shownProgress = activeCommand || running ? commandProgress : progress;
  // Added only if nothing else tells it: a running pane gets its own mark further down, and a
  // progress mark already implies running.
  if (activeCommand && !contextShown.contains(State::working) && !shownProgress) {
    marks.push_back(runningMark("Running"));
  }
  if (failure) {
    marks.emplace_back(StatusMark::Kind::finished(), SidebarColor::systemRed(),
                       ShellCommandActivity::failureText(*failure));
  }
  if (shownProgress) {
    StatusMark mark = StatusMark::progress(*shownProgress, foreground);
    mark.label = TerminalSidebarContent::progressText(*shownProgress);
    marks.push_back(std::move(mark));
  } else if (running) {
    marks.push_back(runningMark("Command running"));
  }
  // Loading is tested first, so a page that is loading again hides its last failure until it is
  // done.
  if (preview && preview->loading) {
    StatusMark mark = StatusMark::state(State::working, foreground, secondary, std::nullopt);
    mark.label = "Loading";
    marks.push_back(std::move(mark));
  } else if (preview && preview->failure) {
    marks.emplace_back(StatusMark::Kind::finished(), SidebarColor::systemRed(), "The page did not load");
  }

  std::vector<std::shared_ptr<StatusRingView>> rings = summaryRings();
  for (size_t k = 0; k < marks.size(); ++k) {
    if (k >= rings.size()) {
      rings.push_back(std::make_shared<StatusRingView>());
      summary_->addArrangedSubview(rings.back());
    }
    rings[k]->set(marks[k], std::nullopt);
  }
  // Goes through the local copy of the list, so removing from the stack neither shifts the
  // positions nor frees a ring still in use.
  for (size_t k = marks.size(); k < rings.size(); ++k) summary_->removeArrangedSubview(*rings[k]);
  summary_->setHidden(marks.empty());
}

// Ages go by position and must match the lines last configured. Unlike in configureLines(), a line
// without a new age keeps its old one. While folded there are no line views and nothing happens.
void TerminalCellView::updateAges(const std::vector<std::string>& ages) {
  for (size_t i = 0; i < lineViews_.size() && i < ages.size(); ++i) lineViews_[i]->updateAge(ages[i]);
}

// A click on the row goes to its pane; a screen reader has no click, so
// the row offers the same as a button of its own.
std::vector<platform::AccessibilityElement> TerminalCellView::accessibilityElements() const {
  if (!onActivate) return {};
  return {goToElement(rowTitle_, bounds(), onActivate)};
}

}  // namespace orvane
