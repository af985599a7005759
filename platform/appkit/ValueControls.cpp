/*
 * Keeps the value of each control in the object and mirrors it in a GTK widget. Setters store
 * first and then call refreshWidget, while syncWidget copies the stored state into GTK. What the
 * user does comes back through GTK signals into the userDid methods, which ignore a disabled
 * control, store the result and only then call the owner's callback. The stepper holds no value
 * and just passes steps on.
 */
#include "platform/appkit/ValueControls.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/PointerModifiers.h"
#include "platform/appkit/TextMeasure.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

constexpr double kControlHeight = 22;
constexpr double kSliderWidth = 120;
constexpr Size kStepperSize{44, 22};
constexpr double kSegmentInset = 10;
constexpr Size kColorWellSize{44, 24};

}  // namespace

// A maximum below the minimum collapses onto it: 5 to 2 becomes 5 to 5. The value is pulled into
// the new range without a call to onChange, so an owner that mirrors it must read it again.
void Slider::setRange(double min, double max, double step) {
  min_ = min;
  max_ = std::max(min, max);
  step_ = std::max(0.0, step);
  value_ = std::clamp(value_, min_, max_);
  refreshWidget();
}

void Slider::setValue(double value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  refreshWidget();
}

void Slider::userDidSlide(double value) {
  if (!isEnabled()) return;
  // A stepped slider stands only on its steps, however it is dragged.
  if (step_ > 0) value = min_ + std::round((value - min_) / step_) * step_;
  // Rounding to a step can overshoot the range, so the clamp comes after it: from 0 to 10 in steps
  // of 4, a drag to 10 rounds to 12 and is brought back to 10.
  value = std::clamp(value, min_, max_);
  const bool changed = value != value_;
  value_ = value;
  // GTK has already moved the thumb to the raw position. With steps of 4 and the value at 4, a
  // drag to 5 changes nothing and reports nothing, but the thumb still has to be put back on 4.
  if (widget() != nullptr && gtk_range_get_value(GTK_RANGE(widget())) != value_) refreshWidget();
  if (changed && onChange) onChange(value_);
}

bool Slider::wheelPassedOver(GtkEventControllerScroll* controller, double dx, double dy) {
  if (hasNativeFocus()) return false;
  Window* page = window();
  if (page == nullptr) return false;
  // Where the window's hit test finds the slider again: the pointer is on
  // the part of it that shows.
  const Rect shown = convertRectTo(visibleRect(), nullptr);
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
  // The scroll is sent at the middle of the visible part, not at the pointer's own position.
  // Without a current event it carries no modifiers.
  page->sendScrollWheel(eventScroll(dx, dy, gtk_event_controller_scroll_get_unit(controller),
                                    {shown.midX(), shown.midY()},
                                    event != nullptr ? pointerModifierState(event) : GdkModifierType(0)));
  return true;
}

GtkWidget* Slider::makeWidget() {
  GtkWidget* scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  connect(scale, "value-changed",
          G_CALLBACK(+[](GtkRange* range, gpointer data) { of<Slider>(data)->userDidSlide(gtk_range_get_value(range)); }));
  // Before the range's own wheel handling, which would take every wheel
  // that passes over the slider on its way down a page.
  GtkEventController* wheel = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  // The capture phase runs before the scale's own handlers, and returning TRUE from the handler
  // keeps the wheel from reaching them.
  gtk_event_controller_set_propagation_phase(wheel, GTK_PHASE_CAPTURE);
  connect(wheel, "scroll",
          G_CALLBACK(+[](GtkEventControllerScroll* controller, double dx, double dy, gpointer data) -> gboolean {
            return of<Slider>(data)->wheelPassedOver(controller, dx, dy) ? TRUE : FALSE;
          }));
  // The scale takes ownership of the controller here, so nothing has to release it.
  gtk_widget_add_controller(scale, wheel);
  return scale;
}

