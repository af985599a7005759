/*
 * Builds the changelog window around its feed view, wires Return and closing to the owner's
 * callback, and supplies a loader that fetches off the main queue. The first showing starts the
 * load, not construction. Return asks the window to close, and the owner is told through
 * willClose. Dropping a load's token cancels its answer.
 */
#include "OrvaneApp/welcome/ChangelogController.h"

#include <atomic>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/updater/UpdateTransport.h"

namespace orvane {

namespace {

constexpr uint16_t kReturnKey = 36;  // XKB
constexpr uint16_t kKeypadEnterKey = 104;

struct CancelFlag final : FeedChangelogView::LoadToken {
  std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  // The queued blocks share the flag, so it outlives the token and can still be read after the
  // token is gone.
  ~CancelFlag() override { *cancelled = true; }
};

}  // namespace

ChangelogWindow::ChangelogWindow() : Window(platform::Rect{{0, 0}, ChangelogView::size}) {
  setTitle("Changelog");
  setClosesOnEscape(true);
}

bool ChangelogWindow::windowShouldClose() {
  if (willClose) willClose();
  return true;
}

bool ChangelogWindow::performKeyEquivalent(const platform::KeyEvent& event) {
  // A match counts as handled even while onReturn is empty.
  if ((event.keyCode != kReturnKey && event.keyCode != kKeypadEnterKey) || event.modifierFlags & 0x1E0000)
    return false;
  if (onReturn) onReturn();
  return true;
}

std::shared_ptr<ChangelogController> ChangelogController::make(std::optional<std::string> feedURL,
                                                               std::function<void()> onClose,
                                                               FeedChangelogView::Loader loader,
                                                               ChangelogView::Actions actions) {
  std::shared_ptr<ChangelogController> controller(new ChangelogController());
  controller->onClose_ = std::move(onClose);
  controller->window_ = std::make_unique<ChangelogWindow>();
  // The controller owns the window and the root that keep these callbacks; strong captures would
  // form a cycle and keep it alive for good.
  std::weak_ptr<ChangelogController> weak = controller;
  auto close = [weak] {
    if (auto self = weak.lock()) self->window_->performClose();
  };
  controller->root_ =
      std::make_shared<FeedChangelogView>(std::move(feedURL), close, std::move(loader), std::move(actions));
  controller->window_->setContentView(controller->root_);
  controller->window_->willClose = [weak] {
    if (auto self = weak.lock()) self->windowWillClose();
  };
  controller->window_->onReturn = close;
  return controller;
}

void ChangelogController::present() {
  window_->makeKeyAndOrderFront();
  if (!started_) {
    // Set before start(), so a present() made during it can't start a second load.
    started_ = true;
    root_->start();
  }
}

void ChangelogController::windowWillClose() {
  if (onClose_) onClose_();
}

FeedChangelogView::Loader ChangelogController::dispatchLoader() {
  return [](const std::string& url, std::function<void(FeedChangelogView::Result)> done) {
    auto token = std::make_unique<CancelFlag>();
    auto cancelled = token->cancelled;
    platform::DispatchQueue::global().async([url, done = std::move(done), cancelled]() mutable {
      platform::CurlTransport transport;
      auto result = FeedChangelog::load(url, transport);
      // Skips the hop to the main queue; the fetch itself is not interrupted by a cancel.
      if (*cancelled) return;
      platform::DispatchQueue::main().async(
          [done = std::move(done), result = std::move(result), cancelled]() mutable {
            // Tested again, because the token can go after this block was queued and before it
            // runs.
            if (!*cancelled) done(std::move(result));
          });
    });
    return token;
  };
}

}  // namespace orvane
