// The panel that takes the place of a page whose load failed: a title, the
// reason with the address, and a button that loads the page again. The
// three are the desktop's widgets, so that screen readers read them, the
// reason can be selected and copied, and the button is reached with Tab.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/View.h"

namespace orvane::platform {
class Button;
class Label;
}  // namespace orvane::platform

namespace orvane {

class PreviewFailureView : public platform::View {
 public:
  static constexpr double kSpacing = 10;
  static constexpr double kSideMargin = 16;  // each side: the stack is at most the width less 32
  static constexpr double kDetailWidth = 420;
  static constexpr int kDetailLines = 6;
  static constexpr double kTitleSize = 15;

  static std::shared_ptr<PreviewFailureView> make(const std::string& url, const std::string& reason,
                                                  std::function<void()> retry);
  ~PreviewFailureView() override;

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

  const std::string& title() const;
  const std::string& detail() const;
  const std::string& buttonTitle() const;
  platform::Rect titleFrame() const;
  platform::Rect detailFrame() const;
  platform::Rect buttonFrame() const;
  const platform::Label& detailLabel() const { return *detailLabel_; }
  platform::Button& button() const { return *button_; }
  // The button's action.
  void reloadPressed() const;

 private:
  PreviewFailureView();

  std::function<void()> retry_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> detailLabel_;
  std::shared_ptr<platform::Button> button_;
};

}  // namespace orvane
