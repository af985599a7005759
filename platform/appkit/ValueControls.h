// Controls of a value in a range or of one choice among a few: the slider
// (continuous, reporting every position while the user drags), the
// stepper (a pair of buttons that step up and down), the segmented control
// (one of a row of segments) and the colour well (an opaque colour the user
// picks). What the program sets reports nothing. A slider takes the
// mouse wheel only while it has the keyboard focus; a wheel that merely
// passes over it scrolls the page it is on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/Control.h"

typedef struct _GtkEventControllerScroll GtkEventControllerScroll;

namespace orvane::platform {

class Slider final : public Control {
 public:
  explicit Slider(Rect frame = {}) : Control(frame) {}

  double minValue() const { return min_; }
  double maxValue() const { return max_; }
  // A step of 0 slides continuously.
  void setRange(double min, double max, double step = 0);
  double value() const { return value_; }
  // Kept within the range.
  void setValue(double value);

  std::function<void(double value)> onChange;
  void userDidSlide(double value);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;

 private:
  // Hands an unfocused slider's wheel to the views under the pointer, as
  // the window does anywhere else; false leaves it to the slider.
  bool wheelPassedOver(GtkEventControllerScroll* controller, double dx, double dy);

  double min_ = 0;
  double max_ = 1;
  double step_ = 0;
  double value_ = 0;
};

// Its owner decides what a step means.
class Stepper final : public Control {
 public:
  explicit Stepper(Rect frame = {}) : Control(frame) {}

  std::function<void()> onIncrement;
  std::function<void()> onDecrement;
  void userDidStep(bool up);

  // With the keyboard, the Up and Down arrows step.
  bool passesKeyToNativeWidget(const KeyEvent& event) const override;
  void keyDown(const KeyEvent& event) override;

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override {}
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }
  // The keyboard comes to the increment button, the pair itself takes
  // none; the label names the pair, the buttons keep their own.
  GtkWidget* focusWidget() const override;
  GtkWidget* labelledPart() const override { return widget(); }
};

class SegmentedControl final : public Control {
 public:
  struct Segment {
    std::string label;
    std::string toolTip;
    std::string accessibilityLabel;
    friend bool operator==(const Segment&, const Segment&) = default;
  };

  explicit SegmentedControl(Rect frame = {}) : Control(frame) {}

  const std::vector<Segment>& segments() const { return segments_; }
  void setSegments(std::vector<Segment> segments);
  // -1 selects none.
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);

  std::function<void(int index)> onSelect;
  void userDidSelect(int index);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }
  // The keyboard comes to the chosen segment, the row itself takes none;
  // the label names the row, each segment keeps its own.
  GtkWidget* focusWidget() const override;
  GtkWidget* labelledPart() const override { return widget(); }

 private:
  void rebuildSegments();

  std::vector<Segment> segments_;
  int selected_ = -1;
  std::vector<GtkWidget*> buttons_;
};

class ColorWell final : public Control {
 public:
  struct RGB {
    double red = 0.5;
    double green = 0.5;
    double blue = 0.5;
    friend bool operator==(const RGB&, const RGB&) = default;
  };

  explicit ColorWell(Rect frame = {}) : Control(frame) {}

  RGB color() const { return color_; }
  void setColor(RGB color);
  // The title of the desktop's colour chooser.
  void setTitle(std::string title);

  std::function<void(RGB color)> onChange;
  void userDidPick(RGB color);

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size proposal) const override;
  bool focusOnClick() const override { return false; }

 private:
  RGB color_;
  std::string title_;
};

}  // namespace orvane::platform
