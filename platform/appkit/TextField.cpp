/*
 * Keeps a field's text, selection and look in the view and mirrors them onto a GTK entry when
 * there is one. Setters store a value and ask for a refresh; syncWidget writes the stored values
 * to GTK. Typing comes back through the entry's "changed" signal, or through takeKey for a key
 * given to the view itself, and both end in textDidChange. Named keys go through doCommand, where
 * the owner has the first say. A selection set before the widget exists waits until syncWidget
 * applies it. Positions count characters, not bytes.
 */
#include "platform/appkit/TextField.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/appkit/EventTranslation.h"

namespace orvane::platform {

namespace {

constexpr double kDefaultWidth = 96;
constexpr double kHeight = 22;

float xalign(TextField::Alignment alignment) {
  switch (alignment) {
    case TextField::Alignment::leading: return 0;
    case TextField::Alignment::center: return 0.5f;
    case TextField::Alignment::trailing: return 1;
  }
  return 0;
}

constexpr uint16_t kTabKeyCode = 23;  // XKB: evdev KEY_TAB + 8

// The field editor's name of a key the owner may take: most only without
// modifiers, Return also with Shift.
const char* commandOf(guint keyval, GdkModifierType state) {
  // Keeps just these four bits, so Caps Lock or a held mouse button in the state does not count as
  // a modifier.
  const auto modifiers = GdkModifierType(state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK));
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter) {
    return (modifiers & ~GDK_SHIFT_MASK) == 0 ? "insertNewline:" : nullptr;
  }
  if (modifiers != 0) return nullptr;
  switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return "moveUp:";
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return "moveDown:";
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return "moveLeft:";
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return "moveRight:";
    case GDK_KEY_BackSpace: return "deleteBackward:";
    case GDK_KEY_Escape: return "cancelOperation:";
    default: return nullptr;
  }
}

GdkModifierType gdkState(uint32_t modifierFlags) {
  unsigned state = 0;
  if ((modifierFlags & kModifierShift) != 0) state |= GDK_SHIFT_MASK;
  if ((modifierFlags & kModifierControl) != 0) state |= GDK_CONTROL_MASK;
  if ((modifierFlags & kModifierOption) != 0) state |= GDK_ALT_MASK;
  if ((modifierFlags & kModifierCommand) != 0) state |= GDK_SUPER_MASK;
  return GdkModifierType(state);
}

// Counts code points, the unit of GTK's editable positions; "é" as one code point is one character
// but two bytes.
size_t characters(const std::string& text) { return size_t(g_utf8_strlen(text.c_str(), gssize(text.size()))); }

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setStringValue(std::string text) {
  // Cleared before the comparison, so setting the text the user has just typed still marks it as
  // the owner's.
  editedByUser_ = false;
  if (text_ == text) return;
  text_ = std::move(text);
  refreshWidget();
}

bool TextField::resignFirstResponder() {
  if (onEndEditing) onEndEditing();
  return Control::resignFirstResponder();
}

void TextField::setPlaceholder(std::string placeholder) {
  if (placeholder_ == placeholder) return;
  placeholder_ = std::move(placeholder);
  refreshWidget();
}

void TextField::setAlignment(Alignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  refreshWidget();
}

void TextField::setEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  refreshWidget();
}

void TextField::textDidChange(std::string text) {
  if (text == text_) return;
  // Stored before onChange runs, so an owner that reads the field inside the callback sees the new
  // text.
  text_ = std::move(text);
  editedByUser_ = true;
  if (onChange) onChange(text_);
}

void TextField::setFont(Font font) {
  if (font == font_) return;
  font_ = font;
  refreshWidget();
}

void TextField::setBordered(bool bordered) {
  if (bordered_ == bordered) return;
  bordered_ = bordered;
  refreshWidget();
}

