/*
 * Implements the button, check box, switch and radio group on top of GTK widgets. The C++ object
 * holds the state: a setter stores the new value and then refreshes the widget, syncWidget()
 * copies the state into GTK, and GTK's signals come back through performClick(), userDidToggle()
 * or userDidSelect(). Because the state is stored before GTK is touched, a signal caused by the
 * program's own change finds nothing new and does not reach the callbacks. The naturalSize()
 * methods compute sizes from text and constants without asking GTK, so they must be kept in step
 * with the layouts built here.
 */
#include "platform/appkit/Button.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/appkit/SymbolNames.h"
#include "platform/appkit/TextMeasure.h"

namespace orvane::platform {

namespace {

// This and the following sizes up to kTileMargin are used for measuring only; no GTK widget is
// given them here, so they have to agree with what the theme draws.
constexpr double kControlHeight = 22;
constexpr double kTitleInset = 12;     // each side of a push button's title
constexpr double kIndicatorWidth = 22;  // a check box's box and its gap
constexpr Size kSwitchSize{42, 22};
constexpr double kSymbolSize = 16;
constexpr double kTileMargin = 10;  // inside a tile's card (Control.cpp's style)
constexpr double kTileGap = 6;      // between a tile's picture, title and subtitle
constexpr double kTileCheckGap = 4;

// Adding a class twice or removing an absent one does nothing in GTK, so syncWidget() can run any
// number of times and still clear the classes of an earlier style.
void setStyleClass(GtkWidget* widget, const char* name, bool on) {
  if (on) {
    gtk_widget_add_css_class(widget, name);
  } else {
    gtk_widget_remove_css_class(widget, name);
  }
}

// `image` of `size` fitted into `fit`, keeping its proportions.
Size fitted(Size image, Size fit) {
  // Keeps the divisions below from dividing by zero. Otherwise the tighter side decides: 400x300
  // into 100x100 gives a scale of 0.25 and 100x75. An image smaller than the space is enlarged.
  if (image.width <= 0 || image.height <= 0) return {};
  const double scale = std::min(fit.width / image.width, fit.height / image.height);
  return {std::floor(image.width * scale), std::floor(image.height * scale)};
}

// A tile's picture at the screen's pixels, scaled once per file and size:
// GTK 4.8 draws a picture with plain linear filtering, which aliases a
// large picture shrunk to a tile. None when the file cannot be read.
GdkTexture* tileTexture(const std::filesystem::path& file, Size fit, int scale, Size& points) {
  // Entries stay for the life of the process, a failed load included, so a file is read once per
  // size and scale, and a later change on disk is not picked up. The map owns the textures;
  // callers borrow them.
  static std::map<std::pair<std::string, int>, std::pair<GdkTexture*, Size>> textures;
  const auto key = std::make_pair(file.string() + "@" + std::to_string(fit.width) + "x" + std::to_string(fit.height), scale);
  auto found = textures.find(key);
  if (found == textures.end()) {
    std::pair<GdkTexture*, Size> made{nullptr, {}};
    if (GdkPixbuf* full = gdk_pixbuf_new_from_file(file.c_str(), nullptr)) {
      made.second = fitted({double(gdk_pixbuf_get_width(full)), double(gdk_pixbuf_get_height(full))}, fit);
      // A very flat image can round down to nothing: 1000x2 into 100x100 gives a height of 0,
      // which the scaler does not accept.
      if (made.second.width >= 1 && made.second.height >= 1) {
        // The size in points times the screen's scale gives pixels: 100x75 points at scale 2
        // become a 200x150 texture, while the caller still gets 100x75.
        GdkPixbuf* small = gdk_pixbuf_scale_simple(full, int(made.second.width) * scale, int(made.second.height) * scale,
                                                   GDK_INTERP_BILINEAR);
        if (small != nullptr) {
          made.first = gdk_texture_new_for_pixbuf(small);
          g_object_unref(small);
        }
      }
      g_object_unref(full);
    }
    found = textures.emplace(key, made).first;
  }
  points = found->second.second;
  return found->second.first;
}

// GTK 4.8 gives a check button no AT-SPI action, so a screen reader's
// press would be refused; an action on the widget itself is what AT-SPI
// offers then, and it does what a click does.
void offerPress(GtkWidget* check) {
  // The group is inserted as "check", which makes the action's full name "check.toggle". The
  // widget keeps its own reference to the group, and the group one to the action, so both local
  // references are released. Connecting with the check box as the object ends the handler when the
  // box goes away.
  GSimpleActionGroup* group = g_simple_action_group_new();
  GSimpleAction* press = g_simple_action_new("toggle", nullptr);
  // A dimmed box stays as it is, as it does under the pointer.
  g_signal_connect_object(press, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer widget) {
                            if (gtk_widget_is_sensitive(GTK_WIDGET(widget))) gtk_widget_activate(GTK_WIDGET(widget));
                          }),
                          check, GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(press));
  g_object_unref(press);
  gtk_widget_insert_action_group(check, "check", G_ACTION_GROUP(group));
  g_object_unref(group);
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

void Button::setImage(std::filesystem::path file, Size fit) {
  if (image_ == file && imageFit_ == fit) return;
  image_ = std::move(file);
  imageFit_ = fit;
  refreshWidget();
}

void Button::setSelected(bool selected) {
  // Passed on before the equality test, so that setSelected(false) on a button never selected
  // still tells the accessibility side that it is not selected.
  setAccessibilitySelected(selected);
  if (selected_ == selected) return;
  selected_ = selected;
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

// Builds the tile's content anew on each call; setting it as the button's child releases the
// previous column. The texture is chosen for the widget's scale factor at the time of the call.
void Button::syncTile() {
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, int(kTileGap));
  Size points;
  if (GdkTexture* texture =
          image_.empty() ? nullptr : tileTexture(image_, imageFit_, gtk_widget_get_scale_factor(widget()), points)) {
    GtkWidget* picture = gtk_picture_new_for_paintable(GDK_PAINTABLE(texture));
    gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_CONTAIN);
    // The texture's own size is in pixels, so at scale 2 it is twice the wanted size in points.
    // Letting the picture shrink allows the size request below to decide instead.
    gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
    gtk_widget_set_size_request(picture, int(points.width), int(points.height));
    gtk_widget_set_halign(picture, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(column), picture);
  }
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, int(kTileCheckGap));
  gtk_widget_set_halign(row, GTK_ALIGN_CENTER);
  GtkWidget* title = gtk_label_new(title_.c_str());
  gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
  gtk_widget_add_css_class(title, "orvane-medium");
  gtk_box_append(GTK_BOX(row), title);
  if (selected_) {
    // symbolIconName() must know this name, since its result is used without a test. The copy into
    // a std::string supplies the terminating zero that a string_view does not promise.
    GtkWidget* check = gtk_image_new_from_icon_name(std::string(*symbolIconName("checkmark.circle.fill")).c_str());
    gtk_widget_add_css_class(check, "orvane-tile-check");
    gtk_box_append(GTK_BOX(row), check);
  }
  gtk_box_append(GTK_BOX(column), row);
  // Added even when the subtitle is empty, to match naturalSize(), which reserves a caption line
  // for it in that case too.
  GtkWidget* detail = gtk_label_new(subtitle_.c_str());
  gtk_widget_add_css_class(detail, "caption");
  gtk_widget_add_css_class(detail, "dim-label");
  gtk_box_append(GTK_BOX(column), detail);
  gtk_button_set_child(GTK_BUTTON(widget()), column);
}

