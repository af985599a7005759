// A live picture of a pane in the switcher's preview: it shows the frame
// the pane's renderer last presented, shared rather than copied, and
// follows a terminal frame by frame while it is in a window. A tick of an
// unchanged terminal costs one identity and one serial comparison. The
// picture keeps its proportions on the terminal's own background (the text
// background for a preview), inside rounded corners and a thin line.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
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
    // What a terminal shows behind its cells; none: the text background.
    std::function<std::optional<std::array<double, 4>>(const platform::View&)> background;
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

  iosurface::Frame* shownFrame() const { return shown_; }
  // The picture, kept in proportion and centred, within the bounds.
  platform::Rect mirrorRect() const;
  void viewDidMoveToWindow() override;
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  void clearMirror();
  void startLink();
  void mirrorChanged();

  Panes panes_;
  std::weak_ptr<platform::View> pane_;
  bool terminal_ = false;
  iosurface::Frame* shown_ = nullptr;  // retained
  uint64_t shownSeed_ = 0;
  double height_ = kDefaultHeight;
  std::string accessibilityLabel_;
  std::unique_ptr<platform::DisplayLink> link_;
  std::optional<std::array<double, 4>> background_;
  // The picture and, over it, the border, inside the rounded clip.
  std::shared_ptr<platform::View> mirror_;
  std::shared_ptr<platform::View> border_;
};

}  // namespace orvane
