/*
 * Backs two controls with GTK widgets, a menu button and a combo box with an entry, while items,
 * text and selection live in the controls' own fields. Setters that find a change store it and
 * call refreshWidget, and syncWidget copies the fields into the widget. User input comes the other
 * way: signal handlers connected in makeWidget call userDidSelect or textDidChange, which update
 * the fields before running a callback. Setting a value from code calls neither callback directly.
 */
#include "platform/appkit/PopUpButton.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/PopoverSurface.h"
#include "platform/appkit/SymbolNames.h"
#include "platform/appkit/TextMeasure.h"

namespace orvane::platform {

namespace {

constexpr double kControlHeight = 22;
constexpr double kPopUpChrome = 40;  // insets and the arrow
constexpr double kComboWidth = 160;

// GMenu reads "_" as a mnemonic mark.
std::string menuTitle(const std::string& title) {
  // Doubling the mark makes it literal: "a_b" becomes "a__b", which the menu shows as "a_b".
  std::string out;
  for (char c : title) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

// A title longer than the width given ends in an ellipsis before the
// arrow, as AppKit truncates it, instead of pushing the arrow out.
void ellipsizeTitle(GtkWidget* widget) {
  // The label sits at some depth among the button's inner widgets, so the search descends through
  // every child that is not itself a label.
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_LABEL(child)) {
      gtk_label_set_ellipsize(GTK_LABEL(child), PANGO_ELLIPSIZE_END);
    } else {
      ellipsizeTitle(child);
    }
  }
}

}  // namespace

PopUpButton::PopUpButton(Rect frame) : Control(frame) {}

PopUpButton::~PopUpButton() {
  if (actions_ != nullptr) g_object_unref(actions_);
}

void PopUpButton::setItems(std::vector<Item> items) {
  if (items_ == items) return;
  items_ = std::move(items);
  // The selection is kept by position, not by title. With index 2 selected, a new list of four
  // items keeps 2 whatever it now names, unless that is a separator; a list of two clears it to
  // -1.
  if (selected_ >= int(items_.size()) || (selected_ >= 0 && items_[size_t(selected_)].separator)) selected_ = -1;
  refreshWidget();
}

void PopUpButton::setSelectedIndex(int index) {
  // The index is normalized before the comparison, so passing 9 for a list of three while nothing
  // is selected changes nothing. A disabled item can be selected here; only userDidSelect refuses
  // it.
  if (index < 0 || index >= int(items_.size()) || items_[size_t(index)].separator) index = -1;
  if (index == selected_) return;
  selected_ = index;
  refreshWidget();
}

void PopUpButton::setTitles(const std::vector<std::string>& titles) {
  std::vector<Item> items;
  for (const std::string& title : titles) items.push_back({title});
  setItems(std::move(items));
}

std::vector<std::string> PopUpButton::titles() const {
  std::vector<std::string> titles;
  for (const Item& item : items_) titles.push_back(item.title);
  return titles;
}

void PopUpButton::setPullDownSymbol(std::string symbol) {
  if (pullDownSymbol_ == symbol) return;
  pullDownSymbol_ = std::move(symbol);
  refreshWidget();
}

std::string PopUpButton::selectedTitle() const { return selected_ >= 0 ? items_[size_t(selected_)].title : std::string(); }

void PopUpButton::userDidSelect(int index) {
  if (index < 0 || index >= int(items_.size()) || !isEnabled()) return;
  const Item& item = items_[size_t(index)];
  if (item.separator || !item.enabled) return;
  // A pull-down leaves selected_ alone and just reports the command. A pop-up stores the index
  // first, so onSelect already reads the new selection.
  if (pullDownSymbol_.empty()) {
    selected_ = index;
    refreshWidget();
  }
  // Choosing the selected item again sends the action too, as in AppKit.
  if (onSelect) onSelect(index);
}

