/*
 * Builds a status line's subviews once and refills them whenever the line changes. configure()
 * stores the line and the foreground first, because its helpers and drawsDark() read them from the
 * members, then sets buttons, mark, texts and icons and asks for a layout. The hidden flags it
 * sets are what layout() goes by when it stacks the parts. Set the callbacks and clearsAnyLine
 * before configure(), since they decide which buttons show. Clicks reach the view through weak
 * pointers and act on the line held at that moment.
 */
#include "OrvaneApp/sidebar/StatusLineView.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

namespace orvane {
namespace {

// Part of a notice's identity. Without a precision to_chars writes the shortest text that reads
// back as the same double, so 978307201.5 gives "1.5"; it adds no terminator, hence the end
// pointer.
std::string secondsText(StatusTime at) {
  const double seconds = std::chrono::duration<double>(at.time_since_epoch()).count();
  // Seconds since the reference date of 2001-01-01, written the same in
  // every locale.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, seconds - 978307200.0).ptr;
  return std::string(text, end);
}

// Resolves the colour for one appearance; the bar then holds plain components, so a change between
// light and dark needs configure() again.
JobProgressView::Color progressColor(const SidebarColor& color, bool dark) {
  const SidebarColor::RGBA c = color.resolved(dark);
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// line_ starts as an empty notice at the earliest time, so that line() and the helpers have a
// valid line before the first configure().
StatusLineView::StatusLineView(platform::Rect frame)
    : View(frame),
      dismissButton_(std::make_shared<SidebarDismissButton>()),
      indicators_(std::make_shared<SidebarStackView>()),
      mark_(std::make_shared<StatusRingView>()),
      headline_(std::make_shared<SidebarLabel>()),
      state_(std::make_shared<SidebarLabel>()),
      age_(std::make_shared<SidebarLabel>()),
      status_(std::make_shared<SidebarLabel>()),
      progress_(std::make_shared<JobProgressView>()),
      source_(std::make_shared<SidebarLabel>()),
      appIcon_(std::make_shared<SidebarImageView>()),
      statusIcon_(std::make_shared<SidebarImageView>()),
      taskDisclosure_(std::make_shared<SidebarButton>()),
      childAttention_(std::make_shared<SidebarButton>()),
      line_(StatusLine::notification(StatusNotification{"", "", StatusTime::min()})) {
  // Can be replaced, but must stay callable: updateAge() calls it without a check.
  wallClock = [] { return std::chrono::system_clock::now(); };
  indicators_->detachesHiddenViews = false;
  indicators_->addArrangedSubview(mark_);
  headline_->font = headlineFont;
  state_->font = headlineFont;
  age_->font = SidebarFont::monospacedDigit(10);
  age_->alignment = SidebarLabel::Alignment::center;
  status_->font = statusFont;
  // The static measuring label repeats this font, line limit and wrapping. Change them together,
  // or layout() gives the text a height measured for other settings.
  status_->maximumLines = 2;
  status_->lineBreak = SidebarLabel::LineBreak::wordWrap;
  source_->font = sourceFont;
  source_->lineBreak = SidebarLabel::LineBreak::truncateMiddle;
  appIcon_->centred = true;
  // mark_ is not in the list because it already sits inside indicators_.
  for (const std::shared_ptr<platform::View>& part : std::initializer_list<std::shared_ptr<platform::View>>{
           indicators_, dismissButton_, headline_, state_, age_, status_, progress_, source_, appIcon_,
           statusIcon_, taskDisclosure_, childAttention_}) {
    addSubview(part);
  }
  for (SidebarButton* button : {taskDisclosure_.get(), childAttention_.get()}) {
    button->inlineBezel = true;
    button->bordered = false;
  }
  childAttention_->alignment = SidebarLabel::Alignment::left;
}

// Moves the text's left edge by indent (34) but leaves its width alone, which is why height()
// takes no such flag.
void StatusLineView::setAgeOnRight(bool onRight) {
  ageOnRight_ = onRight;
  setNeedsLayout();
}

// Set this before configure(): the scaling of a tinted icon is chosen there from it, and layout()
// changes only the frame.
void StatusLineView::setIconCenterX(std::optional<double> x) {
  iconCenterX_ = x;
  setNeedsLayout();
}

// Tests the same cases in the same order as configureAction(), so a click does what the button
// shows. canCancel is asked again at the click. A trackable line without a tracking callback does
// nothing; it does not fall through to dismissing.
void StatusLineView::performAction() {
  if (onCancel && canCancel && canCancel(line_)) {
    onCancel(line_);
  } else if (line_.isTrackable() && !clearsAnyLine) {
    if (onTrackCompletion) onTrackCompletion(line_);
  } else if (clearsAnyLine || line_.isDismissible()) {
    if (onDismiss) onDismiss(line_);
  }
}

void StatusLineView::configure(const StatusLine& line, const std::string& age, SidebarColor foreground,
                               SidebarColor secondary, const std::optional<std::string>& source,
                               const std::optional<Icon>& icon,
                               const std::optional<Progress>& commandProgress) {
  // The lock fails for a view that no shared_ptr owns, such as one on the stack; its button is
  // then left unwired while the rest is still configured.
  if (const auto self = weak_from_this().lock()) {
    // The whole line is the button's hover area; the button holds it weakly.
    dismissButton_->track(self);
    // The view owns the button and the button owns this closure, so a strong capture would keep
    // both alive for good.
    dismissButton_->onDismiss = [weak = weak_from_this()] {
      if (const auto view = std::static_pointer_cast<StatusLineView>(weak.lock())) view->performAction();
    };
  }
  line_ = line;
  foreground_ = foreground;
  configureTaskButtons(secondary);
  configureAction();
  configureMark(foreground, secondary, commandProgress);

  const StatusLine::Record* record = line.asRecord();
  // Headline and state share one font because layoutHeadline() measures the state and its
  // separator with the state's font; naturalWidth() makes the same choice by depth.
  const SidebarFont font = record != nullptr && record->record.taskDepth > 0 ? taskFont : headlineFont;
  headline_->font = font;
  state_->font = font;
  headline_->setText(line.headline());
  headline_->toolTip = line.headline();
  headline_->textColor = foreground;
  state_->textColor = foreground;
  age_->textColor = secondary;
  updateAge(age);

  status_->setText(line.status());
  status_->toolTip = line.summary();
  status_->textColor = foreground;
  status_->setHidden(status_->text().empty());

  progress_->setHidden(!line.progress());
  // Percent to fraction: 45 becomes 0.45.
  progress_->setFraction(line.progress() ? double(*line.progress()) / 100 : 0);
  // Takes its colour from the mark, so configureMark() must have run before this.
  progress_->setColor(progressColor(mark_->mark()->color.madeOpaque(), drawsDark()));

  source_->setHidden(!source);
  source_->setText(source.value_or(""));
  source_->textColor = secondary;

  appIcon_->setHidden(!icon);
  appIcon_->image = icon ? icon->image : nullptr;
  if (icon && icon->tint) {
    appIcon_->contentTint = icon->tint;
    appIcon_->scaling =
        iconCenterX_ ? SidebarImageView::Scaling::proportionallyUpOrDown : SidebarImageView::Scaling::none;
  } else {
    // The view is reused from line to line, so the tint of an earlier icon has to be cleared.
    appIcon_->contentTint.reset();
    appIcon_->scaling = SidebarImageView::Scaling::proportionallyUpOrDown;
  }

  markerColor_ = secondary;
  setNeedsDisplay();

  const std::optional<std::string> program =
      line.statusProgram([](std::string_view name) { return TerminalProcessIdentity::isRecognized(name); });
  // Without status text the icon is hidden even for a known program, and layout() then keeps no 32
  // points free for it.
  statusIcon_->setHidden(!program || status_->text().empty());
  if (program) {
    const PaneIcon& paneIcon = PaneIcon::icon(*program, std::nullopt);
    const bool dark = drawsDark();
    statusIcon_->image = paneIcon.image(dark);
    const SidebarColor::RGBA s = secondary.resolved(dark);
    const auto tint = PaneIcon::tint(paneIcon, dark, {s[0], s[1], s[2]}, std::nullopt);
    statusIcon_->contentTint =
        tint ? std::optional(SidebarColor::rgba((*tint)[0], (*tint)[1], (*tint)[2])) : std::nullopt;
  }
  setNeedsLayout();
}

// Hides both buttons first, so a line that is no record, or has no sub-tasks to fold, shows
// nothing left over from the line before.
void StatusLineView::configureTaskButtons(SidebarColor secondary) {
  taskDisclosure_->setHidden(true);
  childAttention_->setHidden(true);
  const StatusLine::Record* record = line_.asRecord();
  if (record == nullptr) return;
  const StatusRecord& r = record->record;
  const std::string headline = line_.headline();
  if (r.tasksFoldable && onToggleTasks) {
    taskDisclosure_->setHidden(false);
    taskDisclosure_->title = r.tasksCollapsed ? "\u25b8" : "\u25be";
    taskDisclosure_->accessibilityLabel =
        std::string(r.tasksCollapsed ? "Expand" : "Collapse") + " tasks for " + headline;
    taskDisclosure_->accessibilityValue = r.tasksCollapsed ? "Collapsed" : "Expanded";
  }
  // Only folded tasks need this button. Needing input outranks working: with both flags set it
  // reads "Children need input" in orange.
  if (r.tasksCollapsed && (r.descendantNeedsInput || r.descendantWorking) && onToggleTasks) {
    childAttention_->setHidden(false);
    childAttention_->title = r.descendantNeedsInput ? "Children need input" : "Children working";
    childAttention_->contentTint = r.descendantNeedsInput ? SidebarColor::systemOrange() : secondary;
    childAttention_->accessibilityLabel = "Expand " + headline + ": " + childAttention_->title;
  }
  const auto weak = weak_from_this();
  for (SidebarButton* button : {taskDisclosure_.get(), childAttention_.get()}) {
    button->action = [weak] {
      if (const auto view = std::static_pointer_cast<StatusLineView>(weak.lock())) view->toggleTasks();
    };
  }
}

// Picks one action: cancel if the owner allows it, else track, else dismiss. clearsAnyLine turns
// tracking off, so a trackable line in such a list gets the dismiss button, named "Clear from
// Activity" if the line is not dismissible by itself. action_ is filled in even when the button
// stays hidden for want of a callback.
void StatusLineView::configureAction() {
  Action a;
  bool shown = false;
  if (onCancel && canCancel && canCancel(line_)) {
    a = Action{Action::Rule::cancel,
               "stop.circle",
               11,
               "Cancel",
               "",
               "Stops the transfer.",
               std::nullopt,
               SidebarColor::secondaryLabelColor(),
               nullptr};
    shown = true;
  } else if (line_.isTrackable() && !clearsAnyLine) {
    const bool tracked = line_.isCompletionTracked();
    a = Action{Action::Rule::track,
               tracked ? "eye.fill" : "eye",
               11,
               tracked ? "Stop tracking completion" : "Track completion",
               "",
               "Keep this command\u2019s status after it finishes.",
               tracked ? "On" : "Off",
               tracked ? SidebarColor::controlAccent() : SidebarColor::secondaryLabelColor(),
               nullptr};
    shown = static_cast<bool>(onTrackCompletion);
  } else {
    const bool dismissible = line_.isDismissible();
    a = Action{Action::Rule::dismiss,
               "xmark",
               9,
               dismissible ? "Dismiss" : "Clear from Activity",
               "",
               dismissible ? std::nullopt : std::optional<std::string>("It returns when its state changes."),
               std::nullopt,
               SidebarColor::secondaryLabelColor(),
               nullptr};
    shown = (clearsAnyLine || dismissible) && onDismiss;
  }
  a.image = SidebarButton::symbol(a.symbol, a.pointSize);
  // For a command "make" this reads "Track completion make", which tells apart the buttons of
  // several lines.
  a.accessibilityLabel = a.toolTip + " " + line_.headline();
  dismissButton_->image = a.image;
  dismissButton_->tint = a.tint;
  dismissButton_->toolTip = a.toolTip;
  dismissButton_->setNeedsDisplay();
  dismissButton_->accessibilityLabel = a.accessibilityLabel;
  // Empty strings overwrite the help and value that an earlier action may have left on the button.
  dismissButton_->accessibilityHelp = a.accessibilityHelp.value_or(std::string());
  dismissButton_->accessibilityValue = a.accessibilityValue.value_or(std::string());
  dismissButton_->alwaysVisible = a.rule == Action::Rule::track && line_.isCompletionTracked();
  dismissButton_->setHidden(!shown);
  // Moved last, since the button's settings above still read from it.
  action_ = std::move(a);
  dismissButton_->refreshHover();
}

// Chooses the mark, the state text and an identity for the line. Each branch sets next, even where
// the mark is hidden, because configure() reads the mark's colour for the progress bar.
void StatusLineView::configureMark(SidebarColor foreground, SidebarColor secondary,
                                   const std::optional<Progress>& commandProgress) {
  std::optional<StatusMark> next;
  std::string identity;
  if (const StatusLine::Record* record = line_.asRecord()) {
    const StatusRecord& r = record->record;
    state_->setText(ProgramStatus::displayText(r.stateLabel()));
    state_->setHidden(false);
    mark_->setHidden(false);
    if (r.isShellCommand && r.isActive()) {
      // Progress the command reported itself comes before the line's own percentage, where 40
      // becomes 0.4; with neither, the mark stands still.
      if (commandProgress) {
        next = StatusMark::progress(*commandProgress, foreground);
      } else if (const auto percent = line_.progress()) {
        next = StatusMark(StatusMark::Kind::progress(double(*percent) / 100, false), foreground.madeOpaque());
      } else {
        next = StatusMark(StatusMark::Kind::still(), foreground.madeOpaque());
      }
    } else {
      next = StatusMark::state(r.state, foreground, secondary, line_.progress());
    }
    identity = "record:" + r.id;
  } else if (const StatusNotification* notice = line_.asNotification()) {
    state_->setText("");
    state_->setHidden(true);
    mark_->setHidden(false);
    next = StatusMark::notification(std::nullopt);
    identity = "notice:" + secondsText(notice->receivedAt);
  } else {
    const StatusContext& context = *line_.asContext();
    state_->setHidden(true);
    // A context shows a mark only while running or after failing, and failure wins if both are
    // set.
    mark_->setHidden(!context.running && !context.failed);
    next = context.failed ? StatusMark(StatusMark::Kind::finished(), SidebarColor::systemRed())
                          : StatusMark(StatusMark::Kind::still(), foreground.madeOpaque());
    identity = "context";
  }
  // An entrance is allowed only from an earlier mark of the same record, notice or context; a view
  // reused for another line must not animate from that line's mark. The old mark has to be read
  // before set() replaces it. On the first call there is no identity yet, so no entrance.
  const std::optional<StatusMark::Entrance> entrance =
      markIdentity_ == identity ? next->entrance(mark_->mark()) : std::nullopt;
  mark_->set(*next, entrance);
  markIdentity_ = identity;
}

// Changes only the stored line, the summary tool tip and the age. Headline, mark, status text and
// layout stay as configure() left them, so a line that differs in those needs configure().
void StatusLineView::updateElapsed(const StatusLine& later, const std::string& age) {
  line_ = later;
  status_->toolTip = later.summary();
  updateAge(age);
}

void StatusLineView::updateAge(const std::string& text) {
  // Leaves the label alone when the text is unchanged; the tool tip below is renewed regardless,
  // as it counts on between changes of the short text.
  if (age_->text() != text) age_->setText(text);
  const StatusLine::Record* record = line_.asRecord();
  if (record != nullptr && record->record.elapsedSeconds) {
    age_->toolTip = ProgramStatus::durationTooltip(*record->record.elapsedSeconds) + " elapsed";
    return;
  }
  // In doubles: a line that never updated sits at the distant past.
  auto seconds = [](StatusTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
  // A line stamped 5 seconds ahead of the clock gives 0, not -5.
  const double since = std::max(0.0, seconds(wallClock()) - seconds(line_.updatedAt()));
  age_->toolTip = ProgramStatus::durationTooltip(since) + " since last update";
}

}  // namespace orvane
