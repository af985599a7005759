// A live picture of a pane in the switcher's preview: it shows the frame
// the pane's renderer last presented, shared rather than copied, and
// follows a terminal frame by frame while it is in a window. A tick of an
// unchanged terminal costs one identity and one serial comparison.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/Accessibility.h"
#include "platform/appkit/View.h"
#include "platform/corevideo/DisplayLink.h"

namespace orvane {

class GoToMiniature : public platform::View {
 public:
  static constexpr double width = 252;
  static constexpr double kDefaultHeight = 140;
  static constexpr double kCornerRadius = 6;

  // Tells a terminal from a preview, and reads a pane's title.
  struct Panes {
    std::function<bool(const platform::View&)> isTerminal;
    std::function<bool(const platform::View&)> isPreview;
    std::function<std::string(const platform::View&)> title;
    // A preview's last picture of its page.
    std::function<iosurface::Frame*(const platform::View&)> picture;
  };

  explicit GoToMiniature(Panes panes = {});
  ~GoToMiniature() override;

  // Mirrors the pane, or nothing for none or a view of another kind.
  void show(const std::shared_ptr<platform::View>& pane);
  void refresh();
  // The height for a pane of this size.
  static double heightFor(platform::Size pane);

  bool showsFrame() const { return shown_ != nullptr; }
  std::shared_ptr<platform::View> pane() const { return pane_.lock(); }
  double height() const { return height_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::image, .label = accessibilityLabel_};
  }
  bool mirrorsTerminal() const { return terminal_; }
  bool hasDisplayLink() const { return link_ != nullptr; }

  iosurface::Frame* displayedFrame() const override { return shown_; }
  void viewDidMoveToWindow() override;

 private:
  void clearMirror();
  void startLink();

  Panes panes_;
  std::weak_ptr<platform::View> pane_;
  bool terminal_ = false;
  iosurface::Frame* shown_ = nullptr;  // retained
  uint64_t shownSeed_ = 0;
  double height_ = kDefaultHeight;
  std::string accessibilityLabel_;
  std::unique_ptr<platform::DisplayLink> link_;
};

}  // namespace orvane