GtkWidget* PopUpButton::makeWidget() {
  GtkWidget* button = gtk_menu_button_new();
  gtk_menu_button_set_always_show_arrow(GTK_MENU_BUTTON(button), TRUE);
  // This reference belongs to the control and is released in the destructor; syncWidget needs the
  // group later to set the state.
  actions_ = g_simple_action_group_new();
  // The state holds the selected index, and the menu marks the item whose target equals it.
  // Activating does not change the state here: the handler goes through userDidSelect, and
  // syncWidget sets the state from selected_.
  GSimpleAction* select = g_simple_action_new_stateful("select", G_VARIANT_TYPE_INT32, g_variant_new_int32(-1));
  connect(select, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* parameter, gpointer data) {
            of<PopUpButton>(data)->userDidSelect(g_variant_get_int32(parameter));
          }));
  g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(select));
  g_object_unref(select);
  // A pull-down's items are commands: an action without a state, which
  // the menu draws as plain items rather than as choices of one.
  GSimpleAction* perform = g_simple_action_new("perform", G_VARIANT_TYPE_INT32);
  connect(perform, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* parameter, gpointer data) {
            of<PopUpButton>(data)->userDidSelect(g_variant_get_int32(parameter));
          }));
  g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(perform));
  g_object_unref(perform);
  // The prefix given here is what lets the names "popup.select" and "popup.perform" in the menu
  // find these actions.
  gtk_widget_insert_action_group(button, "popup", G_ACTION_GROUP(actions_));
  return button;
}

void PopUpButton::syncWidget() {
  // The menu is rebuilt whole on each sync. Items collect in a section, a separator closes it and
  // starts the next, and GTK draws the line between sections. The menu holds its own reference to
  // an appended section, so the local one is dropped.
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.separator) {
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
      continue;
    }
    GMenuItem* entry = g_menu_item_new(menuTitle(item.title).c_str(), nullptr);
    // An action nobody provides shows the item disabled.
    const char* action = !item.enabled ? "popup.disabled" : pullDownSymbol_.empty() ? "popup.select" : "popup.perform";
    // The target is the index into items_, separators included: for "A", separator, "B" the
    // targets are 0 and 2, so userDidSelect can use them unconverted.
    g_menu_item_set_action_and_target_value(entry, action, g_variant_new_int32(int(i)));
    g_menu_append_item(section, entry);
    g_object_unref(entry);
  }
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
  g_object_unref(section);
  gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(widget()), G_MENU_MODEL(menu));
  g_object_unref(menu);
  // The model comes with a popover of its own.
  if (GtkPopover* popover = gtk_menu_button_get_popover(GTK_MENU_BUTTON(widget()))) {
    dropSurfaceWhenClosed(GTK_WIDGET(popover));
  }
  // A symbol without a known icon falls back to the "…" label, so a pull-down still shows
  // something to press.
  const std::optional<std::string_view> icon = symbolIconName(pullDownSymbol_);
  if (!pullDownSymbol_.empty() && icon) {
    gtk_menu_button_set_icon_name(GTK_MENU_BUTTON(widget()), std::string(*icon).c_str());
  } else {
    gtk_menu_button_set_label(GTK_MENU_BUTTON(widget()), pullDownSymbol_.empty() ? selectedTitle().c_str() : "…");
    // The button's label gets the raw title, without menuTitle's doubling, so underscores must be
    // read as plain text here.
    gtk_menu_button_set_use_underline(GTK_MENU_BUTTON(widget()), FALSE);
  }
  gtk_menu_button_set_always_show_arrow(GTK_MENU_BUTTON(widget()), pullDownSymbol_.empty());
  // The button only: the menu's popover is a child of the widget too.
  for (GtkWidget* child = gtk_widget_get_first_child(widget()); child != nullptr;
       child = gtk_widget_get_next_sibling(child))
    if (GTK_IS_BUTTON(child)) ellipsizeTitle(child);
  // A pull-down marks no item.
  g_action_group_change_action_state(G_ACTION_GROUP(actions_), "select",
                                     g_variant_new_int32(pullDownSymbol_.empty() ? selected_ : -1));
}

Size PopUpButton::naturalSize(Size) const {
  // A pull-down is 30 by 22 whatever its items are.
  if (!pullDownSymbol_.empty()) return {kControlHeight + 8, kControlHeight};
  double widest = 0;
  for (const Item& item : items_) {
    // Every title is measured, not just the selected one, so the width stays the same as the
    // selection changes. A widest title of 61.3 rounds up to 62 and gives 102 with the chrome; an
    // empty list gives 40.
    if (!item.separator) widest = std::max(widest, std::ceil(textSize(item.title, Font::body()).width));
  }
  return {widest + kPopUpChrome, kControlHeight};
}

void ComboBox::setItems(std::vector<std::string> items) {
  if (items_ == items) return;
  items_ = std::move(items);
  // The old index meant a place in the old list, so it is dropped, while the text in the field
  // stays. The flag makes the next sync refill the widget's list, which text changes alone do not.
  selected_ = -1;
  listDirty_ = true;
  refreshWidget();
}

