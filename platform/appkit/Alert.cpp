#include "platform/appkit/Alert.h"

#include <adwaita.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowBackend.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

namespace {

size_t g_shown = 0;
size_t g_awaitingKeyboard = 0;
size_t g_holdingKeyboard = 0;
// An alert that had the keyboard closed: its window takes the keyboard
// back, as the desktop would give it.
bool g_returningKeyboard = false;

std::vector<std::weak_ptr<std::function<void()>>>& endedObservers() {
  static std::vector<std::weak_ptr<std::function<void()>>> observers;
  return observers;
}

// The dialogs of the alerts waiting in runModal, the first shown first.
std::vector<GWeakRef*>& waitingModals() {
  static std::vector<GWeakRef*> waiting;
  return waiting;
}

// After the alert's own work is done: an observer may show another one.
void announceEnded() {
  DispatchQueue::main().async([] {
    auto& observers = endedObservers();
    std::erase_if(observers, [](const auto& observer) { return observer.expired(); });
    // A copy: an observer may add or drop observers.
    const auto live = observers;
    for (const auto& observer : live) {
      if (auto run = observer.lock()) (*run)();
    }
  });
}

GtkWindow* gtkParent(Window* parent) {
  if (parent == nullptr) parent = Window::keyWindow();
  if (parent == nullptr || parent->backend() == nullptr) return nullptr;
  GtkWidget* widget = parent->backend()->widget();
  GtkRoot* root = widget != nullptr ? gtk_widget_get_root(widget) : nullptr;
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

std::string responseID(size_t index) { return std::to_string(index); }

// The dialog's response buttons carry their title as their accessible label
// and are labelled by their mnemonic label as well: a screen reader would
// read each title twice.
void nameButtonsOnce(GtkWidget* widget) {
  if (GTK_IS_BUTTON(widget)) gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    nameButtonsOnce(child);
  }
}

// The dialog lays its buttons out twice, in a row and in a column, and
// shows whichever fits: a screen reader would meet every button twice, and
// the holder of both named after its class.
void presentShownButtonsOnly(AdwSqueezer* squeezer) {
  GtkWidget* shown = adw_squeezer_get_visible_child(squeezer);
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(squeezer)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(child), GTK_ACCESSIBLE_STATE_HIDDEN, gboolean(child != shown), -1);
  }
}

void presentButtonsOnce(GtkWidget* widget) {
  if (ADW_IS_SQUEEZER(widget)) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, "Responses", -1);
    presentShownButtonsOnly(ADW_SQUEEZER(widget));
    g_signal_connect(widget, "notify::visible-child", G_CALLBACK(+[](AdwSqueezer* squeezer, GParamSpec*, gpointer) {
                       presentShownButtonsOnly(squeezer);
                     }),
                     nullptr);
    return;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    presentButtonsOnce(child);
  }
}

// The keys that would press a focused button or close the dialog.
gboolean swallowAnswerKeys(GtkEventControllerKey*, guint key, guint, GdkModifierType, gpointer) {
  switch (key) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
    case GDK_KEY_Escape:
      return TRUE;
    default:
      return FALSE;
  }
}

// One shown dialog and what it reports back; lives until the dialog is
// answered.
struct ShownAlert {
  Alert* alert = nullptr;  // null once the caller no longer waits
  AdwMessageDialog* dialog = nullptr;
  GtkWidget* checkbox = nullptr;
  GtkWidget* field = nullptr;
  GtkWidget* bar = nullptr;
  std::function<void(size_t, const Alert&)> done;
  Alert copy;  // what a sheet's completion reads
  GMainLoop* loop = nullptr;
  size_t answer = 0;
  bool awaitingKeyboard = false;
  bool holdingKeyboard = false;
  std::shared_ptr<void> sheet;  // the window it shows over has a sheet
  GWeakRef over;  // the window the dialog stands over
};

// Not every desktop hands the keyboard back to the window under a question
// once it goes: without that, keys typed after the answer reach nothing.
void returnKeyboard(GtkWidget* dialog, gpointer data) {
  auto* gone = static_cast<ShownAlert*>(data);
  if (!gtk_window_is_active(GTK_WINDOW(dialog))) return;
  // Another question waits for the keyboard or has it.
  if (g_holdingKeyboard > size_t(gone->holdingKeyboard) || g_awaitingKeyboard > size_t(gone->awaitingKeyboard))
    return;
  auto* over = static_cast<GtkWindow*>(g_weak_ref_get(&gone->over));
  if (over == nullptr) return;
  if (gtk_widget_get_visible(GTK_WIDGET(over))) gtk_window_present(over);
  g_object_unref(over);
}

