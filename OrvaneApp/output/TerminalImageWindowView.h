// The "Export Selection as Image" window's content: the preview beside the
// column of options, the message line, and the bar with the image's size
// and the Copy Image and Save PNG… buttons. It shows the controller's
// state after every change and hands every edit of a control to the
// controller.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "OrvaneApp/output/TerminalImageController.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/ValueControls.h"
#include "platform/appkit/View.h"

namespace orvane {

// The rendered image, scaled down to fit (never up) and centred.
class TerminalImagePreview final : public platform::View {
 public:
  bool isFlipped() const override { return true; }
  void setBitmap(std::optional<TerminalBitmap> bitmap);
  const std::optional<TerminalBitmap>& bitmap() const { return bitmap_; }
  void draw(const platform::Rect& dirtyRect) override;
  platform::AccessibilityProperties accessibilityProperties() const override;

 private:
  std::optional<TerminalBitmap> bitmap_;
};

class TerminalImageWindowView final : public platform::View {
 public:
  static constexpr platform::Size kContentSize{1040, 640};
  static constexpr platform::Size kMinimumSize{900, 610};

  TerminalImageWindowView();
  bool isFlipped() const override { return true; }

  // The controller's hooks with the view's own change handler in front.
  TerminalImageController::Hooks hooks(TerminalImageController::Hooks base);
  void setController(std::shared_ptr<TerminalImageController> controller);
  const std::shared_ptr<TerminalImageController>& controller() const { return controller_; }

  // Shows the controller's state.
  void update();
  void layout() override;

  platform::Button& copyButton() const { return *copy_; }
  platform::Button& saveButton() const { return *save_; }
  TerminalImagePreview& preview() const { return *preview_; }

 private:
  struct Row {
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::View> control;
  };
  void addRow(std::string title, std::shared_ptr<platform::View> control);
  void addHeader(std::string title);
  // The controls' values into the controller's, then `then` on it.
  void edited(void (TerminalImageController::*then)());

  std::shared_ptr<TerminalImageController> controller_;
  std::shared_ptr<TerminalImagePreview> preview_;
  std::shared_ptr<platform::PopUpButton> padding_, border_, language_, corners_;
  std::shared_ptr<platform::ColorWell> background_, foreground_;
  std::shared_ptr<platform::CheckBox> shadow_;
  std::shared_ptr<platform::TextField> fontSize_, title_, highlightLines_, redactLines_, redactText_;
  std::shared_ptr<platform::Label> dimensions_, errorLine_, note_;
  std::shared_ptr<platform::Button> copy_, save_;
  // The option column from top to bottom: a header has no control.
  std::vector<Row> column_;
  bool updating_ = false;
};

}  // namespace orvane
