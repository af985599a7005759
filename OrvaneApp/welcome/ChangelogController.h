// The changelog window: 580 × 540, not resizable, titled "Changelog",
// holding the feed's release notes; Escape closes it, and closing it tells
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

  // Shows the window in front as it is; the first showing starts the load.
  void present() override;
  void windowWillClose();
  ChangelogWindow& window() { return *window_; }
  FeedChangelogView& root() { return *root_; }

  // Loads on a worker of the global queue and answers on the main queue.
  static FeedChangelogView::Loader dispatchLoader();

 private:
  ChangelogController() = default;

  std::function<void()> onClose_;
  std::unique_ptr<ChangelogWindow> window_;
  std::shared_ptr<FeedChangelogView> root_;
  bool started_ = false;
};

}  // namespace orvane
