/*
 * Carries clipboard requests between the engine's callbacks and a pasteboard. A read goes from
 * answerRead through readFor to read, and its payload is handed to the engine, which may call
 * answerConfirm before that hand-over returns; confirmRead then queues the question. Writes go to
 * the pasteboard directly or through a question of their own. Two things are shared between
 * requests: the view's hold on its one open program question, and the count of ended questions
 * that answerRead leaves for answerConfirm. Each request remembers the surface it began with and
 * is dropped once the view no longer has it.
 */
#include "OrvaneApp/terminal/ClipboardRequests.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "OrvaneApp/terminal/TerminalClipboard.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Alert.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::ClipboardRequests {

using platform::DispatchQueue;

namespace {

// The view while it still has the surface a question was asked for.
std::shared_ptr<TerminalView> viewOfSurface(const std::weak_ptr<TerminalView>& weak, plinket_surface_t surface) {
  // Callers pass a surface they have found to be non-null, so a view that has lost its surface
  // fails the comparison, just as a destroyed view fails the lock.
  auto view = weak.lock();
  return view && view->surface() == surface ? view : nullptr;
}

// A question about a terminal's clipboard that its shutdown ends: `refuse`
// runs then, while the surface still lives, and the alert asking goes
// away. An answer that comes later counts for nothing.
class Question {
 public:
  // The question owns the handle of its shutdown hook, so the hook refers back to it weakly; a
  // strong reference would form a cycle. Whoever queues the question keeps it alive.
  static std::shared_ptr<Question> about(TerminalView& view, std::function<void()> refuse) {
    auto question = std::make_shared<Question>();
    question->untilShutdown_ = view.untilShutdown([weak = std::weak_ptr<Question>(question), refuse] {
      auto asked = weak.lock();
      if (!asked) return;
      // Set before the alert is closed, so that ask(), once its modal call returns, sees that the
      // answer no longer counts.
      asked->ended_ = true;
      if (refuse) refuse();
      // A level is present only while ask() has its alert up; a question still waiting in the
      // queue has nothing to close.
      if (asked->alertLevel_) platform::Alert::endModal(*asked->alertLevel_);
    });
    return question;
  }
  bool ended() const { return ended_; }
  // The user's answer; none when the terminal shut down meanwhile.
  std::optional<bool> ask(const Approval& approval, const std::string& title, const std::string& detail) {
    // Recorded before the approval runs, because the hook may need it while that call is still
    // blocking.
    alertLevel_ = platform::Alert::modalLevel();
    const bool approved = approval(title, detail);
    alertLevel_.reset();
    // The refusal has already run in the hook, so whatever the closed alert returned is discarded.
    if (ended_) return std::nullopt;
    // Lets go of the hook, so that a later shutdown does not refuse a request that has been
    // answered.
    untilShutdown_.reset();
    return approved;
  }

 private:
  std::shared_ptr<void> untilShutdown_;
  std::optional<size_t> alertLevel_;
  bool ended_ = false;
};

// While a program's read is completed: how many of its terminal's clipboard
// questions had ended when the program asked. The engine asks for the
// user's leave within the completion.
std::optional<uint64_t>& completingReadAskedAt() {
  static std::optional<uint64_t> asked;
  return asked;
}

}  // namespace

bool served(plinket_clipboard_e location) {
  return location == PLINKET_CLIPBOARD_STANDARD || location == PLINKET_CLIPBOARD_SELECTION ||
         location == PLINKET_CLIPBOARD_PRIMARY;
}

plinket_clipboard_read_result_e read(ClipboardPasteboard& pasteboard, plinket_clipboard_e location,
                                     const std::vector<std::string>& requested, bool list,
                                     std::function<void(const ClipboardPayload&)> complete,
                                     std::function<void()> deny) {
  if (!served(location)) return PLINKET_CLIPBOARD_READ_NOT_SERVED;
  // Whether the answer came before readAsync returned, and found nothing.
  struct Pending {
    bool returned = false;
    bool emptyAtOnce = false;
  };
  // Shared with the completion, which may run long after this function has returned.
  auto pending = std::make_shared<Pending>();
  pasteboard.readAsync(requested, [pending, list, complete = std::move(complete), deny = std::move(deny)](
                                      std::vector<ClipboardEntry> contents, std::vector<std::string> available) {
    ClipboardPayload payload{std::move(contents), {}};
    if (list) payload.available = std::move(available);
    // A listing completes even with no contents, since the offered type names are its answer. An
    // ordinary read that finds nothing must report it in one of two ways: through the result code
    // while read() is still running, or through `deny` once STARTED has been returned. Doing both
    // would answer the program twice.
    if (!list && payload.contents.empty()) {
      if (pending->returned) {
        deny();
      } else {
        pending->emptyAtOnce = true;
      }
      return;
    }
    // This may run before read() returns; the result is STARTED all the same.
    complete(payload);
  });
  // Must follow readAsync, since it tells the completion which of the two ways is still open.
  pending->returned = true;
  return pending->emptyAtOnce ? PLINKET_CLIPBOARD_READ_NO_TYPE : PLINKET_CLIPBOARD_READ_STARTED;
}

