#include "platform/appkit/Button.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/appkit/SymbolNames.h"
#include "platform/appkit/TextMeasure.h"

namespace orvane::platform {

namespace {

constexpr double kControlHeight = 22;
constexpr double kTitleInset = 12;     // each side of a push button's title
constexpr double kIndicatorWidth = 22;  // a check box's box and its gap
constexpr Size kSwitchSize{42, 22};
constexpr double kSymbolSize = 16;

void setStyleClass(GtkWidget* widget, const char* name, bool on) {
  if (on) {
    gtk_widget_add_css_class(widget, name);
  } else {
    gtk_widget_remove_css_class(widget, name);
  }
}

}  // namespace

Button::Button(std::string title, Rect frame) : Control(frame), title_(std::move(title)) {}

void Button::setTitle(std::string title) {
  if (title_ == title) return;
  title_ = std::move(title);
  refreshWidget();
}

void Button::setSymbol(std::string symbol) {
  if (symbol_ == symbol) return;
  symbol_ = std::move(symbol);
  refreshWidget();
}

void Button::setStyle(Style style) {
  if (style_ == style) return;
  style_ = style;
  refreshWidget();
}

void Button::setSubtitle(std::string subtitle) {
  if (subtitle_ == subtitle) return;
  subtitle_ = std::move(subtitle);
  refreshWidget();
}

void Button::setLeadingContent(bool leading) {
  if (leading_ == leading) return;
  leading_ = leading;
  refreshWidget();
}

void Button::performClick() {
  if (isEnabled() && onAction) onAction();
}

GtkWidget* Button::makeWidget() {
  GtkWidget* button = gtk_button_new();
  connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) { of<Button>(data)->performClick(); }));
  return button;
}

void Button::syncWidget() {
  GtkButton* button = GTK_BUTTON(widget());
  const std::optional<std::string_view> icon = symbolIconName(symbol_);
  if (!subtitle_.empty() || leading_) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(row, leading_ ? GTK_ALIGN_START : GTK_ALIGN_CENTER);
    if (icon) gtk_box_append(GTK_BOX(row), gtk_image_new_from_icon_name(std::string(*icon).c_str()));
    GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    // Beside the symbol, in the middle of a row taller than its text.
    gtk_widget_set_valign(lines, GTK_ALIGN_CENTER);
    GtkWidget* title = gtk_label_new(title_.c_str());
    gtk_label_set_xalign(GTK_LABEL(title), 0);
    gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
    gtk_box_append(GTK_BOX(lines), title);
    if (!subtitle_.empty()) {
      GtkWidget* detail = gtk_label_new(subtitle_.c_str());
      gtk_label_set_xalign(GTK_LABEL(detail), 0);
      gtk_label_set_ellipsize(GTK_LABEL(detail), PANGO_ELLIPSIZE_END);
      gtk_widget_add_css_class(detail, "caption");
      gtk_widget_add_css_class(detail, "dim-label");
      gtk_box_append(GTK_BOX(lines), detail);
    }
    gtk_box_append(GTK_BOX(row), lines);
    gtk_button_set_child(button, row);
  } else if (icon && title_.empty()) {
    gtk_button_set_icon_name(button, std::string(*icon).c_str());
  } else if (icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_append(GTK_BOX(box), gtk_image_new_from_icon_name(std::string(*icon).c_str()));
    gtk_box_append(GTK_BOX(box), gtk_label_new(title_.c_str()));
    gtk_button_set_child(button, box);
  } else {
    gtk_button_set_label(button, title_.c_str());
    gtk_button_set_use_underline(button, FALSE);
  }
  setStyleClass(widget(), "flat", style_ == Style::borderless || style_ == Style::link);
  setStyleClass(widget(), "link", style_ == Style::link);
  setStyleClass(widget(), "destructive-action", style_ == Style::destructive);
  setStyleClass(widget(), "suggested-action", style_ == Style::suggested);
}

Size Button::naturalSize(Size) const {
  double width = title_.empty() ? 0 : textSize(title_, Font::body()).width;
  if (!subtitle_.empty()) width = std::max(width, textSize(subtitle_, Font::caption()).width);
  if (symbolIconName(symbol_)) width += kSymbolSize + (title_.empty() ? 0 : 6);
  const double height = subtitle_.empty() ? kControlHeight
                                          : std::ceil(textSize(title_, Font::body()).height +
                                                      textSize(subtitle_, Font::caption()).height) + 14;
  return {std::ceil(width) + 2 * (style_ == Style::borderless || style_ == Style::link ? 4 : kTitleInset), height};
}