bool TextField::doCommand(std::string_view selector, uint32_t modifierFlags) {
  // Holds the key's modifiers just while the command runs, which lets an owner tell Shift-Return
  // from Return although both arrive as "insertNewline:".
  commandModifiers_ = modifierFlags;
  const bool handled = [&] {
    if (onCommand && onCommand(selector)) return true;
    if (selector == "insertNewline:" && onAction) {
      onAction();
      return true;
    }
    // A search field's Escape empties it, as the user's edit.
    if (selector == "cancelOperation:" && dynamic_cast<SearchField*>(this) != nullptr && !text_.empty()) {
      // Updates text_ and tells the owner first; the widget is then emptied with its handlers
      // blocked, so the same edit is not reported twice.
      textDidChange("");
      if (widget() != nullptr) {
        withHandlersBlocked([this] { gtk_editable_set_text(GTK_EDITABLE(widget()), ""); });
      }
      return true;
    }
    return false;
  }();
  commandModifiers_ = 0;
  return handled;
}

bool TextField::takeKey(const KeyEvent& event) {
  const GdkModifierType state = gdkState(event.modifierFlags);
  guint keyval = 0;
  // Without a display keyval stays 0, which names no command, and the key goes on to the checks
  // for Tab and typing.
  if (GdkDisplay* display = gdk_display_get_default()) {
    (void)gdk_display_translate_key(display, event.keyCode, state, 0, &keyval, nullptr, nullptr, nullptr);
  }
  if (const char* command = commandOf(keyval, state)) {
    doCommand(command, event.modifierFlags);
    return true;
  }
  const bool shift = (event.modifierFlags & kModifierShift) != 0;
  if (event.keyCode == kTabKeyCode) return doCommand(shift ? "insertBacktab:" : "insertTab:", event.modifierFlags);
  const std::string& typed = event.characters;
  // Shortcuts and control characters are not typing. The cast matters where char is signed: the
  // first byte of "é" would be negative there, and so taken for a control character.
  if ((event.modifierFlags & (kModifierControl | kModifierCommand)) != 0 || typed.empty() ||
      static_cast<unsigned char>(typed[0]) < 0x20 || typed == "\x7f") {
    return false;
  }
  const Selection range = selection();
  // Turns a character position into a byte offset, stopping at the end of the text: in "né",
  // position 2 is byte 3.
  const auto offset = [&](size_t at) {
    return size_t(g_utf8_offset_to_pointer(text_.c_str(), glong(std::min(at, characters(text_)))) - text_.c_str());
  };
  const size_t from = offset(range.start);
  std::string text = text_;
  // With "e" typed over the second character of "héllo", bytes 1 to 3 are replaced, the text
  // becomes "hello" and the caret goes to 2.
  text.replace(from, offset(range.start + range.length) - from, typed);
  textDidChange(text);
  // Writes text_ rather than the local copy, so a change the owner made in onChange is kept. The
  // caret is set afterwards, because replacing the whole text does not preserve it.
  if (widget() != nullptr) withHandlersBlocked([&] { gtk_editable_set_text(GTK_EDITABLE(widget()), text_.c_str()); });
  setSelection({range.start + characters(typed), 0});
  return true;
}

// GTK drops a key whose focus widget is not yet shown, and a field that
// took the focus as its window opened is shown only with the window's
// next layout.
bool TextField::hasKeyboard() const {
  if (!keyboard_ || !hasNativeFocus()) return false;
  GtkWidget* focus = gtk_root_get_focus(gtk_widget_get_root(widget()));
  return focus != nullptr && gtk_widget_get_mapped(focus);
}

void TextField::keyDown(const KeyEvent& event) {
  const uint32_t others = kModifierControl | kModifierOption | kModifierCommand;
  if (event.keyCode == kTabKeyCode && (event.modifierFlags & others) == 0) {
    const bool back = (event.modifierFlags & kModifierShift) != 0;
    // A Tab the owner does not take falls through to Control, as does every other key.
    if (doCommand(back ? "insertBacktab:" : "insertTab:", event.modifierFlags)) return;
  }
  Control::keyDown(event);
}

