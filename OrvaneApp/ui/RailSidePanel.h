// The borderless floating panel beside the sidebar and rail: the rail's
// pane strip, its labels and cards, the activity popover, the power
// indicator's explanation and the words of a folded workspace's status
// dots all show in one. It floats as a child of the
// window it belongs to, never activates the application, and passes clicks
// through unless it is interactive.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/appkit/Window.h"

namespace orvane {

class RailSidePanel : public platform::Window {
 public:
  // Distance every user keeps between the panel and its control.
  static constexpr double gap = 8;
  static constexpr double cornerRadius = 8;

  // `becomesKey` defaults to `interactive`.
  RailSidePanel(std::shared_ptr<platform::View> content, bool interactive, std::optional<bool> becomesKey = {});
  ~RailSidePanel() override;

  bool canBecomeKey() const { return becomesKey_; }
  bool canBecomeKeyWindow() const override { return becomesKey_; }
  void setBecomesKey(bool becomesKey) { becomesKey_ = becomesKey; }
  bool ignoresMouseEvents() const { return !interactive_; }
  // A key pressed while the panel holds the keyboard; true when taken.
  std::function<bool(const platform::KeyEvent&)> onKeyDown;
  void keyDown(const platform::KeyEvent& event) override;

  // Moves the panel to `frame` (screen coordinates) and, when it is not
  // yet, makes it a child of `parent`, ordered above. `dark` is the
  // appearance it takes, when the caller gives one.
  void show(platform::Window& parent, platform::Rect frame, std::optional<bool> dark = {});
  void hide();

  bool isVisible() const { return parent_ != nullptr; }
  platform::Window* parent() const { return parent_; }
  platform::Rect frame() const { return frame_; }
  // How often the panel was ordered in as a child window.
  int timesOrderedIn() const { return orderedIn_; }
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha);
  bool isDark() const { return dark_; }

 private:
  bool interactive_;
  bool becomesKey_;
  platform::Window* parent_ = nullptr;
  platform::Rect frame_;
  int orderedIn_ = 0;
  double alpha_ = 1;
  bool dark_ = false;
};

}  // namespace orvane