void Slider::syncWidget() {
  GtkRange* range = GTK_RANGE(widget());
  // A continuous slider still needs an increment for the keyboard: a hundredth of the range, so
  // 0.01 for 0 to 1, and ten times that for a page.
  const double step = step_ > 0 ? step_ : (max_ - min_) / 100;
  // GTK gets a range with some length even where the slider has none: 5 to 5 is shown as 5 to 6,
  // while userDidSlide still clamps every drag to 5. The range goes before the value, which GTK
  // clamps to the range in force.
  gtk_range_set_range(range, min_, max_ > min_ ? max_ : min_ + 1);
  gtk_range_set_increments(range, step, step * 10);
  gtk_range_set_value(range, value_);
}

Size Slider::naturalSize(Size proposal) const {
  return {std::isfinite(proposal.width) ? proposal.width : kSliderWidth, kControlHeight};
}

void Stepper::userDidStep(bool up) {
  if (!isEnabled()) return;
  const auto& step = up ? onIncrement : onDecrement;
  if (step) step();
}

namespace {

// XKB key codes (evdev + 8) of the plain Up and Down arrows; 0 for any
// other key or chord.
int verticalArrow(const KeyEvent& event) {
  if ((event.modifierFlags & kModifierDeviceIndependent & ~kModifierCapsLock) != 0) return 0;
  if (event.keyCode == 111) return 1;
  if (event.keyCode == 116) return -1;
  return 0;
}

}  // namespace

// Withholds the plain arrows from the GTK buttons so that keyDown can turn them into steps. Both
// ask verticalArrow, so they agree on which keys count; Shift with Up, for one, goes the ordinary
// way.
bool Stepper::passesKeyToNativeWidget(const KeyEvent& event) const {
  return verticalArrow(event) == 0 && Control::passesKeyToNativeWidget(event);
}

void Stepper::keyDown(const KeyEvent& event) {
  if (const int arrow = verticalArrow(event); arrow != 0) {
    userDidStep(arrow > 0);
    return;
  }
  Control::keyDown(event);
}

GtkWidget* Stepper::focusWidget() const {
  GtkWidget* pair = widget();
  GtkWidget* last = pair != nullptr ? gtk_widget_get_last_child(pair) : nullptr;
  return last != nullptr ? last : pair;
}

GtkWidget* Stepper::makeWidget() {
  GtkWidget* pair = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(pair, "linked");
  // Decrement is appended first, which makes increment the last child, the one focusWidget picks.
  // Changing the order would move the keyboard focus to the other button.
  for (const bool up : {false, true}) {
    GtkWidget* button = gtk_button_new_from_icon_name(up ? "list-add-symbolic" : "list-remove-symbolic");
    gtk_widget_set_focus_on_click(button, FALSE);
    gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL, up ? "Increment" : "Decrement", -1);
    // Zero stored as a pointer is null, so the click handler tells the increment button by finding
    // anything at all under this key.
    g_object_set_data(G_OBJECT(button), "orvane-up", GINT_TO_POINTER(up ? 1 : 0));
    connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer data) {
              of<Stepper>(data)->userDidStep(g_object_get_data(G_OBJECT(b), "orvane-up") != nullptr);
            }));
    gtk_box_append(GTK_BOX(pair), button);
  }
  return pair;
}

Size Stepper::naturalSize(Size) const { return kStepperSize; }

void SegmentedControl::setSegments(std::vector<Segment> segments) {
  if (segments_ == segments) return;
  segments_ = std::move(segments);
  // The selection is kept by position, not by label: index 2 survives a change to four segments,
  // whatever the third now says, and becomes -1 with two.
  if (selected_ >= int(segments_.size())) selected_ = -1;
  // Rebuilt here because syncWidget compares only the number of buttons and would miss new labels
  // in a row of the same length. The new buttons start unpressed until the refresh presses the
  // selected one.
  rebuildSegments();
  refreshWidget();
}

// An index outside the present segments selects none, so the segments must be set before the
// selection.
void SegmentedControl::setSelectedIndex(int index) {
  if (index < -1 || index >= int(segments_.size())) index = -1;
  if (index == selected_) return;
  selected_ = index;
  refreshWidget();
}

void SegmentedControl::userDidSelect(int index) {
  if (index < 0 || index >= int(segments_.size()) || index == selected_ || !isEnabled()) return;
  selected_ = index;
  if (onSelect) onSelect(index);
}