// Picks one of five layouts, and the order of the tests matters: a tile comes first, then a
// subtitle or leading content forces the row layout, and only then do symbol and title decide
// between icon alone, icon with title, and plain label. Each branch replaces the button's previous
// child.
void Button::syncWidget() {
  GtkButton* button = GTK_BUTTON(widget());
  const std::optional<std::string_view> icon = symbolIconName(symbol_);
  setStyleClass(widget(), "orvane-tile", style_ == Style::tile);
  setStyleClass(widget(), "orvane-selected", style_ == Style::tile && selected_);
  if (style_ == Style::tile) {
    syncTile();
  } else if (!subtitle_.empty() || leading_) {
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
    // Underscores in a title are shown as they are and do not mark a mnemonic.
    gtk_button_set_use_underline(button, FALSE);
  }
  setStyleClass(widget(), "flat", style_ == Style::borderless || style_ == Style::link);
  setStyleClass(widget(), "link", style_ == Style::link);
  setStyleClass(widget(), "destructive-action", style_ == Style::destructive);
  setStyleClass(widget(), "suggested-action", style_ == Style::suggested);
}

Size Button::naturalSize(Size) const {
  if (style_ == Style::tile) {
    const Size title = textSize(title_, Font::body());
    // The space stands in for an empty subtitle, so tiles with and without one come out equally
    // high.
    const Size detail = textSize(subtitle_.empty() ? std::string(" ") : subtitle_, Font::caption());
    const double row = title.width + (selected_ ? kTileCheckGap + kSymbolSize : 0);
    const double picture = image_.empty() ? 0 : imageFit_.height + kTileGap;
    // With a selected 80x17 title, a 50x14 subtitle and a 100x60 picture space, the row is 80 + 4
    // + 16 = 100, the width 100 + 20 = 120 and the height 66 + 17 + 6 + 14 + 20 = 123. The picture
    // counts with its full space, not its fitted size, so no file is read for measuring.
    return {std::ceil(std::max({row, detail.width, image_.empty() ? 0.0 : imageFit_.width})) + 2 * kTileMargin,
            std::ceil(picture + std::max(title.height, selected_ ? kSymbolSize : 0.0) + kTileGap + detail.height) +
                2 * kTileMargin};
  }
  double width = title_.empty() ? 0 : textSize(title_, Font::body()).width;
  if (!subtitle_.empty()) width = std::max(width, textSize(subtitle_, Font::caption()).width);
  // The 6 is the spacing of the box in syncWidget(). A title 40 wide with a symbol needs 40 + 16 +
  // 6 = 62, plus 24 for a push button's insets or 8 for a borderless one.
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
  // Also stops the echo of setOn(): on_ already has the new value when GTK reports the toggle, so
  // onChange runs for the user's changes and not for the program's.
  if (on_ == on || !isEnabled()) return;
  on_ = on;
  if (onChange) onChange(on_);
}

