/*
 * Answers what a status line shows and how urgent it is, by asking which of three payloads it
 * holds. Each method tries the record first and then the context; where both are absent, the
 * payload is a notification. Headline, status, program and summary text pass through
 * statusDisplayText on the way out. Urgency starts from the job state and is then only ever
 * raised, by a progress report or by hidden tasks.
 */
#include "OrvaneApp/jobs/StatusLine.h"

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

// Idle and clear share the lowest rank. The return after the switch covers a value outside the
// enumerators.
StatusUrgency statusUrgency(StatusJobState state) {
  switch (state) {
    case StatusJobState::blocked: return StatusUrgency::needsYou;
    case StatusJobState::error: return StatusUrgency::failed;
    case StatusJobState::working: return StatusUrgency::running;
    case StatusJobState::done: return StatusUrgency::done;
    case StatusJobState::idle:
    case StatusJobState::clear: return StatusUrgency::other;
  }
  return StatusUrgency::other;
}

// Other states take their label by casting the number across, so reordering either enumeration
// alone would give wrong labels without a compile error.
std::string StatusRecord::stateLabel() const {
  if (isShellCommand && state == StatusJobState::working) return "Running";
  // The two state enumerations share the activity model's order.
  return std::string(ProgramStatus::label(static_cast<ProgramStatus::State>(state)));
}

std::string statusDisplayText(std::string_view text) { return ProgramStatus::displayText(text); }

bool StatusLine::isTrackable() const {
  const Record* r = asRecord();
  return r != nullptr && r->record.isShellCommand && r->record.isActive();
}

bool StatusLine::isCompletionTracked() const {
  const Record* r = asRecord();
  return r != nullptr && r->record.isCompletionTracked;
}

// A record can be dismissed once it is no longer active, a context only when it failed and has
// stopped, a notification at any time.
bool StatusLine::isDismissible() const {
  if (const Record* r = asRecord()) return !r->record.isActive();
  if (const StatusContext* c = asContext()) return c->failed && !c->running;
  return true;
}

std::string StatusLine::headline() const {
  if (const Record* r = asRecord()) return statusDisplayText(r->name);
  if (const StatusContext* c = asContext()) return statusDisplayText(c->headline);
  const StatusNotification& n = *asNotification();
  return n.title.empty() ? "Notification" : statusDisplayText(n.title);
}

std::string StatusLine::status() const {
  if (const Record* r = asRecord()) return statusDisplayText(r->record.statusText);
  if (const StatusContext* c = asContext()) return statusDisplayText(c->detail);
  return statusDisplayText(asNotification()->body);
}

std::optional<std::string> StatusLine::statusProgram(const std::function<bool(std::string_view)>& isRecognized) const {
  const StatusContext* c = asContext();
  // An empty predicate counts as recognising nothing; calling it would throw. The test gets the
  // program's raw text, and only the returned copy is cleaned.
  if (c == nullptr || !c->program || !isRecognized || !isRecognized(*c->program)) return std::nullopt;
  return statusDisplayText(*c->program);
}

std::optional<int> StatusLine::progress() const {
  const Record* r = asRecord();
  // A finished record may still hold a number, but it is not reported.
  if (r == nullptr || !r->record.isActive()) return std::nullopt;
  return r->record.progress;
}

bool StatusLine::isWorking() const {
  const Record* r = asRecord();
  return r != nullptr && r->record.isWorking();
}

StatusTime StatusLine::updatedAt() const {
  if (const Record* r = asRecord()) return r->record.activityAt;
  if (const StatusContext* c = asContext()) return c->updatedAt;
  return asNotification()->receivedAt;
}

std::string StatusLine::summary() const {
  if (const Record* r = asRecord()) return statusDisplayText(r->record.summary);
  if (asContext() != nullptr) {
    std::string text = "Reported context: " + headline();
    // The detail is tested after cleaning, so one made up of control characters alone adds no
    // dash.
    if (const std::string detail = status(); !detail.empty()) text += " \u2014 " + detail;
    return text;
  }
  const StatusNotification& n = *asNotification();
  std::string joined = n.title;
  // Title "T" and body "B" give "T: B"; with either one empty, the other stands alone without a
  // colon.
  if (!n.body.empty()) joined = joined.empty() ? n.body : joined + ": " + n.body;
  return "Notification: " + statusDisplayText(joined);
}

StatusUrgency statusUrgency(const StatusRecord& record, const std::optional<StatusProgress>& progress) {
  StatusUrgency urgency = statusUrgency(record.state);
  // A working record with an error report rises from running to failed, while a blocked one stays
  // at needsYou, which ranks higher. Any report state other than error counts as running.
  if (record.isActive() && progress) {
    const bool error = progress->state == StatusProgress::State::error;
    urgency = moreUrgent(urgency, error ? StatusUrgency::failed : StatusUrgency::running);
  }
  // The flags of the tasks below count only while those are folded away. With both flags set,
  // needsYou wins.
  if (record.tasksCollapsed) {
    if (record.descendantNeedsInput) urgency = moreUrgent(urgency, StatusUrgency::needsYou);
    if (record.descendantFailed) urgency = moreUrgent(urgency, StatusUrgency::failed);
  }
  return urgency;
}

StatusUrgency statusUrgency(const StatusLine& line, const std::optional<StatusProgress>& progress) {
  if (const StatusLine::Record* r = line.asRecord()) return statusUrgency(r->record, progress);
  const StatusContext* c = line.asContext();
  // Neither record nor context means a notification, which ranks highest whatever the progress
  // says.
  if (c == nullptr) return StatusUrgency::needsYou;
  // Tested before running, so a context that failed but still runs ranks as failed. One that ended
  // without failing is other, even with an error report.
  if (c->failed) return StatusUrgency::failed;
  if (!c->running) return StatusUrgency::other;
  const bool error = progress && progress->state == StatusProgress::State::error;
  return error ? StatusUrgency::failed : StatusUrgency::running;
}

}  // namespace orvane
