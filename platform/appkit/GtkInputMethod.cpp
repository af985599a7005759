#include "platform/appkit/GtkInputMethod.h"

#include <gtk/gtk.h>

#include <cmath>
#include <string_view>

#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

// UTF-16 units of the first `characters` characters of UTF-8 text.
size_t utf16Units(const char* text, long characters) {
  size_t units = 0;
  for (const char* p = text; *p != 0 && characters > 0; p = g_utf8_next_char(p), --characters) {
    units += g_utf8_get_char(p) >= 0x10000 ? 2 : 1;
  }
  return units;
}

GdkModifierType gdkModifiers(uint32_t flags) {
  unsigned state = 0;
  if ((flags & kModifierShift) != 0) state |= GDK_SHIFT_MASK;
  if ((flags & kModifierControl) != 0) state |= GDK_CONTROL_MASK;
  if ((flags & kModifierOption) != 0) state |= GDK_ALT_MASK;
  if ((flags & kModifierCommand) != 0) state |= GDK_SUPER_MASK;
  if ((flags & kModifierCapsLock) != 0) state |= GDK_LOCK_MASK;
  return GdkModifierType(state);
}

}  // namespace

GtkInputMethod::GtkInputMethod(GtkWidget* widget, Window& window)
    : widget_(widget), window_(window), context_(gtk_im_multicontext_new()) {
  gtk_im_context_set_client_widget(context_, widget_);
  g_signal_connect(context_, "commit", G_CALLBACK(+[](GtkIMContext*, char* text, gpointer self) {
                     static_cast<GtkInputMethod*>(self)->commit(text);
                   }),
                   this);
  g_signal_connect(context_, "preedit-changed", G_CALLBACK(+[](GtkIMContext*, gpointer self) {
                     static_cast<GtkInputMethod*>(self)->preeditChanged();
                   }),
                   this);
  g_signal_connect(context_, "preedit-end", G_CALLBACK(+[](GtkIMContext*, gpointer self) {
                     static_cast<GtkInputMethod*>(self)->preeditEnded();
                   }),
                   this);
}

GtkInputMethod::~GtkInputMethod() {
  g_signal_handlers_disconnect_by_data(context_, this);
  gtk_im_context_set_client_widget(context_, nullptr);
  g_object_unref(context_);
}

TextInputClient* GtkInputMethod::client() const {
  if (discarding_) return nullptr;
  if (interpreting_ != nullptr) return interpreting_;
  return dynamic_cast<TextInputClient*>(window_.firstResponder());
}

void GtkInputMethod::dispatchKey(GdkEvent* event, const std::function<void()>& dispatch) {
  GdkEvent* outer = dispatched_;
  dispatched_ = event;
  dispatch();
  dispatched_ = outer;
}

void GtkInputMethod::keyReleased(GdkEvent* event) {
  // A release can end a composition (Ctrl+Shift+U's): never into a client
  // the keys moved to since it began.
  follow(dynamic_cast<const TextInputClient*>(window_.firstResponder()));
  gtk_im_context_filter_keypress(context_, event);
}

void GtkInputMethod::follow(const TextInputClient* client) {
  if (client == lastClient_) return;
  // A composition begun for another client ends unseen.
  drop();
  lastClient_ = client;
}

void GtkInputMethod::drop() {
  discarding_ = true;
  gtk_im_context_reset(context_);
  discarding_ = false;
}

void GtkInputMethod::focusIn() { gtk_im_context_focus_in(context_); }

void GtkInputMethod::focusOut() { gtk_im_context_focus_out(context_); }

void GtkInputMethod::interpretKeyEvent(const KeyEvent& event, TextInputClient& client) {
  // A key the caller made up or changed (Option taken off) is not the
  // desktop's to compose.
  const bool desktopKey = dispatched_ != nullptr && gdk_event_get_event_type(dispatched_) == GDK_KEY_PRESS &&
                          gdk_key_event_get_keycode(dispatched_) == event.keyCode &&
                          eventModifierFlags(gdk_event_get_modifier_state(dispatched_)) ==
                              (event.modifierFlags & kModifierDeviceIndependent);
  if (!desktopKey) {
    InputMethod::interpretKeyEvent(event, client);
    return;
  }
  follow(&client);
  // The client shows no composition that the method does not hold (one
  // ended while another client had the keys), and the method goes on with
  // none that the client ended (it lost the keys meanwhile).
  if (!preedit().text.empty() && !client.hasMarkedText()) drop();
  const Preedit before = preedit();
  if (before.text.empty() && client.hasMarkedText()) client.unmarkText();
  const unsigned commitsBefore = commits_;
  TextInputClient* outer = interpreting_;
  interpreting_ = &client;
  const bool handled = gtk_im_context_filter_keypress(context_, dispatched_);
  interpreting_ = outer;
  if (handled && heldWithoutEffect(before, commitsBefore)) {
    // GTK's own method keeps a dead key or compose sequence pending through
    // a key that cannot go on with it (Return, Ctrl+C) and drops that key:
    // the sequence ends unseen, and the key goes on as any other.
    drop();
    if (client.hasMarkedText()) client.unmarkText();
    InputMethod::interpretKeyEvent(event, client);
    return;
  }
  if (!handled) {
    InputMethod::interpretKeyEvent(event, client);
    return;
  }
  placeCandidateWindow(client);
}

