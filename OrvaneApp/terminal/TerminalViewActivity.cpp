// The program in the foreground of a terminal, for sidebars, icons and
// notifications. Many readers ask in one pass; the engine is asked once a
// turn, and the process table only when the process may have changed.
// Also the terminal's activity model and the carrying out of its effects.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatusMessage.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

// Turns a kind into the dotted name carried by the recorded event. Receivers compare this text, so
// renaming one changes what they match.
std::string eventKind(ActivityLogEvent::Kind kind) {
  switch (kind) {
    case ActivityLogEvent::Kind::commandStarted:
      return "command.started";
    case ActivityLogEvent::Kind::commandFinished:
      return "command.finished";
    case ActivityLogEvent::Kind::programStatus:
      return "program.status";
  }
  // Reached only by a value outside the three enumerators, which is then recorded as a program
  // status.
  return "program.status";
}

PaneNotificationSource paneSource(const TerminalNotificationEvent::Source& source) {
  using Event = TerminalNotificationEvent;
  if (const auto* program = std::get_if<Event::Program>(&source))
    return {PaneNotificationSource::Program{program->title, program->body}};
  // The duration arrives in nanoseconds and leaves in seconds: 2'500'000'000 becomes 2.5.
  if (const auto* finished = std::get_if<Event::CommandFinished>(&source)) {
    return {PaneNotificationSource::CommandFinished{finished->exitCode, double(finished->duration) / 1e9,
                                                    finished->hadTaskReports}};
  }
  if (const auto* task = std::get_if<Event::Task>(&source))
    return {PaneNotificationSource::Task{task->id, int(task->state), task->app, task->title, task->message}};
  // The bell is the remainder: a source that matches none of the three tests above is shown as
  // one, so a new alternative needs its own test before this line.
  return {PaneNotificationSource::Bell{}};
}

// The model's effects as the pane carries them out.
std::vector<TerminalActivityEffect> paneEffects(const TerminalActivity::Effects& effects) {
  using Effect = TerminalActivity::Effect;
  // One pane effect comes out for each model effect, in the same order, because perform() carries
  // them out front to back.
  std::vector<TerminalActivityEffect> out;
  for (const Effect& effect : effects) {
    if (const auto* close = std::get_if<Effect::CloseForwards>(&effect.value)) {
      out.push_back({TerminalActivityEffect::CloseForwards{close->command}});
    } else if (const auto* record = std::get_if<Effect::Record>(&effect.value)) {
      TerminalEvent event{eventKind(record->event.kind)};
      event.exit = record->event.exit;
      event.durationMs = record->event.durationMs;
      event.task = record->event.task;
      event.state = record->event.state;
      // Title and message are filled only when the model attached program-supplied text; otherwise
      // both keep their defaults.
      if (const auto& untrusted = record->event.untrusted) {
        event.title = untrusted->title;
        event.message = untrusted->message;
      }
      out.push_back({TerminalActivityEffect::Record{std::move(event)}});
    } else if (const auto* notify = std::get_if<Effect::Notify>(&effect.value)) {
      std::optional<TerminalView::NotificationCommand> command;
      if (notify->command) command = TerminalView::NotificationCommand{notify->command->text, notify->command->directory};
      out.push_back({TerminalActivityEffect::Notify{paneSource(notify->source), std::move(command)}});
    } else {
      // Whatever is not one of the three kinds above asks for a refresh, so a new kind of effect
      // would silently become one here.
      out.push_back({TerminalActivityEffect::Refresh{}});
    }
  }
  return out;
}

}  // namespace

