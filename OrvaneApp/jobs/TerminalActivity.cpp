/*
 * Turns incoming messages and finished commands into ordered effects while keeping a terminal's
 * stores in step. A context message goes through receiveContext, anything else through
 * receiveOther, and a local command's end through finishCommand. Changes to the job store pass
 * through changeProgramStatus and metadata changes through withProgressCheck; both mark derived
 * values stale instead of building them. While a remote shell is present its contexts drive the
 * command lifecycle, so plain command_start and prompt events and finishCommand produce no effects
 * then.
 */
#include "OrvaneApp/jobs/TerminalActivity.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// Texts the activity decodes once, as the engine would send them.
const ProgramStatusMessage& commandStartMessage() {
  static const ProgramStatusMessage message = *ProgramStatusMessage::fromJSON(R"({"event":"command_start"})");
  return message;
}

const ProgramStatusMessage& promptMessage() {
  static const ProgramStatusMessage message = *ProgramStatusMessage::fromJSON(R"({"event":"prompt"})");
  return message;
}

// How long a local command may have finished before the finish report and
// still be the command that report is about.
constexpr double kFinishingWindowSeconds = 2;

TerminalActivity::Effect record(ActivityLogEvent event) {
  return {TerminalActivity::Effect::Record{std::move(event)}};
}

ActivityLogEvent commandFinishedEvent(std::optional<int> exit, uint64_t durationMs) {
  ActivityLogEvent event;
  event.kind = ActivityLogEvent::Kind::commandFinished;
  event.exit = exit;
  event.durationMs = durationMs;
  return event;
}

}  // namespace

// Marks the timeline and the attention stale even when change returns false; the result is only
// passed on for the caller to judge.
bool TerminalActivity::changeProgramStatus(const std::function<bool(ProgramStatusStore&)>& change) {
  bool result = change(programStatus_);
  rebuildTaskTimeline();
  refreshNavigatorAttention();
  return result;
}

// Attention goes stale on every call, the timeline only when the progress itself moved. The old
// progress is taken first because change alters the model in place.
bool TerminalActivity::withProgressCheck(const MetadataChange& change) {
  auto before = sessionMetadata_.snapshot().progress;
  bool changed = change(sessionMetadata_);
  refreshNavigatorAttention();
  if (changed && before != sessionMetadata_.snapshot().progress) {
    rebuildTaskTimeline();
    refreshNavigatorAttention();
  }
  return changed;
}

void TerminalActivity::setTransferRecords(std::vector<ProgramStatus> records) {
  transferRecords_ = std::move(records);
  rebuildTaskTimeline();
}

TerminalActivity::Effects TerminalActivity::receive(const ProgramStatusMessage& message, bool focused) {
  if (message.event == "context") return receiveContext(message, focused);
  return receiveOther(message);
}

