// The small rounded badge at the top right of a pane while secure keyboard
// entry is on for its terminal: a lock and "Secure Input", tinted from the
// terminal's background. Clicking it explains the state and, when the user
// turned it on, offers to turn it off. The pane panel makes, places, shows
// and hides it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/View.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

// An sRGB colour with alpha.
using CanvasColor = std::array<double, 4>;

class SecureInputBadge : public platform::View {
 public:
  struct MenuItem {
    std::string title;
    std::function<void()> action;  // none: disabled
    bool separator = false;
  };

  static constexpr const char* kTitle = "Secure Input";
  static constexpr const char* kExplanation = "Orvane keeps other apps from reading what you type in this terminal.";
  static constexpr CanvasColor kAccent{0.0, 0.478, 1.0, 1.0};
  static constexpr CanvasColor kTextBackground{1, 1, 1, 1};

  explicit SecureInputBadge(platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return false; }

  bool isManual() const { return manual_; }
  void setManual(bool manual);
  std::function<void()> onTurnOff;
  const CanvasColor& terminalBackground() const { return background_; }
  void setTerminalBackground(const CanvasColor& color);

  // Measured sizes of the label's text and the lock image.
  platform::Size labelSize{64, 13};
  platform::Size iconSize{10, 12};
  platform::Size intrinsicContentSize() const;
  void layout() override;
  platform::Rect iconFrame() const { return iconFrame_; }
  platform::Rect labelFrame() const { return labelFrame_; }

  // Grows in from its middle unless the desktop asks for less motion.
  void show();
  void hide();
  const platform::Layer& layer() const { return *layer_; }
  const std::string& toolTip() const { return toolTip_; }
  std::string toolTipAt(platform::Point) const override { return toolTip_; }
  int repaints() const { return repaints_; }

  static CanvasColor fill(const CanvasColor& over);
  std::vector<MenuItem> explanationMenu() const;
  void mouseDown(const platform::MouseEvent& event) override;
  // The menu the last press popped up, and where (below the left edge).
  std::optional<std::pair<std::vector<MenuItem>, platform::Point>> poppedMenu;

 private:
  void repaint();

  std::shared_ptr<platform::Layer> layer_ = std::make_shared<platform::Layer>();
  bool manual_ = false;
  CanvasColor background_ = kTextBackground;
  std::string toolTip_;
  platform::Rect iconFrame_;
  platform::Rect labelFrame_;
  int repaints_ = 0;
};

}  // namespace orvane
