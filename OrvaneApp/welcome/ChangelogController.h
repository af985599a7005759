// The changelog window: 580 × 540, not resizable, titled "Changelog",
// holding the feed's release notes or the bundled changelog; Escape closes it, and closing it tells
// the owner.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/ui/PresentedWindow.h"
#include "OrvaneApp/welcome/FeedChangelogView.h"
#include "platform/appkit/Window.h"

namespace orvane {

class ChangelogWindow final : public platform::Window {
 public:
  ChangelogWindow();
  std::function<void()> willClose;
  bool windowShouldClose() override;
  // Return is the default button of every state: Done.
  bool performKeyEquivalent(const platform::KeyEvent& event) override;
  std::function<void()> onReturn;
};

class ChangelogController final : public PresentedWindow,
                                  public std::enable_shared_from_this<ChangelogController> {
 public:
  static std::shared_ptr<ChangelogController> make(std::optional<std::string> feedURL,
                                                   std::function<void()> onClose,
                                                   FeedChangelogView::Loader loader,
                                                   ChangelogView::Actions actions = {});
  // The changelog that ships with the application, in the same window.
  static std::shared_ptr<ChangelogController> makeBundled(std::function<void()> onClose,
                                                          ChangelogView::Actions actions = {});

  // Shows the window in front as it is; the first showing starts the load.
  void present() override;
  void windowWillClose();
  ChangelogWindow& window() { return *window_; }
  FeedChangelogView& root() { return *root_; }

  // Loads on a worker of the global queue and answers on the main queue.
  static FeedChangelogView::Loader dispatchLoader();

 private:
  ChangelogController() = default;
  static std::shared_ptr<ChangelogController> made(std::function<void()> onClose);
  std::function<void()> closer();

  std::function<void()> onClose_;
  std::unique_ptr<ChangelogWindow> window_;
  // None for the bundled changelog, which has nothing to load.
  std::shared_ptr<FeedChangelogView> root_;
  std::shared_ptr<ChangelogView> bundled_;
  bool started_ = false;
};

}  // namespace orvane