CheckBox::CheckBox(std::string title, Rect frame) : Control(frame), title_(std::move(title)) {}

void CheckBox::setTitle(std::string title) {
  if (title_ == title) return;
  title_ = std::move(title);
  refreshWidget();
}

void CheckBox::setOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  refreshWidget();
}

void CheckBox::userDidToggle(bool on) {
  if (on_ == on || !isEnabled()) return;
  on_ = on;
  if (onChange) onChange(on_);
}

GtkWidget* CheckBox::makeWidget() {
  GtkWidget* box = gtk_check_button_new();
  connect(box, "toggled", G_CALLBACK(+[](GtkCheckButton* button, gpointer data) {
            of<CheckBox>(data)->userDidToggle(gtk_check_button_get_active(button));
          }));
  return box;
}

void CheckBox::syncWidget() {
  GtkCheckButton* box = GTK_CHECK_BUTTON(widget());
  gtk_check_button_set_label(box, title_.empty() ? nullptr : title_.c_str());
  gtk_check_button_set_active(box, on_);
}

Size CheckBox::naturalSize(Size) const {
  const double title = title_.empty() ? 0 : std::ceil(textSize(title_, Font::body()).width) + 4;
  return {kIndicatorWidth + title, kControlHeight};
}

GtkWidget* Switch::makeWidget() {
  GtkWidget* toggle = gtk_switch_new();
  gtk_widget_set_valign(toggle, GTK_ALIGN_CENTER);
  connect(toggle, "notify::active", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
            of<Switch>(data)->userDidToggle(gtk_switch_get_active(GTK_SWITCH(object)));
          }));
  return toggle;
}

void Switch::syncWidget() { gtk_switch_set_active(GTK_SWITCH(widget()), isOn()); }

Size Switch::naturalSize(Size) const { return kSwitchSize; }

void RadioGroup::setTitles(std::vector<std::string> titles) {
  if (titles_ == titles) return;
  titles_ = std::move(titles);
  if (selected_ >= int(titles_.size())) selected_ = -1;
  rebuildButtons();
  refreshWidget();
}

void RadioGroup::setSelectedIndex(int index) {
  if (index < -1 || index >= int(titles_.size())) index = -1;
  if (selected_ == index) return;
  selected_ = index;
  refreshWidget();
}

void RadioGroup::userDidSelect(int index) {
  if (index < 0 || index >= int(titles_.size()) || index == selected_ || !isEnabled()) return;
  selected_ = index;
  if (onSelect) onSelect(index);
}

GtkWidget* RadioGroup::makeWidget() {
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  buttons_.clear();
  return column;
}

void RadioGroup::rebuildButtons() {
  GtkWidget* column = widget();
  if (column == nullptr) return;
  for (GtkWidget* button : buttons_) {
    disconnect(button);
    gtk_box_remove(GTK_BOX(column), button);
  }
  buttons_.clear();
  for (size_t i = 0; i < titles_.size(); ++i) {
    GtkWidget* button = gtk_check_button_new_with_label(titles_[i].c_str());
    if (!buttons_.empty()) gtk_check_button_set_group(GTK_CHECK_BUTTON(button), GTK_CHECK_BUTTON(buttons_.front()));
    g_object_set_data(G_OBJECT(button), "orvane-index", GINT_TO_POINTER(int(i)));
    gtk_box_append(GTK_BOX(column), button);
    connect(button, "toggled", G_CALLBACK(+[](GtkCheckButton* radio, gpointer data) {
              if (!gtk_check_button_get_active(radio)) return;
              of<RadioGroup>(data)->userDidSelect(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(radio), "orvane-index")));
            }));
    buttons_.push_back(button);
  }
}

void RadioGroup::syncWidget() {
  if (buttons_.size() != titles_.size()) rebuildButtons();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    gtk_check_button_set_active(GTK_CHECK_BUTTON(buttons_[i]), int(i) == selected_);
  }
}

Size RadioGroup::naturalSize(Size) const {
  double width = 0;
  for (const auto& title : titles_) width = std::max(width, std::ceil(textSize(title, Font::body()).width));
  const double rows = double(titles_.size());
  return {kIndicatorWidth + width + 4, rows * kControlHeight + std::max(0.0, rows - 1) * 4};
}

}  // namespace orvane::platform
