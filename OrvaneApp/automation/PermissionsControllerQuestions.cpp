// Questions to the user: answered from the store when it can, otherwise
// queued and shown one at a time as sheets, with every waiter's wait
// bounded and every answer recorded and logged.
#include <algorithm>

#include "OrvaneApp/automation/PermissionsController.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

// The callback may run before this returns: from the store here, or through presentNextQuestion
// when there is no window. Otherwise it runs later, on an answer, a timeout or a dismissal.
void PermissionsController::requestPermission(Permission permission,
                                              std::optional<CallerIdentity::Program> program,
                                              std::weak_ptr<AutomationTerminal> pane,
                                              std::optional<std::string> detail,
                                              std::function<void(Answer)> answer) {
  if (program) {
    switch (permissions().decision(*program, permission)) {
      case Permissions::Decision::allowed:
        answer(Answer::allowed(false));
        return;
      case Permissions::Decision::refused:
        answer(Answer::refused());
        return;
      case Permissions::Decision::ask:
        break;
    }
  }
  // The pane is not part of the identity, so equal requests from two panes join one question,
  // which keeps the first one's pane. The identity is taken before program and detail are moved
  // into a new question.
  const std::string id = PermissionQuestion::identity(program, permission, detail);
  auto found = std::find_if(questions_.begin(), questions_.end(), [&](const auto& q) { return q->id == id; });
  const bool isNew = found == questions_.end();
  std::shared_ptr<PermissionQuestion> question =
      isNew ? std::make_shared<PermissionQuestion>(std::move(program), permission, std::move(detail),
                                                   std::move(pane))
            : *found;
  const uint64_t waiter = nextWaiter_++;
  question->waiters.emplace_back(waiter, std::move(answer));
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  std::weak_ptr<PermissionQuestion> weakQuestion = question;
  // Each waiter has its own timer, which is not cancelled when an answer comes first;
  // waiterTimedOut then finds no such number and does nothing. The weak pointers keep the timer
  // from holding the controller or question alive.
  DispatchQueue::main().asyncAfter(questionWait, [weak, weakQuestion, waiter] {
    if (auto self = weak.lock()) self->waiterTimedOut(weakQuestion, waiter);
  });
  if (isNew) {
    // Queued only after its waiter is attached, since presentNextQuestion may finish the question
    // at once and would otherwise leave that waiter without an answer.
    questions_.push_back(question);
    keepSweeping();
    presentNextQuestion();
  }
}

void PermissionsController::waiterTimedOut(const std::weak_ptr<PermissionQuestion>& weakQuestion,
                                           uint64_t waiter) {
  std::shared_ptr<PermissionQuestion> question = weakQuestion.lock();
  if (!question) return;
  auto found = std::find_if(question->waiters.begin(), question->waiters.end(),
                            [&](const auto& w) { return w.first == waiter; });
  if (found == question->waiters.end()) return;
  // The callback is taken out and erased before it is called, so finish below cannot answer the
  // same waiter twice.
  std::function<void(Answer)> answer = std::move(found->second);
  question->waiters.erase(found);
  answer(Answer::unanswered());
  // A question not yet shown is dropped with its last waiter. A shown one stays, so that a late
  // click can still be stored for next time, except for protected settings, whose sheet is closed.
  if (question->waiters.empty() &&
      (!question->alert || question->permission == Permission::changeProtectedSettings))
    finish(question, std::nullopt, Answer::unanswered());
}

// Shows at most one sheet. Each path that ends a question here goes through finish, which calls
// this again, so the queue is worked off until a sheet is up, a window is busy or nothing is left.
void PermissionsController::presentNextQuestion() {
  if (questions_.empty()) return;
  // A sheet goes unanswered with its window: its question ends so.
  const auto orphaned = std::find_if(questions_.begin(), questions_.end(),
                                     [](const auto& q) { return q->alert && q->sheetWindow.expired(); });
  if (orphaned != questions_.end()) return finish(*orphaned, std::nullopt, Answer::unanswered());
  if (std::any_of(questions_.begin(), questions_.end(), [](const auto& q) { return q->alert.has_value(); }))
    return;
  std::shared_ptr<PermissionQuestion> question = questions_.front();
  if (question->program) {
    // The store is asked again because the answer to an earlier question may have settled this one
    // while it waited: after Never for one command, a queued question of the same run and
    // permission is refused unseen.
    switch (permissions().decision(*question->program, question->permission)) {
      case Permissions::Decision::allowed:
        return finish(question, std::nullopt, Answer::allowed(false));
      case Permissions::Decision::refused:
        return finish(question, std::nullopt, Answer::refused());
      case Permissions::Decision::ask:
        break;
    }
  }
  std::shared_ptr<AutomationWindow> window;
  if (auto pane = question->pane.lock()) window = pane->terminalWindow();
  if (!window)
    if (auto host = host_.lock()) window = host->activeTerminalWindow();
  if (!window) return finish(question, std::nullopt, Answer::unanswered());
  if (window->hasAttachedSheet()) {
    // The flag keeps one retry pending at a time, however many requests arrive while the window is
    // busy. It is cleared before the call so that a still busy window can schedule the next.
    if (!questionRetry_) {
      questionRetry_ = true;
      std::weak_ptr<PermissionsController> weak = weak_from_this();
      DispatchQueue::main().asyncAfter(questionRetryDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->questionRetry_ = false;
        self->presentNextQuestion();
      });
    }
    return;
  }
  auto [alert, offered] = question->makeAlert();
  question->alert = alert;
  question->offered = offered;
  question->sheetWindow = window;
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  std::weak_ptr<PermissionQuestion> weakQuestion = question;
  window->beginSheet(alert, [weak, weakQuestion](int64_t button) {
    auto self = weak.lock();
    auto question = weakQuestion.lock();
    if (!self || !question) return;
    std::optional<Duration> duration;
    // With offered as untilExit, once, never, button 1 gives once; -1 or 3 leaves duration empty
    // and the question ends unanswered.
    if (button >= 0 && static_cast<size_t>(button) < question->offered.size())
      duration = question->offered[static_cast<size_t>(button)];
    // A sheet that ends after its question was finished changes nothing.
    if (std::find(self->questions_.begin(), self->questions_.end(), question) == self->questions_.end()) {
      self->presentNextQuestion();
      return;
    }
    question->alert.reset();  // the sheet is already gone
    question->sheetWindow.reset();
    self->finish(question, duration, Answer::unanswered());
  });
}

