#include "platform/appkit/Alert.h"

#include <adwaita.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowBackend.h"

namespace orvane::platform {

namespace {

size_t g_shown = 0;

GtkWindow* gtkParent(Window* parent) {
  if (parent == nullptr) parent = Window::keyWindow();
  if (parent == nullptr || parent->backend() == nullptr) return nullptr;
  GtkWidget* widget = parent->backend()->widget();
  GtkRoot* root = widget != nullptr ? gtk_widget_get_root(widget) : nullptr;
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

std::string responseID(size_t index) { return std::to_string(index); }

// One shown dialog and what it reports back; lives until the dialog is
// answered.
struct ShownAlert {
  Alert* alert = nullptr;  // null once the caller no longer waits
  AdwMessageDialog* dialog = nullptr;
  GtkWidget* checkbox = nullptr;
  GtkWidget* field = nullptr;
  std::function<void(size_t, const Alert&)> done;
  Alert copy;  // what a sheet's completion reads
  GMainLoop* loop = nullptr;
  size_t answer = 0;
};

void readAccessories(ShownAlert& shown, Alert& into) {
  if (shown.checkbox != nullptr) into.checkboxChecked = gtk_check_button_get_active(GTK_CHECK_BUTTON(shown.checkbox));
  if (shown.field != nullptr) into.fieldText = gtk_editable_get_text(GTK_EDITABLE(shown.field));
}

void responded(AdwMessageDialog*, const char* response, gpointer data) {
  auto* shown = static_cast<ShownAlert*>(data);
  const size_t last = shown->copy.buttons.empty() ? 0 : shown->copy.buttons.size() - 1;
  size_t answer = last;
  try {
    answer = std::stoul(response);
  } catch (...) {
  }
  shown->answer = answer < shown->copy.buttons.size() ? answer : last;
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
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  const auto& buttons = shown->copy.buttons;
  // The desktop puts the affirmative answer last, at the right.
  for (size_t i = buttons.size(); i-- > 0;) {
    adw_message_dialog_add_response(dialog, responseID(i).c_str(), buttons[i].c_str());
  }
  adw_message_dialog_set_default_response(dialog, responseID(0).c_str());
  adw_message_dialog_set_close_response(dialog, responseID(buttons.size() - 1).c_str());
  if (buttons.size() > 1) {
    const bool destructive = alert.destructiveButton == 0 || alert.style == Alert::Style::critical;
    adw_message_dialog_set_response_appearance(
        dialog, responseID(0).c_str(), destructive ? ADW_RESPONSE_DESTRUCTIVE : ADW_RESPONSE_SUGGESTED);
  }
  if (alert.destructiveButton && *alert.destructiveButton != 0 && *alert.destructiveButton < buttons.size()) {
    adw_message_dialog_set_response_appearance(dialog, responseID(*alert.destructiveButton).c_str(),
                                               ADW_RESPONSE_DESTRUCTIVE);
  }
  if (alert.checkboxTitle || alert.fieldText) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    if (alert.fieldText) {
      shown->field = gtk_entry_new();
      gtk_editable_set_text(GTK_EDITABLE(shown->field), alert.fieldText->c_str());
      gtk_entry_set_activates_default(GTK_ENTRY(shown->field), TRUE);
      gtk_box_append(GTK_BOX(box), shown->field);
    }
    if (alert.checkboxTitle) {
      shown->checkbox = gtk_check_button_new_with_label(alert.checkboxTitle->c_str());
      gtk_check_button_set_active(GTK_CHECK_BUTTON(shown->checkbox), alert.checkboxChecked);
      gtk_box_append(GTK_BOX(box), shown->checkbox);
    }
    adw_message_dialog_set_extra_child(dialog, box);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(responded), shown);
  // The dialog destroys itself after its response; the record goes with it.
  g_object_weak_ref(
      G_OBJECT(dialog),
      +[](gpointer data, GObject*) {
        --g_shown;
        auto* gone = static_cast<ShownAlert*>(data);
        // Destroyed unanswered (its window went): the wait ends declined.
        if (gone->loop != nullptr && g_main_loop_is_running(gone->loop)) g_main_loop_quit(gone->loop);
        delete gone;
      },
      shown);
  ++g_shown;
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

}  // namespace

bool Alert::canShow() { return Application::hasDisplay(); }
size_t Alert::shownCount() { return g_shown; }

size_t Alert::runModal(Window* parent) {
  const size_t decline = buttons.empty() ? 0 : buttons.size() - 1;
  if (!canShow()) return decline;
  ShownAlert* shown = show(*this, parent);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  shown->loop = loop;
  // Held so the answer can be read after the dialog has gone.
  auto answer = std::make_shared<size_t>(decline);
  shown->done = [answer](size_t button, const Alert&) { *answer = button; };
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return *answer;
}

void Alert::beginSheet(Window& parent, std::function<void(size_t, const Alert&)> done) {
  if (!canShow()) {
    Alert declined = *this;
    done(buttons.empty() ? 0 : buttons.size() - 1, declined);
    return;
  }
  ShownAlert* shown = show(*this, &parent);
  shown->alert = nullptr;
  shown->done = std::move(done);
}

}  // namespace orvane::platform