// Answers from two caches: identityThisTurn_ holds for the current turn of the main queue,
// processIdentity_ holds across turns for as long as the pid stays and the process proves to be
// the same. The result is empty without a surface, a usable pid or an inspector, and an Identity
// without a name for a fork that has not started its program.
std::optional<TerminalProcessInspector::Identity> TerminalView::foregroundIdentity() {
  // An optional inside an optional: the outer one says that this turn has asked already, so the
  // answer "no process" is remembered as well.
  if (identityThisTurn_) return *identityThisTurn_;
  std::optional<TerminalProcessInspector::Identity> result;
  const uint64_t pid = surface_ != nullptr ? plinket_surface_foreground_pid(surface_) : 0;
  const TerminalProcessInspector* processes = settings_->processes.get();
  // Zero means no foreground process, and 2147483647 is the largest value a signed 32-bit pid can
  // hold.
  if (pid != 0 && pid <= 2147483647 && processes != nullptr) {
    const double now = platform::dispatchNowSeconds();
    bool same = false;
    std::optional<uint64_t> started;
    if (processIdentity_ && processIdentity_->pid == pid) {
      // Reads inside the interval leave checkedAt alone, so frequent readers cannot keep putting
      // off the next check.
      if (now - processIdentity_->checkedAt < kIdentityRecheck) {
        same = true;
      } else {
        started = processes->startTime(pid);
        // A recycled pid shows as another start time or executable.
        if (started && processIdentity_->started == started &&
            processes->executable(pid) == processIdentity_->executable) {
          // Only the time of the check moves; the identity is kept without another inspection. An
          // unreadable start time never gets here and leads to a new inspection instead.
          processIdentity_->checkedAt = now;
          same = true;
        }
      }
    } else {
      started = processes->startTime(pid);
    }
    if (!same) {
      // Between the fork and the start of the shell the child runs this
      // app: it names no program yet, and the next read asks again.
      if (processes->isUnstarted(pid)) {
        // Dropping the record does two things: the next turn finds no matching pid and asks again
        // at once, and the assignment further down cannot replace this nameless answer with the
        // previous program's identity.
        processIdentity_.reset();
        result = TerminalProcessInspector::Identity{};
      } else {
        // A failed inspection is stored as an empty Identity, so it too stands until the next
        // check rather than being repeated every turn.
        processIdentity_ = ProcessIdentity{pid, started, processes->executable(pid), now,
                                           processes->identity(pid).value_or(TerminalProcessInspector::Identity{})};
      }
      // A program met between its shell's fork and its own start still
      // runs the shell: the views ask again once the answer can be checked,
      // even if nothing else changes by then.
      if (!identityRecheckDue_) {
        // At most one recheck is pending for a view, however many new processes are met meanwhile.
        identityRecheckDue_ = true;
        // The extra tenth puts the read past the interval in which the record is believed
        // unchecked. With an interval of 1 s, a record made at 10.0 is read again at about 11.1,
        // when its age no longer passes the test above.
        const auto after = std::chrono::duration_cast<platform::DispatchDuration>(
            std::chrono::duration<double>(kIdentityRecheck * 1.1));
        platform::DispatchQueue::main().asyncAfter(after, [weak = weakSelf()] {
          if (auto view = weak.lock()) {
            view->identityRecheckDue_ = false;
            // Copied first because foregroundIdentity() may replace processIdentity_. The flag is
            // already down by then, so a new program found by this read can arm a recheck of its
            // own.
            const auto before = view->processIdentity_ ? std::optional(view->processIdentity_->identity) : std::nullopt;
            // What watches the programs may be asleep until the screen
            // changes, and the program may have drawn all it will.
            if (view->foregroundIdentity() != before) view->announceNewContent();
            // Runs whether or not the identity changed; only the announcement above depends on a
            // difference.
            view->scheduleControlsRefresh();
          }
        });
      }
    }
    if (processIdentity_) result = processIdentity_->identity;
  }
  identityThisTurn_ = result;
  // The answer is dropped by a block queued behind the work now running, which is what limits it
  // to this turn. The weak pointer lets the view go away before the block runs.
  platform::DispatchQueue::main().async([weak = weakSelf()] {
    if (auto view = weak.lock()) view->identityThisTurn_.reset();
  });
  return result;
}

// A process without a name and an interpreter are both looked up under the app of the primary
// status. With python3 in front and "build.py" reported, the display name of build.py is returned;
// with no app reported, python3 stays.
std::optional<std::string> TerminalView::applicationName() {
  const auto identity = foregroundIdentity();
  if (!identity) return std::nullopt;
  const TerminalProcessInspector* processes = settings_->processes.get();
  // A script is better named by the app it reported than by its interpreter.
  if (!identity->name || (processes != nullptr && processes->isInterpreter(*identity->name))) {
    const std::optional<ProgramStatus> primary = activity_->programStatus().primary();
    if (primary && primary->app && !primary->app->empty() && processes != nullptr) {
      return processes->displayName(*primary->app);
    }
  }
  return identity->name;
}

