// The card that covers a pane while dropped files are copied to the
// remote host: a title, a progress bar, a detail line and one button. It
// takes the keyboard and the mouse, so nothing typed reaches the terminal.
// It knows nothing of uploads: its driver feeds it progress or a failure
// and decides what its single action does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Cursor.h"
#include "platform/appkit/View.h"

namespace orvane::platform {
class Button;
class Label;
}  // namespace orvane::platform

namespace orvane {

class SidebarProgressBar;

class TerminalUploadOverlay : public platform::View {
 public:
  static constexpr double kCardWidth = 420;

  TerminalUploadOverlay();
  ~TerminalUploadOverlay() override;

  std::function<void()> onAction;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool failed() const { return failed_; }
  const std::string& titleText() const { return failed_ ? kFailedTitle : title_; }
  const std::string& detailText() const { return detail_; }
  const std::string& buttonTitle() const { return button_; }
  const std::string& buttonTooltip() const { return tooltip_; }
  std::string accessibilityLabel() const { return failed_ ? "Upload failed: " + detail_ : title_; }
  // The card as one element, so a screen reader names what it covers.
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = accessibilityLabel()};
  }
  // The bar's value from 0 to 1; none while it is indeterminate; hidden
  // after a failure.
  std::optional<double> progress() const { return progress_; }
  bool barHidden() const { return failed_; }

  void update(int64_t sent, int64_t total);
  void showFailure(std::string message);
  // Every key-down the terminal receives while the overlay is shown.
  void handleKey(const platform::KeyEvent& event);
  void buttonPressed() { choose(); }

  // Where the card sits in the overlay, and the detail label's wrap width.
  platform::Rect cardFrame(double cardHeight) const;
  double detailWrapWidth() const;
  platform::Cursor cursor() const { return platform::Cursor::arrow; }
  std::vector<platform::CursorRect> cursorRects() const override;

  // The card's parts as shown: its title and detail lines, its bar and
  // its button.
  const platform::Label& titleLabel() const { return *titleLabel_; }
  const platform::Label& detailLabel() const { return *detailLabel_; }
  const SidebarProgressBar& bar() const { return *bar_; }
  platform::Button& actionButton() const { return *actionButton_; }
  // The card in the overlay's coordinates, as last laid out.
  platform::Rect card() const { return card_; }

  bool isFlipped() const override { return true; }
  void layout() override;
  // The pane dimmed beneath, and the card.
  void draw(const platform::Rect& dirtyRect) override;

  void mouseDown(const platform::MouseEvent& event) override;
  void rightMouseDown(const platform::MouseEvent&) override {}
  void otherMouseDown(const platform::MouseEvent&) override {}
  void scrollWheel(const platform::ScrollEvent&) override {}

  // The platform's file-style byte count ("1.2 MB").
  static std::string byteCount(int64_t bytes);

 private:
  static inline const std::string kFailedTitle = "Upload failed";

  void choose();
  // The parts take the overlay's state.
  void show();

  std::string title_;
  std::string detail_ = "Preparing\xe2\x80\xa6";
  std::string button_ = "Cancel";
  std::string tooltip_ = "Cancel the upload (Escape)";
  std::optional<double> progress_;
  bool failed_ = false;
  int64_t total_ = 0;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> detailLabel_;
  std::shared_ptr<SidebarProgressBar> bar_;
  std::shared_ptr<platform::Button> actionButton_;
  platform::Rect card_;
};

}  // namespace orvane