plinket_clipboard_read_result_e readFor(TerminalView& view, ClipboardPasteboard& pasteboard,
                                        plinket_clipboard_e location, const std::vector<std::string>& requested,
                                        bool list, std::function<void(const ClipboardPayload&)> complete,
                                        std::function<void()> deny) {
  const plinket_surface_t surface = view.surface();
  if (surface == nullptr) return PLINKET_CLIPBOARD_READ_NOT_SERVED;
  // The answer's callbacks keep the shutdown's hook alive until one runs.
  auto answered = std::make_shared<bool>(false);
  // The hook and the two callbacks share `answered`, and whichever sets it first settles the read;
  // the others then do nothing.
  auto untilShutdown = view.untilShutdown([answered, deny] {
    if (!std::exchange(*answered, true)) deny();
  });
  // The flag is taken before the surface is checked, so an answer that finds the surface gone
  // still uses up the read.
  const auto settles = [answered, weak = view.weakSelf(), surface] {
    return !std::exchange(*answered, true) && viewOfSurface(weak, surface) != nullptr;
  };
  const plinket_clipboard_read_result_e result = read(
      pasteboard, location, requested, list,
      [settles, untilShutdown, complete = std::move(complete)](const ClipboardPayload& payload) {
        if (settles()) complete(payload);
      },
      [settles, untilShutdown, deny] {
        if (settles()) deny();
      });
  // Not started: the engine answers the program itself.
  if (result != PLINKET_CLIPBOARD_READ_STARTED) *answered = true;
  return result;
}

void confirmRead(TerminalView& view, std::optional<ClipboardPayload> payload, plinket_clipboard_request_e request,
                 Approval approval, std::function<void(const ClipboardPayload&)> complete,
                 std::function<void()> deny, std::optional<uint64_t> askedAt) {
  const plinket_surface_t surface = view.surface();
  if (surface == nullptr) return;
  if (!payload) {
    deny();
    return;
  }
  // A program that asks in a loop is refused while its question is open,
  // not queued behind it one question after another. A paste is the user's.
  // A read asked before the question ended and read from the desktop only
  // after it is one of the loop's too.
  std::shared_ptr<void> held;
  // A read asked when the count was 0 and arriving after one question has ended finds 1, and is
  // refused. Without a count this test is skipped.
  const bool askedBeforeLastAnswer = askedAt && *askedAt != view.clipboardQuestionsEnded();
  // The order matters: a late read is refused without taking the hold, and a paste skips both
  // tests and leaves `held` empty.
  if (request != PLINKET_CLIPBOARD_REQUEST_PASTE &&
      (askedBeforeLastAnswer || !(held = view.holdClipboardQuestion()))) {
    deny();
    return;
  }
  // Made now rather than in the queued block, so that a shutdown before the question shows refuses
  // the request too. It copies `deny`, which the capture below moves away.
  auto question = Question::about(view, deny);
  // The view is captured weakly so a queued question does not keep a closed terminal alive. `held`
  // travels along and keeps the terminal's other program requests out until the answer.
  DispatchQueue::main().async([weak = view.weakSelf(), surface, question, held, payload = std::move(*payload), request,
                               approval = std::move(approval), complete = std::move(complete),
                               deny = std::move(deny)]() mutable {
    if (question->ended() || !viewOfSurface(weak, surface)) return;
    std::string title;
    std::string detail;
    if (request == PLINKET_CLIPBOARD_REQUEST_PASTE) {
      title = "Paste text that may run commands?";
      detail = fmt::format(
          "The text contains a line break or an end-of-paste sequence, so the shell can run it as soon as it is "
          "pasted:\n\n{}",
          TerminalClipboard::pastePreview(payload.contents));
    } else {
      title = "Allow clipboard access?";
      detail = "The terminal requested these clipboard representations: " +
               TerminalClipboard::summary(payload.contents, payload.available);
    }
    const std::optional<bool> approved = question->ask(approval, title, detail);
    // Answered: the program may ask again once it has heard the answer.
    held.reset();
    // No answer means that the hook has already refused. The surface is looked up again because
    // the modal question lets other work run meanwhile.
    if (!approved || !viewOfSurface(weak, surface)) return;
    if (*approved) {
      complete(payload);
    } else {
      deny();
    }
  });
}