// The dialog took or gave up the keyboard: the application's activity
// counts it as one of its windows.
void activityChanged(GObject* object, GParamSpec*, gpointer data) {
  auto* shown = static_cast<ShownAlert*>(data);
  const bool active = gtk_window_is_active(GTK_WINDOW(object));
  if (active && shown->awaitingKeyboard) {
    shown->awaitingKeyboard = false;
    --g_awaitingKeyboard;
  }
  if (active != shown->holdingKeyboard) {
    shown->holdingKeyboard = active;
    active ? ++g_holdingKeyboard : --g_holdingKeyboard;
  }
  Application::shared().windowActivityChanged();
}

// The answer of Escape, of the close button and of no display.
size_t declining(const Alert& alert) {
  if (alert.buttons.empty()) return 0;
  return alert.escapeButton && *alert.escapeButton < alert.buttons.size() ? *alert.escapeButton
                                                                          : alert.buttons.size() - 1;
}

// The answer of an alert that ends without a button: as Escape, or none
// at all when no key answers it.
size_t unanswered(const Alert& alert) { return alert.keyEquivalents ? declining(alert) : alert.buttons.size(); }

void readAccessories(ShownAlert& shown, Alert& into) {
  if (shown.checkbox != nullptr) into.checkboxChecked = gtk_check_button_get_active(GTK_CHECK_BUTTON(shown.checkbox));
  if (shown.field != nullptr) into.fieldText = gtk_editable_get_text(GTK_EDITABLE(shown.field));
}

void responded(AdwMessageDialog*, const char* response, gpointer data) {
  auto* shown = static_cast<ShownAlert*>(data);
  const size_t last = declining(shown->copy);
  // Without key equivalents only a button answers; anything else is none.
  const size_t none = shown->copy.keyEquivalents ? last : shown->copy.buttons.size();
  size_t answer = none;
  try {
    answer = std::stoul(response);
  } catch (...) {
  }
  shown->answer = answer < shown->copy.buttons.size() ? answer : none;
  readAccessories(*shown, shown->copy);
  if (shown->alert != nullptr) {
    shown->alert->checkboxChecked = shown->copy.checkboxChecked;
    shown->alert->fieldText = shown->copy.fieldText;
  }
  if (shown->loop != nullptr) g_main_loop_quit(shown->loop);
  shown->loop = nullptr;
  if (shown->done) {
    auto done = std::move(shown->done);
    done(shown->answer, shown->copy);
  }
}