GtkWidget* SegmentedControl::makeWidget() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(row, "linked");
  gtk_box_set_homogeneous(GTK_BOX(row), TRUE);
  // Forgets the buttons of an earlier row. The mismatch in number then makes syncWidget fill the
  // new row, also with segments that were set before there was a widget.
  buttons_.clear();
  return row;
}

void SegmentedControl::rebuildSegments() {
  GtkWidget* row = widget();
  if (row == nullptr) return;
  for (GtkWidget* button : buttons_) {
    disconnect(button);
    gtk_box_remove(GTK_BOX(row), button);
  }
  buttons_.clear();
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& segment = segments_[i];
    GtkWidget* button = gtk_toggle_button_new_with_label(segment.label.c_str());
    gtk_widget_set_focus_on_click(button, FALSE);
    // Joining the group of the first button makes GTK release the pressed segment when another is
    // pressed.
    if (!buttons_.empty()) gtk_toggle_button_set_group(GTK_TOGGLE_BUTTON(button), GTK_TOGGLE_BUTTON(buttons_.front()));
    if (!segment.toolTip.empty()) gtk_widget_set_tooltip_text(button, segment.toolTip.c_str());
    if (!segment.accessibilityLabel.empty()) {
      gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     segment.accessibilityLabel.c_str(), -1);
    }
    g_object_set_data(G_OBJECT(button), "orvane-index", GINT_TO_POINTER(int(i)));
    connect(button, "toggled", G_CALLBACK(+[](GtkToggleButton* toggle, gpointer data) {
              // A change of segment toggles two buttons, the one released and the one pressed;
              // only the pressed one selects.
              if (!gtk_toggle_button_get_active(toggle)) return;
              of<SegmentedControl>(data)->userDidSelect(
                  GPOINTER_TO_INT(g_object_get_data(G_OBJECT(toggle), "orvane-index")));
            }));
    gtk_box_append(GTK_BOX(row), button);
    buttons_.push_back(button);
  }
}

void SegmentedControl::syncWidget() {
  if (buttons_.size() != segments_.size()) rebuildSegments();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // Pressing a button here may emit toggled, but its index already equals selected_, so
    // userDidSelect returns and the owner hears nothing.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(buttons_[i]), int(i) == selected_);
  }
}

GtkWidget* SegmentedControl::focusWidget() const {
  if (buttons_.empty()) return widget();
  return buttons_[selected_ >= 0 && size_t(selected_) < buttons_.size() ? size_t(selected_) : 0];
}

Size SegmentedControl::naturalSize(Size proposal) const {
  double widest = 0;
  for (const Segment& segment : segments_) widest = std::max(widest, std::ceil(textSize(segment.label, Font::body()).width));
  // The row is homogeneous, so the widest label sets the width of all. Three segments whose widest
  // text measures 31.2 take 3 * (32 + 20) = 156; a proposal of 200 stretches them, one of 100 does
  // not shrink them.
  const double natural = double(segments_.size()) * (widest + 2 * kSegmentInset);
  return {std::isfinite(proposal.width) ? std::max(natural, proposal.width) : natural, kControlHeight};
}

void ColorWell::setColor(RGB color) {
  if (color == color_) return;
  color_ = color;
  refreshWidget();
}

void ColorWell::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  refreshWidget();
}

void ColorWell::userDidPick(RGB color) {
  if (color == color_ || !isEnabled()) return;
  color_ = color;
  if (onChange) onChange(color_);
}

GtkWidget* ColorWell::makeWidget() {
  GtkWidget* button = gtk_color_button_new();
  gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(button), FALSE);
  // GTK emits color-set only for a colour the user picks, so the colour that syncWidget sets does
  // not come back as a pick.
  connect(button, "color-set", G_CALLBACK(+[](GtkColorButton* b, gpointer data) {
            GdkRGBA rgba;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(b), &rgba);
            of<ColorWell>(data)->userDidPick({rgba.red, rgba.green, rgba.blue});
          }));
  return button;
}

void ColorWell::syncWidget() {
  const GdkRGBA rgba{float(color_.red), float(color_.green), float(color_.blue), 1};
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(widget()), &rgba);
  if (!title_.empty()) gtk_color_button_set_title(GTK_COLOR_BUTTON(widget()), title_.c_str());
}

Size ColorWell::naturalSize(Size) const { return kColorWellSize; }

}  // namespace orvane::platform