void write(TerminalView& view, std::shared_ptr<ClipboardPasteboard> pasteboard, plinket_clipboard_e location,
           std::vector<ClipboardEntry> contents, bool confirm, Approval approval) {
  const plinket_surface_t surface = view.surface();
  if (!served(location) || surface == nullptr || contents.empty()) return;
  // Without a question there is nothing to hold, so this write goes ahead even while another
  // question is open.
  if (!confirm) {
    pasteboard->write(contents);
    return;
  }
  // A write asked while the terminal's question is open is dropped.
  std::shared_ptr<void> held = view.holdClipboardQuestion();
  if (!held) return;
  // There is no refusal to send for a write, so a shutdown merely ends the question and the
  // contents are dropped.
  DispatchQueue::main().async([weak = view.weakSelf(), surface, question = Question::about(view, nullptr), held,
                               pasteboard = std::move(pasteboard), contents = std::move(contents),
                               approval = std::move(approval)]() mutable {
    if (question->ended() || !viewOfSurface(weak, surface)) return;
    const std::optional<bool> approved =
        question->ask(approval, "Replace clipboard contents?",
                      "A terminal program wants to write these representations: " +
                          TerminalClipboard::summary(contents, {}));
    held.reset();
    // A shutdown during the question counts as a no.
    if (approved.value_or(false) && viewOfSurface(weak, surface)) pasteboard->write(contents);
  });
}

plinket_clipboard_read_result_e answerRead(TerminalView* view, std::shared_ptr<ClipboardPasteboard> pasteboard,
                                           plinket_clipboard_e location, void* state, const char* const* types,
                                           size_t count, bool list) {
  if (view == nullptr || view->surface() == nullptr || !pasteboard) return PLINKET_CLIPBOARD_READ_NOT_SERVED;
  std::vector<std::string> requested;
  // A null array counts as an empty list, and null entries within it are skipped.
  for (size_t i = 0; types != nullptr && i < count; ++i) {
    if (types[i] != nullptr) requested.emplace_back(types[i]);
  }
  const plinket_surface_t surface = view->surface();
  // Taken when the program asks, not when the pasteboard answers, so confirmRead can tell whether
  // a question ended in between.
  const uint64_t asked = view->clipboardQuestionsEnded();
  return readFor(
      *view, *pasteboard, location, requested, list,
      [surface, state, asked](const ClipboardPayload& payload) {
        // Must be set before the payload is handed over, because answerConfirm picks it up during
        // that call. It is cleared afterwards in case no confirmation was asked for; otherwise a
        // later, unrelated one would inherit the count.
        completingReadAskedAt() = asked;
        payload.complete(surface, state, false);
        completingReadAskedAt().reset();
      },
      [surface, state] { plinket_surface_deny_clipboard_request(surface, state); });
}

void answerConfirm(TerminalView* view, const plinket_clipboard_confirm_s* confirm, void* state,
                   plinket_clipboard_request_e kind, Approval approval) {
  if (view == nullptr || view->surface() == nullptr) return;
  const plinket_surface_t surface = view->surface();
  std::optional<ClipboardPayload> payload;
  // A missing record leaves the payload empty, which confirmRead denies at once.
  if (confirm != nullptr) payload = ClipboardPayload::fromConfirm(*confirm);
  confirmRead(
      *view, std::move(payload), kind, std::move(approval),
      [surface, state](const ClipboardPayload& approved) { approved.complete(surface, state, true); },
      [surface, state] { plinket_surface_deny_clipboard_request(surface, state); },
      std::exchange(completingReadAskedAt(), std::nullopt));
}

void answerWrite(TerminalView* view, std::shared_ptr<ClipboardPasteboard> pasteboard, plinket_clipboard_e location,
                 const plinket_clipboard_content_s* contents, size_t count, bool confirm, Approval approval) {
  if (view == nullptr || !pasteboard) return;
  // A confirmed write happens on a later turn, so it works on its own copy. If copying yields
  // nothing, no write is made.
  auto copied = ClipboardPayload::copy(contents, count);
  if (!copied) return;
  write(*view, std::move(pasteboard), location, std::move(*copied), confirm, std::move(approval));
}

}  // namespace orvane::ClipboardRequests