ShownAlert* show(Alert& alert, Window* parent) {
  auto* shown = new ShownAlert;
  shown->alert = &alert;
  shown->copy = alert;
  if (shown->copy.buttons.empty()) shown->copy.buttons = {"OK"};
  auto* dialog = ADW_MESSAGE_DIALOG(
      adw_message_dialog_new(gtkParent(parent), alert.messageText.c_str(), alert.informativeText.c_str()));
  shown->dialog = dialog;
  if (!alert.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), alert.title.c_str());
  if (parent != nullptr) shown->sheet = parent->attachSheet();
  g_weak_ref_init(&shown->over, gtk_window_get_transient_for(GTK_WINDOW(dialog)));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  const auto& buttons = shown->copy.buttons;
  // The desktop puts the affirmative answer last, at the right.
  for (size_t i = buttons.size(); i-- > 0;) {
    adw_message_dialog_add_response(dialog, responseID(i).c_str(), buttons[i].c_str());
  }
  nameButtonsOnce(GTK_WIDGET(dialog));
  presentButtonsOnce(GTK_WIDGET(dialog));
  if (alert.keyEquivalents) {
    adw_message_dialog_set_default_response(dialog, responseID(0).c_str());
    adw_message_dialog_set_close_response(dialog, responseID(declining(shown->copy)).c_str());
  } else {
    adw_message_dialog_set_default_response(dialog, nullptr);
    adw_message_dialog_set_close_response(dialog, "none");
    // A focused button would take Return or Space, and the dialog Escape:
    // keys typed on towards another window must not answer or close it.
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(swallowAnswerKeys), nullptr);
    gtk_widget_add_controller(GTK_WIDGET(dialog), keys);
  }
  if (buttons.size() > 1) {
    const bool destructive = alert.destructiveButton == 0 || alert.style == Alert::Style::critical;
    adw_message_dialog_set_response_appearance(
        dialog, responseID(0).c_str(), destructive ? ADW_RESPONSE_DESTRUCTIVE : ADW_RESPONSE_SUGGESTED);
  }
  if (alert.destructiveButton && *alert.destructiveButton != 0 && *alert.destructiveButton < buttons.size()) {
    adw_message_dialog_set_response_appearance(dialog, responseID(*alert.destructiveButton).c_str(),
                                               ADW_RESPONSE_DESTRUCTIVE);
  }
  if (alert.checkboxTitle || alert.fieldText || alert.preview || alert.progressName) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    if (alert.progressName) {
      shown->bar = gtk_progress_bar_new();
      gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(shown->bar), TRUE);
      gtk_progress_bar_set_text(GTK_PROGRESS_BAR(shown->bar), "");
      gtk_accessible_update_property(GTK_ACCESSIBLE(shown->bar), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     alert.progressName->c_str(), -1);
      gtk_box_append(GTK_BOX(box), shown->bar);
    }
    if (alert.preview) {
      GtkWidget* text = gtk_text_view_new();
      gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
      gtk_text_view_set_monospace(GTK_TEXT_VIEW(text), TRUE);
      gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), alert.preview->c_str(), -1);
      GtkWidget* scroller = gtk_scrolled_window_new();
      gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), text);
      gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
      gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), 240);
      gtk_widget_set_size_request(scroller, 440, -1);
      gtk_box_append(GTK_BOX(box), scroller);
    }
    if (alert.fieldText) {
      shown->field = gtk_entry_new();
      gtk_editable_set_text(GTK_EDITABLE(shown->field), alert.fieldText->c_str());
      if (alert.fieldPlaceholder) gtk_entry_set_placeholder_text(GTK_ENTRY(shown->field), alert.fieldPlaceholder->c_str());
      gtk_entry_set_activates_default(GTK_ENTRY(shown->field), TRUE);
      // A screen reader names the field by the question it answers.
      gtk_accessible_update_property(GTK_ACCESSIBLE(shown->field), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     alert.messageText.c_str(), -1);
      gtk_box_append(GTK_BOX(box), shown->field);
    }
    if (alert.checkboxTitle) {
      shown->checkbox = gtk_check_button_new_with_label(alert.checkboxTitle->c_str());
      gtk_check_button_set_active(GTK_CHECK_BUTTON(shown->checkbox), alert.checkboxChecked);
      gtk_box_append(GTK_BOX(box), shown->checkbox);
    }
    adw_message_dialog_set_extra_child(dialog, box);
  }
  if (GtkWindow* over = gtk_window_get_transient_for(GTK_WINDOW(dialog))) {
    // A question over a window that closes or goes ends with it, declined:
    // whoever waits for it must still learn its end.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    g_signal_connect_object(over, "hide", G_CALLBACK(+[](GtkWidget*, gpointer gone) {
                              gtk_window_destroy(GTK_WINDOW(gone));
                            }),
                            dialog, G_CONNECT_DEFAULT);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(responded), shown);
  g_object_set_data(G_OBJECT(dialog), "orvane-alert", shown);
  // The dialog destroys itself after its response; the record goes with it.
  g_object_weak_ref(
      G_OBJECT(dialog),
      +[](gpointer data, GObject*) {
        --g_shown;
        auto* gone = static_cast<ShownAlert*>(data);
        // Unanswered and not ended by the program: it answers as Escape
        // would, on a later turn, before its end is announced.
        if (gone->done) {
          const size_t answer = unanswered(gone->copy);
          DispatchQueue::main().async([done = std::move(gone->done), copy = gone->copy, answer] { done(answer, copy); });
          gone->done = nullptr;
        }
        announceEnded();
        // Destroyed unanswered (its window went): the wait ends declined.
        if (gone->loop != nullptr && g_main_loop_is_running(gone->loop)) g_main_loop_quit(gone->loop);
        if (gone->awaitingKeyboard) --g_awaitingKeyboard;
        if (gone->holdingKeyboard) {
          --g_holdingKeyboard;
          g_returningKeyboard = true;
        }
        g_weak_ref_clear(&gone->over);
        delete gone;
        Application::shared().windowActivityChanged();
      },
      shown);
  ++g_shown;
  shown->awaitingKeyboard = Application::shared().isActive();
  if (shown->awaitingKeyboard) ++g_awaitingKeyboard;
  g_signal_connect(dialog, "notify::is-active", G_CALLBACK(activityChanged), shown);
  g_signal_connect(dialog, "unmap", G_CALLBACK(returnKeyboard), shown);
  gtk_window_present(GTK_WINDOW(dialog));
  if (shown->field != nullptr) {
    gtk_widget_grab_focus(shown->field);
  } else if (GtkWidget* button = gtk_window_get_default_widget(GTK_WINDOW(dialog))) {
    // Return answers with the default button, as it does with a field; a
    // focused check box would take Return for itself.
    gtk_widget_grab_focus(button);
  }
  return shown;
}