TerminalActivity::Effects TerminalActivity::receiveContext(const ProgramStatusMessage& message, bool focused) {
  Effects effects;
  std::optional<std::string> previous;
  // Read before context_.receive updates the context, because the comparisons further down need
  // the old command and the old remote state.
  if (auto command = context_.activeCommand()) previous = command->id;
  bool hadRemote = context_.hasRemoteShell();
  if (!context_.receive(message.contextAction, message.id, message.contextMetadata,
                        std::chrono::system_clock::now(), systemUptime())) {
    return {};
  }
  shellReported_ = true;
  auto active = context_.activeCommand();
  if (context_.activeLocalCommand() || active) commandStarted_ = true;
  // Going from command a to b, or from a to none, closes the forwards of a; a context that keeps a
  // active closes nothing.
  if (previous && (!active || active->id != *previous)) effects.push_back({Effect::CloseForwards{*previous}});

  std::optional<TerminalContextStore::Result> localCompletion;
  // A remote completion is withheld here, so a command that ran in the remote shell is not taken
  // for the end of a local one.
  if (!context_.completionIsRemote()) localCompletion = context_.completion();
  auto finished = shellCommandActivity_.synchronize(context_.activeLocalCommand(), localCompletion,
                                                    context_.hasRemoteShell());
  if (finished && focused) {
    // The user saw the result as it arrived.
    acknowledgedAttention_.insert_or_assign(finished->id, finished->activityAt);
    refreshNavigatorAttention();
  }
  if (auto shell = context_.repeatedPrompt()) acknowledgeShellFailure(*shell);
  if (context_.hasRemoteShell()) {
    // Saved once, on the first entry into a remote shell within a local command, because remote
    // starts and completions go on to change the same store. finishCommand reads it when the local
    // command ends.
    if (!hadRemote && !integratedRemoteInLocalCommand_) {
      localTaskReportsBeforeRemote_ = programStatus_.hasCommandReports();
    }
    integratedRemoteInLocalCommand_ = true;
  }
  bool remoteStart = active && (!previous || active->id != *previous);
  if (remoteStart) {
    // The flag is shared with receiveOther, so a start is logged once until a completion, prompt
    // or finish resets it.
    if (!recordedCommandStart_) {
      recordedCommandStart_ = true;
      effects.push_back(record({ActivityLogEvent::Kind::commandStarted}));
    }
    changeProgramStatus([](auto& store) { return store.receive(commandStartMessage(), std::chrono::system_clock::now()); });
    taskTransitions_.transition("command_start", std::nullopt, programStatus_.records());
  }
  if (context_.completion() && context_.completionIsRemote()) {
    appendRemoteCompletion(effects);
  } else if (!remoteStart) {
    rebuildTaskTimeline();
    refreshNavigatorAttention();
  }
  effects.push_back({Effect::Refresh{}});
  return effects;
}

// The same completion can still be held when a later context arrives, so its id and finish time
// decide whether it is logged. Notifying is left to shouldNotify, and the prompt goes to the job
// store in either case.
void TerminalActivity::appendRemoteCompletion(Effects& effects) {
  const auto& completion = *context_.completion();
  if (!recordedRemoteCompletion_ || recordedRemoteCompletion_->first != completion.id ||
      recordedRemoteCompletion_->second != completion.finishedAt) {
    recordedRemoteCompletion_ = {completion.id, completion.finishedAt};
    recordedCommandStart_ = false;
    // Clamped before the cast, since converting a negative or too large double to an unsigned
    // integer is undefined: 1.5 seconds becomes 1500 and -3 becomes 0.
    double seconds = std::clamp(completion.duration, 0.0, 1e12);
    effects.push_back(record(commandFinishedEvent(completion.status, static_cast<uint64_t>(seconds * 1000))));
  }
  if (completion.shouldNotify()) {
    // The cap keeps the nanoseconds below 2^64, about 1.8446744074e19; 2.5 seconds becomes
    // 2500000000.
    double seconds = std::min(std::max(completion.duration, 0.0), 18446744073.0);
    TerminalNotificationEvent::CommandFinished source{completion.status, static_cast<uint64_t>(seconds * 1e9),
                                                      completion.hadTasks};
    effects.push_back({Effect::Notify{source, Command{completion.text, completion.directory}}});
  }
  changeProgramStatus([](auto& store) { return store.receive(promptMessage(), std::chrono::system_clock::now()); });
}