// The reported contexts are asked first and need no look at the local process. After that the
// whole name must match, ignoring case: "SSH" counts as a client, "sshd" does not.
bool TerminalView::isRemoteSession() {
  if (activity_->context().showsRemoteOutput()) return true;
  const auto name = applicationName();
  if (!name) return false;
  std::string program = *name;
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes of a non-ASCII name can be where char is signed.
  std::ranges::transform(program, program.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return std::ranges::find(TerminalProcessIdentity::remoteClients(), program) !=
         TerminalProcessIdentity::remoteClients().end();
}

// Asks more widely than isRemoteSession(), which sees one name: the foreground pid is also passed
// on as a process group, so a client running beside the named program can count.
bool TerminalView::remoteClientInFront() {
  if (isRemoteSession()) return true;
  const uint64_t group = surface_ != nullptr ? plinket_surface_foreground_pid(surface_) : 0;
  return TerminalProcessIdentity::groupRunsRemoteClient(static_cast<pid_t>(group));
}

// Empty both when there is no process and when the process has no interpreter. Shares the turn's
// one inspection with applicationName().
std::optional<std::string> TerminalView::applicationInterpreter() {
  const auto identity = foregroundIdentity();
  return identity ? identity->interpreter : std::nullopt;
}

// Effects run in the order given, and a missing onCloseForwards handler just skips its effect.
void TerminalView::perform(std::span<const TerminalActivityEffect> effects) {
  for (const TerminalActivityEffect& effect : effects) {
    if (const auto* close = std::get_if<TerminalActivityEffect::CloseForwards>(&effect.value)) {
      if (onCloseForwards) onCloseForwards(close->command);
    } else if (const auto* record = std::get_if<TerminalActivityEffect::Record>(&effect.value)) {
      recordActivity(record->event);
    } else if (const auto* notify = std::get_if<TerminalActivityEffect::Notify>(&effect.value)) {
      // The model has made its own records of the event.
      postNotification(notify->source, notify->command, std::nullopt, true);
    } else {
      scheduleControlsRefresh();
    }
  }
}

std::string TerminalView::lastCommandLine() {
  // The newest input while the command's output still shows, the one before
  // once the next prompt is up.
  const std::optional<TerminalInputState> state = inputState();
  const std::optional<std::string> inputs = commandInputs(2);
  if (!state || !inputs) return {};
  std::vector<std::string_view> lines;
  // Each input ends with a NUL, and a tail without one is not taken. The views point into inputs,
  // so the chosen line is copied before returning.
  for (size_t start = 0, end; (end = inputs->find('\0', start)) != std::string::npos; start = end + 1)
    lines.push_back(std::string_view(*inputs).substr(start, end - start));
  // The newest input comes first. At a prompt, entry 0 belongs to that prompt and entry 1 is the
  // command that ran; while output still shows, entry 0 is that command. With too few entries the
  // result is empty.
  const size_t index = state->atPrompt ? 1 : 0;
  return index < lines.size() ? std::string(lines[index]) : std::string();
}

// One reading of the clock serves both the history and the model, so their times agree. Commands
// finished inside a remote shell reach the model but not the history.
void TerminalView::finishCommand(std::optional<int> exitCode, uint64_t durationNs) {
  const auto now = std::chrono::system_clock::now();
  if (!activity_->context().hasRemoteShell()) commandHistory_.finished(lastCommandLine(), exitCode, durationNs, now);
  perform(paneEffects(activity_->finishCommand(exitCode, durationNs, now)));
}

// Refreshes without asking whether the records differ, unlike updateSessionMetadata().
void TerminalView::setTransferRecords(std::vector<ProgramStatus> records) {
  activity_->setTransferRecords(std::move(records));
  scheduleControlsRefresh();
}

void TerminalView::receiveStatus(const ProgramStatusMessage& message, bool focused) {
  if (message.event == "command_start" && !activity_->context().hasRemoteShell())
    commandHistory_.started(workingDirectory_, lastCommandLine());
  perform(paneEffects(activity_->receive(message, focused)));
  // The shell's context says whether it runs on another host.
  if (message.event != "context") return;
  // Read after the model has received the message, so a context that has just started or ended is
  // already counted. A remote shell is noted only when its host is known too; in all other cases
  // the earlier note is cleared.
  const TerminalContextStore& context = activity_->context();
  const auto remote = context.remoteHost();
  if (context.hasRemoteShell() && remote) {
    remoteShell = TerminalRemoteShell{remote->host, remote->cwd};
  } else {
    remoteShell.reset();
  }
}

std::optional<std::string> TerminalView::navigatorAttention() const { return activity_->navigatorAttention(); }

// The callback's changes reach the views only when the model reports a difference, so repeating
// the same progress causes no refresh.
void TerminalView::updateSessionMetadata(const std::function<bool(TerminalSessionMetadataModel&)>& change) {
  if (activity_->updateMetadata(change)) scheduleControlsRefresh();
}

void TerminalView::scheduleProgressExpiry() {
  // The old timer goes first, even if no deadline follows: a newer report replaces the earlier
  // expiry, and a cleared one leaves nothing pending.
  progressExpiry_.reset();
  const std::optional<double> deadline = activity_->sessionMetadata().progressDeadline();
  if (!deadline) return;
  progressExpiry_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weakSelf()] {
    auto view = weak.lock();
    if (!view) return;
    // Destroys the timer whose handler is running, so the rest uses only the local view and none
    // of the captures.
    view->progressExpiry_.reset();
    view->updateSessionMetadata([](TerminalSessionMetadataModel& m) { return m.expireProgress(platform::dispatchNowSeconds()); });
  });
  // The deadline is on the dispatchNowSeconds() clock, which the expiry is also checked against.
  // One already past gives a wait of zero, not a negative one.
  const double wait = std::max(*deadline - platform::dispatchNowSeconds(), 0.0);
  progressExpiry_->schedule(platform::dispatchNow() +
                            std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(wait)));
}

// A noted remote shell decides before the engine is asked, and does so even when the surface is
// gone. Without either, closing needs no question.
bool TerminalView::needsCloseConfirmation() const {
  if (remoteShell) return true;
  return surface_ != nullptr && plinket_surface_needs_confirm_quit(surface_);
}

}  // namespace orvane
