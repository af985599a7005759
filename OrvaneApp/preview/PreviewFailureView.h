// The panel that takes the place of a page whose load failed: a title, the
// reason with the address, and a button that loads the page again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/View.h"

namespace orvane {

class PreviewFailureView : public platform::View {
 public:
  static constexpr double kSpacing = 10;
  static constexpr double kSideMargin = 16;  // each side: the stack is at most the width less 32
  static constexpr double kDetailWidth = 420;
  static constexpr int kDetailLines = 6;
  static constexpr double kTitleSize = 15;
  static constexpr double kDetailSize = 13;
  static constexpr platform::Size kButtonSize{80, 24};

  static std::shared_ptr<PreviewFailureView> make(const std::string& url, const std::string& reason,
                                                  std::function<void()> retry);

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;
  void mouseDown(const platform::MouseEvent& event) override;

  const std::string& title() const { return title_; }
  const std::string& detail() const { return detail_; }
  const std::string& buttonTitle() const { return buttonTitle_; }
  platform::Rect titleFrame() const { return titleFrame_; }
  platform::Rect detailFrame() const { return detailFrame_; }
  platform::Rect buttonFrame() const { return buttonFrame_; }
  // The button's action.
  void reloadPressed() const;

 private:
  PreviewFailureView() = default;

  std::function<void()> retry_;
  std::string title_ = "This page did not load";
  std::string detail_;
  std::string buttonTitle_ = "Reload";
  platform::Rect titleFrame_, detailFrame_, buttonFrame_;
};

}  // namespace orvane