GtkInputMethod::Preedit GtkInputMethod::preedit() const {
  char* text = nullptr;
  int cursor = 0;
  gtk_im_context_get_preedit_string(context_, &text, nullptr, &cursor);
  Preedit now{text != nullptr ? text : "", cursor};
  g_free(text);
  return now;
}

// Only a method that answers within the key can be seen to have done
// nothing with it; one that answers later (IBus) is left to answer.
bool GtkInputMethod::heldWithoutEffect(const Preedit& before, unsigned commitsBefore) const {
  if (before.text.empty() || commits_ != commitsBefore || preedit() != before) return false;
  const char* id = gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(context_));
  return id != nullptr && std::string_view(id) == "gtk-im-context-simple";
}

std::string GtkInputMethod::charactersFor(const KeyEvent& event, uint32_t modifierFlags) const {
  if (dispatched_ == nullptr || gdk_key_event_get_keycode(dispatched_) != event.keyCode) {
    return InputMethod::charactersFor(event, modifierFlags);
  }
  const GdkModifierType state = gdkModifiers(modifierFlags);
  guint keyval = 0;
  GdkModifierType consumed = GdkModifierType(0);
  if (!gdk_display_translate_key(gtk_widget_get_display(widget_), event.keyCode, state,
                                 int(gdk_key_event_get_layout(dispatched_)), &keyval, nullptr, nullptr, &consumed)) {
    return InputMethod::charactersFor(event, modifierFlags);
  }
  return eventKeyText(keyval, GdkModifierType(state & ~consumed));
}

std::string GtkInputMethod::latinCharactersFor(const KeyEvent& event) const {
  GdkKeymapKey* places = nullptr;
  guint* keyvals = nullptr;
  int count = 0;
  if (!gdk_display_map_keycode(gtk_widget_get_display(widget_), event.keyCode, &places, &keyvals, &count)) return {};
  std::string found;
  int group = -1;
  for (int i = 0; i < count; ++i) {
    const gunichar c = gdk_keyval_to_unicode(keyvals[i]);
    if (places[i].level == 0 && c < 0x80 && g_ascii_isalnum(char(c)) && (group < 0 || places[i].group < group)) {
      group = places[i].group;
      found = std::string(1, char(c));
    }
  }
  g_free(places);
  g_free(keyvals);
  return found;
}

void GtkInputMethod::commit(const char* text) {
  ++commits_;
  if (TextInputClient* target = client()) target->insertText(text);
}

void GtkInputMethod::preeditChanged() {
  TextInputClient* target = client();
  if (target == nullptr) return;
  char* text = nullptr;
  int cursor = 0;
  gtk_im_context_get_preedit_string(context_, &text, nullptr, &cursor);
  if (text != nullptr && *text != 0) {
    target->setMarkedText(text, {utf16Units(text, cursor), 0});
    placeCandidateWindow(*target);
  } else if (target->hasMarkedText()) {
    target->unmarkText();
  }
  g_free(text);
}

void GtkInputMethod::preeditEnded() {
  TextInputClient* target = client();
  if (target != nullptr && target->hasMarkedText()) target->unmarkText();
}

void GtkInputMethod::placeCandidateWindow(TextInputClient& client) {
  const TextRange marked = client.markedRange();
  const Rect screen = client.firstRectForCharacterRange(marked.location != kTextNotFound ? marked : client.selectedRange());
  const Point origin = window_.contentRect().origin;
  const double height = window_.contentRect().size.height;
  // Screen to window coordinates, then to the widget's, y down.
  const GdkRectangle area{int(std::lround(screen.origin.x - origin.x)),
                          int(std::lround(height - (screen.maxY() - origin.y))),
                          std::max(1, int(std::lround(screen.size.width))),
                          std::max(1, int(std::lround(screen.size.height)))};
  gtk_im_context_set_cursor_location(context_, &area);
}

}  // namespace orvane::platform