// Shown over `parent`, or the key window when none; answers later.
Alert::Shown beginOver(Alert& alert, Window* parent, std::function<void(size_t, const Alert&)> done) {
  if (!Alert::canShow()) {
    Alert declined = alert;
    done(unanswered(alert), declined);
    announceEnded();
    return {[] {}, [](std::optional<double>, const std::string&) {}};
  }
  ShownAlert* shown = show(alert, parent);
  // Over no window of its own, it holds none up.
  if (parent == nullptr) gtk_window_set_modal(GTK_WINDOW(shown->dialog), FALSE);
  shown->alert = nullptr;
  shown->done = std::move(done);
  // The dialog may be gone by the time this runs: a weak reference tells.
  auto dialog = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(dialog.get(), shown->dialog);
  const auto end = [dialog] {
    auto* window = static_cast<GtkWindow*>(g_weak_ref_get(dialog.get()));
    if (window == nullptr) return;
    auto* record = static_cast<ShownAlert*>(g_object_get_data(G_OBJECT(window), "orvane-alert"));
    if (record != nullptr) record->done = nullptr;
    gtk_window_destroy(window);
    g_object_unref(window);
  };
  const auto progress = [dialog](std::optional<double> fraction, const std::string& words) {
    auto* window = static_cast<GtkWindow*>(g_weak_ref_get(dialog.get()));
    if (window == nullptr) return;
    auto* record = static_cast<ShownAlert*>(g_object_get_data(G_OBJECT(window), "orvane-alert"));
    if (record != nullptr && record->bar != nullptr) {
      GtkProgressBar* bar = GTK_PROGRESS_BAR(record->bar);
      if (fraction) {
        gtk_progress_bar_set_fraction(bar, std::clamp(*fraction, 0.0, 1.0));
      } else {
        gtk_progress_bar_pulse(bar);
      }
      gtk_progress_bar_set_text(bar, words.c_str());
    }
    g_object_unref(window);
  };
  return {end, progress};
}

}  // namespace

bool Alert::canShow() { return Application::hasDisplay(); }
size_t Alert::shownCount() { return g_shown; }
bool Alert::holdsKeyboard() {
  if (Window::keyWindow() != nullptr) g_returningKeyboard = false;
  return g_awaitingKeyboard > 0 || g_holdingKeyboard > 0 || g_returningKeyboard;
}

std::shared_ptr<void> Alert::observeEnded(std::function<void()> observer) {
  auto token = std::make_shared<std::function<void()>>(std::move(observer));
  endedObservers().push_back(token);
  return token;
}

size_t Alert::runModal(Window* parent) {
  // Also the answer when the dialog goes with its window: that answer
  // comes on a later turn, after this has returned.
  const size_t none = unanswered(*this);
  if (!canShow()) {
    announceEnded();
    return none;
  }
  ShownAlert* shown = show(*this, parent);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  shown->loop = loop;
  // Held so the answer can be read after the dialog has gone.
  auto answer = std::make_shared<size_t>(none);
  shown->done = [answer](size_t button, const Alert&) { *answer = button; };
  GWeakRef dialog;
  g_weak_ref_init(&dialog, shown->dialog);
  // One shown while this waits ends its own wait first.
  waitingModals().push_back(&dialog);
  g_main_loop_run(loop);
  waitingModals().pop_back();
  g_weak_ref_clear(&dialog);
  g_main_loop_unref(loop);
  return *answer;
}

size_t Alert::modalLevel() { return waitingModals().size(); }

void Alert::endModal(size_t level) {
  const std::vector<GWeakRef*>& waiting = waitingModals();
  if (level >= waiting.size()) return;
  auto* dialog = static_cast<GtkWindow*>(g_weak_ref_get(waiting[level]));
  if (dialog == nullptr) return;
  gtk_window_destroy(dialog);
  g_object_unref(dialog);
}

std::function<void()> Alert::beginSheet(Window& parent, std::function<void(size_t, const Alert&)> done) {
  return beginOver(*this, &parent, std::move(done)).end;
}

std::function<void()> Alert::begin(std::function<void(size_t, const Alert&)> done) {
  return beginOver(*this, nullptr, std::move(done)).end;
}

Alert::Shown Alert::beginShowing(std::function<void(size_t, const Alert&)> done) {
  return beginOver(*this, nullptr, std::move(done));
}

}  // namespace orvane::platform