GtkWidget* CheckBox::makeWidget() {
  GtkWidget* box = gtk_check_button_new();
  offerPress(box);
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
  // The switch reports through its property's change notification and shares CheckBox's state and
  // its test for an unchanged value.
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
  // A selection beyond the new list is dropped without calling onSelect: with index 2 selected,
  // going from three titles to two leaves -1.
  if (selected_ >= int(titles_.size())) selected_ = -1;
  // Needed here because syncWidget() rebuilds only when the number of titles differs; replacing
  // titles by as many others would otherwise keep the old labels.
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
  // Buttons from an earlier column must not be reused. Emptying the list makes syncWidget() see a
  // different count and fill the new column.
  buttons_.clear();
  return column;
}

void RadioGroup::rebuildButtons() {
  GtkWidget* column = widget();
  if (column == nullptr) return;
  for (GtkWidget* button : buttons_) {
    // Comes before the removal, so a button on its way out can no longer report a toggle.
    disconnect(button);
    gtk_box_remove(GTK_BOX(column), button);
  }
  buttons_.clear();
  for (size_t i = 0; i < titles_.size(); ++i) {
    GtkWidget* button = gtk_check_button_new_with_label(titles_[i].c_str());
    // Joining the first button's group is what makes the choices exclude each other.
    if (!buttons_.empty()) gtk_check_button_set_group(GTK_CHECK_BUTTON(button), GTK_CHECK_BUTTON(buttons_.front()));
    g_object_set_data(G_OBJECT(button), "orvane-index", GINT_TO_POINTER(int(i)));
    gtk_box_append(GTK_BOX(column), button);
    connect(button, "toggled", G_CALLBACK(+[](GtkCheckButton* radio, gpointer data) {
              // Choosing another button makes the old one report a toggle too; only the one that
              // became active counts.
              if (!gtk_check_button_get_active(radio)) return;
              of<RadioGroup>(data)->userDidSelect(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(radio), "orvane-index")));
            }));
    buttons_.push_back(button);
  }
}

void RadioGroup::syncWidget() {
  if (buttons_.size() != titles_.size()) rebuildButtons();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // The selected button reports its own index here, which userDidSelect() ignores as unchanged.
    // With -1 all the buttons end up off.
    gtk_check_button_set_active(GTK_CHECK_BUTTON(buttons_[i]), int(i) == selected_);
  }
}

GtkWidget* RadioGroup::focusWidget() const {
  if (buttons_.empty()) return widget();
  return buttons_[selected_ >= 0 && size_t(selected_) < buttons_.size() ? size_t(selected_) : 0];
}

Size RadioGroup::naturalSize(Size) const {
  double width = 0;
  for (const auto& title : titles_) width = std::max(width, std::ceil(textSize(title, Font::body()).width));
  const double rows = double(titles_.size());
  // The 4 between rows is the column's spacing from makeWidget(): three titles need 3 * 22 + 2 * 4
  // = 74. The max keeps an empty group from getting a negative gap.
  return {kIndicatorWidth + width + 4, rows * kControlHeight + std::max(0.0, rows - 1) * 4};
}

}  // namespace orvane::platform