TextField::Selection TextField::selection() const {
  if (widget() != nullptr) {
    int start = 0, end = 0;
    if (gtk_editable_get_selection_bounds(GTK_EDITABLE(widget()), &start, &end)) {
      // Gives the same answer whichever way round the bounds come: 2 and 5 make start 2, length 3.
      return {size_t(std::min(start, end)), size_t(std::abs(end - start))};
    }
    return {size_t(gtk_editable_get_position(GTK_EDITABLE(widget()))), 0};
  }
  return selection_.value_or(Selection{characters(text_), 0});
}

void TextField::setSelection(Selection selection) {
  const size_t count = characters(text_);
  // The start is limited first, so the subtraction below cannot wrap around. In a text of 5
  // characters, {4, 10} becomes {4, 1} and {9, 2} becomes {5, 0}.
  selection.start = std::min(selection.start, count);
  selection.length = std::min(selection.length, count - selection.start);
  if (widget() == nullptr) {
    selection_ = selection;
    return;
  }
  withHandlersBlocked([&] {
    gtk_editable_select_region(GTK_EDITABLE(widget()), int(selection.start), int(selection.start + selection.length));
  });
}

bool TextField::caretAtEnd() const {
  const Selection current = selection();
  return current.length == 0 && current.start >= characters(text_);
}

void TextField::selectAll() {
  if (widget() == nullptr) {
    // Remembered until syncWidget, where it wins over a selection stored by setSelection.
    selectAllPending_ = true;
    return;
  }
  gtk_editable_select_region(GTK_EDITABLE(widget()), 0, -1);
}

GtkWidget* TextField::makeEditable() { return gtk_entry_new(); }

GtkWidget* TextField::makeWidget() {
  GtkWidget* field = makeEditable();
  // Asks for room for one character, so that GTK's default entry width does not hold the field
  // wider than a narrow frame.
  gtk_editable_set_width_chars(GTK_EDITABLE(field), 1);
  connect(field, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
            of<TextField>(data)->textDidChange(gtk_editable_get_text(editable));
          }));
  // The desktop's keys reach the widget only once its window is active
  // and the focus has entered it.
  GtkEventController* focus = gtk_event_controller_focus_new();
  gtk_widget_add_controller(field, focus);
  connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
            of<TextField>(data)->keyboard_ = true;
          }));
  connect(focus, "leave", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
            of<TextField>(data)->keyboard_ = false;
          }));
  GtkEventController* keys = gtk_event_controller_key_new();
  // Capture runs before the entry's inner text widget sees the key; that widget would otherwise
  // use up arrows and Backspace before the owner was asked.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_widget_add_controller(field, keys);
  connect(keys, "key-pressed",
          G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data) -> gboolean {
            auto* self = of<TextField>(data);
            // While the input method composes, every key is its own: Escape
            // cancels the accent, it does not empty a search.
            if (self->markedText_) return FALSE;
            const char* name = commandOf(keyval, state);
            if (name == nullptr) return FALSE;
            const std::string_view command = name;
            if (self->doCommand(command, eventModifierFlags(state))) return TRUE;
            // Return has done its part; a field of one line has nowhere up
            // or down to go but its ends, and the desktop's arrow-key focus
            // moves stay out.
            if (command == "insertNewline:") return TRUE;
            if (command != "moveUp:" && command != "moveDown:") return FALSE;
            // Up goes to the start and Down to the end, which GTK writes as -1.
            gtk_editable_set_position(GTK_EDITABLE(self->widget()), command == "moveUp:" ? 0 : -1);
            return TRUE;
          }));
  GtkEditable* delegate = gtk_editable_get_delegate(GTK_EDITABLE(field));
  if (delegate != nullptr && GTK_IS_TEXT(delegate)) {
    // The input method's unfinished text is reported by the inner GtkText, not by the entry around
    // it. An empty string means composing is over.
    connect(delegate, "preedit-changed", G_CALLBACK(+[](GtkText*, const char* preedit, gpointer data) {
              of<TextField>(data)->markedTextDidChange(preedit != nullptr && *preedit != '\0');
            }));
  }
  return field;
}