std::optional<std::string> ComboBox::item(int index) const {
  if (index < 0 || index >= int(items_.size())) return std::nullopt;
  return items_[size_t(index)];
}

void ComboBox::setStringValue(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  selected_ = -1;
  refreshWidget();
}

void ComboBox::setPlaceholder(std::string placeholder) {
  if (placeholder_ == placeholder) return;
  placeholder_ = std::move(placeholder);
  refreshWidget();
}

void ComboBox::textDidChange(std::string text) {
  // Text equal to the stored one is no edit. This also keeps the entry's "changed" signal from
  // reporting a text that setStringValue has already stored.
  if (text == text_) return;
  text_ = std::move(text);
  selected_ = -1;
  if (onTextChange) onTextChange(text_);
}

void ComboBox::userDidSelect(int index) {
  if (index < 0 || index >= int(items_.size()) || !isEnabled()) return;
  // Index and text are both stored before onSelect runs, and onTextChange is not called for a
  // pick.
  selected_ = index;
  text_ = items_[size_t(index)];
  if (onSelect) onSelect(index);
}

namespace {

// The button that opens the list has no name of its own, and a screen
// reader would name it after its class.
void nameListButton(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_TOGGLE_BUTTON(child)) {
      gtk_accessible_update_property(GTK_ACCESSIBLE(child), GTK_ACCESSIBLE_PROPERTY_LABEL, "Show list", -1);
    }
    nameListButton(child);
  }
}

}  // namespace

GtkWidget* ComboBox::makeWidget() {
  GtkWidget* box = gtk_combo_box_text_new_with_entry();
  GtkWidget* entry = gtk_combo_box_get_child(GTK_COMBO_BOX(box));
  // A minimum of one character lets layout make the field narrower than the entry's default width.
  gtk_editable_set_width_chars(GTK_EDITABLE(entry), 1);
  connect(box, "changed", G_CALLBACK(+[](GtkComboBox* combo, gpointer data) {
            const int active = gtk_combo_box_get_active(combo);
            // The active index is -1 when the text matches no pick, as while typing or when the
            // list is emptied, and that is not a selection.
            if (active >= 0) of<ComboBox>(data)->userDidSelect(active);
          }));
  connect(entry, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
            auto* self = of<ComboBox>(data);
            // A pick writes the item's text into the field: that is the
            // pick, not typing.
            if (self->selected_ >= 0 && self->item(self->selected_) == std::string(gtk_editable_get_text(editable))) return;
            self->textDidChange(gtk_editable_get_text(editable));
          }));
  for (GtkWidget* child = gtk_widget_get_first_child(box); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child)) dropSurfaceWhenClosed(child);
  }
  // A new widget starts with an empty list, even if an earlier fill had cleared the flag.
  listDirty_ = true;
  nameListButton(box);
  return box;
}

GtkWidget* ComboBox::focusWidget() const {
  // The keyboard belongs to the entry inside the combo box, not to the box around it.
  return widget() != nullptr ? gtk_combo_box_get_child(GTK_COMBO_BOX(widget())) : nullptr;
}

void ComboBox::fillList() {
  GtkComboBoxText* box = GTK_COMBO_BOX_TEXT(widget());
  gtk_combo_box_text_remove_all(box);
  // Rows are appended in the order of items_, so the widget's active index can serve directly as
  // an index into items_.
  for (const std::string& item : items_) gtk_combo_box_text_append_text(box, item.c_str());
  listDirty_ = false;
}

void ComboBox::syncWidget() {
  if (listDirty_) fillList();
  GtkWidget* entry = gtk_combo_box_get_child(GTK_COMBO_BOX(widget()));
  // Writing only a differing text leaves the cursor and selection alone when a sync concerns
  // something else, such as the placeholder.
  if (text_ != gtk_editable_get_text(GTK_EDITABLE(entry))) gtk_editable_set_text(GTK_EDITABLE(entry), text_.c_str());
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry), placeholder_.c_str());
}

Size ComboBox::naturalSize(Size proposal) const {
  // Takes whatever finite width is offered: 240 gives 240 by 22, and an unbounded proposal gives
  // 160 by 22.
  return {std::isfinite(proposal.width) ? proposal.width : kComboWidth, kControlHeight};
}

}  // namespace orvane::platform
