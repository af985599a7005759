// The switcher panel's content: the search row (magnifier, scope token
// and search field), the scope tabs, the list in its pane frame, the
// preview in its own frame beside the list while details show, and the
// status line, placed as fixed margins from the panel's edges, over the
// origin window's chrome colour where it has one.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "OrvaneApp/ui/GoToText.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "platform/appkit/View.h"

namespace orvane {

// A one-line label: the status line under the list.
class GoToLabel : public platform::View {
 public:
  bool isFlipped() const override { return true; }
  void draw(const platform::Rect& dirtyRect) override;
  // Read as text while it says something, like any label.
  platform::AccessibilityProperties accessibilityProperties() const override {
    if (text.plain().empty()) return {};
    return {.role = platform::AccessibilityRole::staticText, .label = text.plain()};
  }
  GoToText text;
};

// The magnifying glass left of the search field while every scope is
// searched: the system's search symbol, 17 points, in the secondary colour.
class GoToMagnifier : public platform::View {
 public:
  static constexpr double kSymbolSize = 17;
  bool isFlipped() const override { return true; }
  void draw(const platform::Rect& dirtyRect) override;
};

// What lies outside the pane frames takes the appearance of what is behind
// it: the chrome colour's, or without one the panel's own.
class GoToContentView : public platform::View, public SidebarAppearanceSource {
 public:
  using View::View;
  static constexpr double kSearchTop = 12;
  static constexpr double kSearchInset = 16;
  static constexpr double kSearchHeight = 30;
  static constexpr double kScopeGap = 6;
  static constexpr double kScopeInset = 12;
  static constexpr double kListGap = 8;
  static constexpr double kFrameInset = 8;
  static constexpr double kListPadding = 4;
  static constexpr double kStatusGap = 7;
  static constexpr double kStatusHeight = 14;
  static constexpr double kStatusBottom = 8;
  static constexpr double kPreviewWidth = 280;
  static constexpr double kMagnifierWidth = 20;
  static constexpr double kRowSpacing = 8;

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  bool drawsDark() const override;
  // A press on the background, here or passed up from a view that takes
  // none, moves the panel with the pointer; `onBackgroundPress` follows.
  void mouseDown(const platform::MouseEvent& event) override;
  std::function<void()> onBackgroundPress;

  std::shared_ptr<platform::View> magnifier;
  std::shared_ptr<platform::View> scopeToken;
  std::shared_ptr<platform::View> search;
  std::shared_ptr<platform::View> scopeBar;
  std::shared_ptr<platform::View> listFrame;
  std::shared_ptr<platform::View> list;  // the scroll view of the rows
  std::shared_ptr<platform::View> previewFrame;
  std::shared_ptr<platform::View> preview;
  std::shared_ptr<GoToLabel> status;
  // The list ends beside the preview rather than at the panel's edge.
  bool listToPreview = false;
  // Runs once every view has its frame: the list's selection is scrolled
  // into sight at the list's final height.
  std::function<void()> onLayout;
  double tokenWidth = 0;
  // None lets the panel's own background show; the search field and
  // everything drawn outside the pane frames take its appearance.
  void setChromeFill(std::optional<WindowRGB> fill);
  std::optional<WindowRGB> chromeFill;
};

}  // namespace orvane
