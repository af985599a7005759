#include "platform/appkit/TextField.h"

#include <gtk/gtk.h>

#include <cmath>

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

// The field editor's name of a key the owner may take.
const char* commandOf(guint keyval, GdkModifierType state) {
  const auto modifiers = GdkModifierType(state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK));
  if (modifiers != 0) return nullptr;
  switch (keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return "moveUp:";
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return "moveDown:";
    case GDK_KEY_Escape: return "cancelOperation:";
    default: return nullptr;
  }
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setStringValue(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  refreshWidget();
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  refreshWidget();
}

void TextField::setAlignment(Alignment alignment) {
  alignment_ = alignment;
  refreshWidget();
}

void TextField::setEditable(bool editable) {
  editable_ = editable;
  refreshWidget();
}

void TextField::textDidChange(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  if (onChange) onChange(text_);
}

bool TextField::doCommand(std::string_view selector) {
  if (onCommand && onCommand(selector)) return true;
  if (selector == "insertNewline:" && onAction) {
    onAction();
    return true;
  }
  // A search field's Escape empties it, as the user's edit.
  if (selector == "cancelOperation:" && dynamic_cast<SearchField*>(this) != nullptr && !text_.empty()) {
    textDidChange("");
    if (widget() != nullptr) {
      withHandlersBlocked([this] { gtk_editable_set_text(GTK_EDITABLE(widget()), ""); });
    }
    return true;
  }
  return false;
}

void TextField::selectAll() {
  if (widget() == nullptr) {
    selectAllPending_ = true;
    return;
  }
  gtk_editable_select_region(GTK_EDITABLE(widget()), 0, -1);
}

GtkWidget* TextField::makeEditable() { return gtk_entry_new(); }

GtkWidget* TextField::makeWidget() {
  GtkWidget* field = makeEditable();
  gtk_editable_set_width_chars(GTK_EDITABLE(field), 1);
  connect(field, "changed", G_CALLBACK(+[](GtkEditable* editable, gpointer data) {
            of<TextField>(data)->textDidChange(gtk_editable_get_text(editable));
          }));
  connect(field, "activate", G_CALLBACK(+[](GtkWidget*, gpointer data) { of<TextField>(data)->doCommand("insertNewline:"); }));
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_widget_add_controller(field, keys);
  connect(keys, "key-pressed",
          G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data) -> gboolean {
            const std::string_view command = commandOf(keyval, state) ? commandOf(keyval, state) : "";
            if (command.empty()) return FALSE;
            auto* self = of<TextField>(data);
            if (self->doCommand(command)) return TRUE;
            // A field of one line has nowhere up or down to go but its
            // ends, and the desktop's own arrow-key focus moves stay out.
            if (command == "cancelOperation:") return FALSE;
            gtk_editable_set_position(GTK_EDITABLE(self->widget()), command == "moveUp:" ? 0 : -1);
            return TRUE;
          }));
  GtkEditable* delegate = gtk_editable_get_delegate(GTK_EDITABLE(field));
  if (delegate != nullptr && GTK_IS_TEXT(delegate)) {
    connect(delegate, "preedit-changed", G_CALLBACK(+[](GtkText*, const char* preedit, gpointer data) {
              of<TextField>(data)->markedText_ = preedit != nullptr && *preedit != '\0';
            }));
  }
  return field;
}

void TextField::syncWidget() {
  GtkEditable* editable = GTK_EDITABLE(widget());
  if (text_ != gtk_editable_get_text(editable)) gtk_editable_set_text(editable, text_.c_str());
  g_object_set(widget(), "placeholder-text", placeholder_.c_str(), nullptr);
  gtk_editable_set_alignment(editable, xalign(alignment_));
  gtk_editable_set_editable(editable, editable_);
  if (selectAllPending_) {
    selectAllPending_ = false;
    gtk_editable_select_region(editable, 0, -1);
  }
}

Size TextField::naturalSize(Size proposal) const {
  return {std::isfinite(proposal.width) ? proposal.width : kDefaultWidth, kHeight};
}

GtkWidget* SearchField::makeEditable() { return gtk_search_entry_new(); }

GtkWidget* SecureTextField::makeEditable() {
  GtkWidget* field = gtk_password_entry_new();
  gtk_password_entry_set_show_peek_icon(GTK_PASSWORD_ENTRY(field), FALSE);
  return field;
}

}  // namespace orvane::platform