TerminalActivity::Effects TerminalActivity::receiveOther(const ProgramStatusMessage& message) {
  Effects effects;
  const auto& event = message.event;
  if (event == "exit") {
    shellCommandActivity_.abandon();
    rebuildTaskTimeline();
    // The command id must be read before the context is replaced below. The exit itself then goes
    // on to the metadata and the job store.
    if (auto command = context_.activeCommand()) effects.push_back({Effect::CloseForwards{command->id}});
    context_ = TerminalContextStore();
    integratedRemoteInLocalCommand_ = false;
    effects.push_back({Effect::Refresh{}});
  }
  // A remote shell's own lifecycle arrives through its contexts.
  if (context_.hasRemoteShell() && (event == "command_start" || event == "prompt")) return effects;
  if (event == "command_start") {
    integratedRemoteInLocalCommand_ = false;
    if (!recordedCommandStart_) {
      recordedCommandStart_ = true;
      effects.push_back(record({ActivityLogEvent::Kind::commandStarted}));
    }
  }
  if (event == "prompt") recordedCommandStart_ = false;
  const bool metadataChanged = withProgressCheck([&](auto& model) { return model.receiveLifecycle(event); });
  if (metadataChanged) effects.push_back({Effect::Refresh{}});
  if (event == "alternate_screen") shellCommandActivity_.markInteractive();
  // Taken before the store sees the message, so that an accepted report which altered nothing can
  // be recognised and cause no Refresh.
  const uint64_t changes = programStatus_.changeCount();
  bool accepted =
      changeProgramStatus([&](auto& store) { return store.receive(message, std::chrono::system_clock::now()); });
  // A refused message still returns the effects gathered so far, such as the CloseForwards of an
  // exit.
  if (!accepted) return effects;
  if (!event) {
    context_.reportTask();
    if (shellCommandActivity_.suppressCurrent()) {
      rebuildTaskTimeline();
      refreshNavigatorAttention();
    }
  }
  pruneAcknowledgedAttention();
  // A program repeating its report in a loop gives the views nothing new.
  if (event || metadataChanged || programStatus_.changeCount() != changes) effects.push_back({Effect::Refresh{}});
  for (auto& effect : recordTaskState()) effects.push_back(std::move(effect));
  // The event is passed along so that a command_start or reset re-arms the tasks before the update
  // is judged.
  auto due = taskTransitions_.transition(event, programStatus_.lastUpdated(), programStatus_.records());
  if (!due) return effects;
  std::optional<std::string> app;
  auto listed = std::ranges::find(programStatus_.ordered(), due->id, &ProgramStatus::id);
  if (listed != programStatus_.ordered().end()) app = listed->app;
  TerminalNotificationEvent::Task task{due->id, due->state, app, due->title, due->message};
  effects.push_back({Effect::Notify{task, std::nullopt}});
  return effects;
}

TerminalActivity::Effects TerminalActivity::finishCommand(std::optional<int> exitCode, uint64_t durationNs,
                                                          Date at) {
  commandStarted_ = true;
  // A command inside a remote session is reported through its context.
  if (context_.hasRemoteShell()) return {};
  // After a remote session the store no longer speaks for the local command alone, so the value
  // saved on entry is used, and success counts as well: exit 0 gives true, exit 1 gives the saved
  // value. This must be worked out before the flag is reset below.
  bool hadTaskReports = integratedRemoteInLocalCommand_
                            ? localTaskReportsBeforeRemote_ || (exitCode && *exitCode == 0)
                            : programStatus_.hasCommandReports();
  recordedCommandStart_ = false;
  std::optional<Command> command;
  // Without a local command that finished inside the window, the notification still goes out but
  // carries no command.
  if (auto finishing = context_.finishingLocalCommand(kFinishingWindowSeconds, at)) {
    command = Command{finishing->text, finishing->directory};
  }
  Effects effects;
  // Integer division drops the remainder: 1,999,999 ns is logged as 1 ms.
  effects.push_back(record(commandFinishedEvent(exitCode, durationNs / 1'000'000)));
  effects.push_back({Effect::Notify{TerminalNotificationEvent::CommandFinished{exitCode, durationNs, hadTaskReports}, command}});
  integratedRemoteInLocalCommand_ = false;
  if (withProgressCheck([&](auto& model) { return model.finishCommand(exitCode, durationNs, at); })) {
    effects.push_back({Effect::Refresh{}});
  }
  // Copied only after the model has been given the finish, so that it holds this command and not
  // the one before.
  lastFinishedCommand_ = sessionMetadata_.snapshot().lastCommand;
  return effects;
}

bool TerminalActivity::updateMetadata(const MetadataChange& change) { return withProgressCheck(change); }

}  // namespace orvane
