// The translucent backdrop of the jobs sidebar: the sidebar material with
// a plain layer of the window's chrome colour over it, at the chrome's
// opacity. A chrome that lets the desktop through always shows the live
// material behind the window.
#pragma once

#include <memory>
#include <optional>

#include "OrvaneApp/ui/WindowSettings.h"
#include "platform/appkit/View.h"

namespace orvane {

class ChromeMaterialView : public platform::View {
 public:
  // What a window that carries chrome tells its chrome views.
  class ChromeSource {
   public:
    virtual ~ChromeSource() = default;
    virtual std::optional<WindowRGB> chromeColor() const = 0;
    virtual double chromeOpacity() const = 0;  // 1 is opaque
  };

  static constexpr int sidebarMaterial = 7;
  enum class BlendingMode { behindWindow, withinWindow };
  enum class State { followsWindowActiveState, active, inactive };

  struct Colour {
    WindowRGB rgb;
    double alpha = 1;
    friend bool operator==(const Colour&, const Colour&) = default;
  };

  explicit ChromeMaterialView(platform::Rect frame = {});

  int material() const { return sidebarMaterial; }
  BlendingMode blendingMode() const { return blending_; }
  State state() const { return state_; }
  // None while the fill is hidden.
  std::optional<Colour> fillColor() const;
  const std::shared_ptr<platform::View>& fill() const { return fill_; }

  // Takes the chrome colour and opacity from the window, when it is one
  // that carries chrome.
  void refreshChromeColor();
  void viewDidMoveToWindow() override;
  void resizeSubviewsWithOldSize(platform::Size oldSize) override;

 private:
  BlendingMode blending_ = BlendingMode::withinWindow;
  State state_ = State::followsWindowActiveState;
  std::shared_ptr<platform::View> fill_;
  std::optional<Colour> colour_;
};

}  // namespace orvane