void TextField::viewDidChangeEffectiveAppearance() { syncAppearance(); }

void TextField::viewDidChangeWindowBackend() {
  Control::viewDidChangeWindowBackend();
  syncAppearance();
}

void TextField::syncAppearance() {
  if (widget() == nullptr) return;
  const bool dark = effectiveAppearanceDark();
  // The opposite class goes first, so a change of appearance never leaves both on the widget.
  gtk_widget_remove_css_class(widget(), dark ? "orvane-on-light" : "orvane-on-dark");
  gtk_widget_add_css_class(widget(), dark ? "orvane-on-dark" : "orvane-on-light");
}

void TextField::syncWidget() {
  syncAppearance();
  GtkEditable* editable = GTK_EDITABLE(widget());
  // Equal text is not written again, since that would disturb the caret on every refresh.
  if (text_ != gtk_editable_get_text(editable)) gtk_editable_set_text(editable, text_.c_str());
  g_object_set(widget(), "placeholder-text", placeholder_.c_str(), nullptr);
  gtk_editable_set_alignment(editable, xalign(alignment_));
  gtk_editable_set_editable(editable, editable_);
  GtkEditable* text = gtk_editable_get_delegate(editable);
  if (text != nullptr && GTK_IS_TEXT(text)) {
    PangoAttrList* attributes = pango_attr_list_new();
    PangoFontDescription* description = font_.description();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
    // The attribute holds its own copy of the description, and the text widget takes its own
    // reference to the list, so both are released here.
    pango_font_description_free(description);
    gtk_text_set_attributes(GTK_TEXT(text), attributes);
    pango_attr_list_unref(attributes);
  }
  if (bordered_) {
    gtk_widget_remove_css_class(widget(), "orvane-borderless");
  } else {
    gtk_widget_add_css_class(widget(), "orvane-borderless");
  }
  // Once on screen the widget holds the selection.
  if (selection_ && !selectAllPending_) {
    gtk_editable_select_region(editable, int(selection_->start), int(selection_->start + selection_->length));
  }
  // Dropped once applied, or a later refresh would pull the caret back to an old place.
  selection_.reset();
  if (selectAllPending_) {
    selectAllPending_ = false;
    gtk_editable_select_region(editable, 0, -1);
  }
}

Size TextField::naturalSize(Size proposal) const {
  // Measures fixed letters, one with a descender, so the height depends on the font and not on the
  // text: 20 points give 26, while 12 give the least height, 22.
  const double height = std::max(kHeight, std::ceil(textSize("Ag", font_).height) + 6);
  return {std::isfinite(proposal.width) ? proposal.width : kDefaultWidth, height};
}

GtkWidget* SearchField::makeEditable() { return gtk_search_entry_new(); }

GtkWidget* SecureTextField::makeEditable() {
  GtkWidget* field = gtk_password_entry_new();
  gtk_password_entry_set_show_peek_icon(GTK_PASSWORD_ENTRY(field), FALSE);
  return field;
}

bool TextField::canUndo() const {
  return widget() != nullptr && editable_ && gtk_editable_get_enable_undo(GTK_EDITABLE(widget()));
}

void TextField::undo() {
  if (!canUndo()) return;
  GtkEditable* text = gtk_editable_get_delegate(GTK_EDITABLE(widget()));
  // The action belongs to the inner text widget, and GTK looks for actions from a widget upwards,
  // so it is activated there and not on the entry.
  if (text != nullptr) gtk_widget_activate_action(GTK_WIDGET(text), "text.undo", nullptr);
}

}  // namespace orvane::platform