void PermissionsController::finish(const std::shared_ptr<PermissionQuestion>& question,
                                   std::optional<Duration> duration, Answer answer) {
  // The argument may refer to an element of questions_, as in the orphan case of
  // presentNextQuestion, and the erase would destroy it; this copy keeps the question alive to the
  // end.
  std::shared_ptr<PermissionQuestion> keep = question;
  std::erase(questions_, keep);
  if (keep->alert) {
    if (auto window = keep->sheetWindow.lock()) window->endSheet();
    keep->alert.reset();
    keep->sheetWindow.reset();
  }
  // A program with neither a key nor a running run can no longer be recognized: nothing is stored
  // or logged and its waiters are refused, even after a click on an allowing button.
  const bool live = !keep->program || keep->program->key || isRunning(keep->program->run);
  if (duration) {
    if (live) decide(keep->program, keep->permission, *duration, keep->pane.lock());
    answer = *duration == Duration::never  ? Answer::refused()
             : *duration == Duration::once ? Answer::allowed(true)
                                           : Answer::allowed(false);
  }
  // Waiters are moved out first because a callback may make a new request. The question has left
  // the queue by now, so an equal request then makes a fresh question.
  std::vector<PermissionQuestion::Waiter> waiters = std::move(keep->waiters);
  keep->waiters.clear();
  for (auto& [id, callback] : waiters) callback(live ? answer : Answer::refused());
  presentNextQuestion();
}

void PermissionsController::dismissQuestion() {
  auto shown =
      std::find_if(questions_.begin(), questions_.end(), [](const auto& q) { return q->alert.has_value(); });
  if (shown != questions_.end()) finish(*shown, std::nullopt, Answer::unanswered());
}

// With no program nothing is stored, but the event is still recorded, with the user as actor.
void PermissionsController::decide(const std::optional<CallerIdentity::Program>& program,
                                   Permission permission, Duration duration,
                                   const std::shared_ptr<AutomationTerminal>& pane) {
  if (program) permissions().answer(*program, permission, duration);
  OrvaneEvent event(duration == Duration::never ? OrvaneEvent::Kind::accessRefused
                                                : OrvaneEvent::Kind::accessAllowed);
  event.what = std::string(Permissions::rawValue(permission));
  event.state = std::string(Permissions::rawValue(duration));
  std::optional<std::string> paneID;
  if (pane) paneID = TerminalID::string(pane->terminalID());
  OrvaneEvent::Actor actor =
      program ? OrvaneEvent::Actor::programIn(program->name, paneID) : OrvaneEvent::Actor::userIn(paneID);
  auto host = host_.lock();
  if (!host) return;
  if (pane && pane->hasSurface())
    host->record(std::move(event), *pane, actor);
  else
    host->record(std::move(event), actor);
}

void PermissionsController::removeAutomationProgram(const std::string& listingID) {
  std::vector<Permissions::Listing> listings = permissions().listings();
  auto found =
      std::find_if(listings.begin(), listings.end(), [&](const auto& l) { return l.id == listingID; });
  if (found == listings.end()) return;
  // Taken before the removal, as the event below needs the name and the permissions.
  Permissions::Listing listing = *found;
  permissions().remove(listingID);
  OrvaneEvent event(OrvaneEvent::Kind::accessRemoved);
  event.untrusted = OrvaneEvent::Untrusted{listing.name, std::nullopt, std::nullopt, std::nullopt};
  std::string what;
  for (const auto* group : {&listing.allowed, &listing.refused})
    for (Permission p : *group) what += (what.empty() ? "" : ",") + std::string(Permissions::rawValue(p));
  event.what = what;
  if (auto host = host_.lock()) host->record(std::move(event), OrvaneEvent::Actor::user());
}

}  // namespace orvane
