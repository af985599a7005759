// The desktop's side of the output export: GTK's native save dialog for
// the destination, and the default application for plain text (asked of
// GIO, launched with the file as an argument, never through a shell).
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "OrvaneApp/TerminalOutputExportCoordinator.h"

namespace orvane {

namespace {

// State shared by the dialog's response handler and the cancel function. A non-null chooser means
// the dialog is still waiting for an answer.
struct PendingChoice {
  GtkFileChooserNative* chooser = nullptr;
  std::function<void(TerminalOutputExportCoordinator::Destination)> completion;

  void finish(TerminalOutputExportCoordinator::Destination destination) {
    if (!completion) return;
    // The completion is taken out before it runs, so it is called at most once, even if it leads
    // back into finish.
    auto done = std::move(completion);
    completion = nullptr;
    done(std::move(destination));
  }
};

// Goes by the suffix alone and is case sensitive; a name with any other ending is treated as plain
// text.
const char* contentType(const std::string& name) {
  if (name.ends_with(".png")) return "image/png";
  if (name.ends_with(".pdf")) return "application/pdf";
  return "text/plain";
}

void chooserResponded(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<std::shared_ptr<PendingChoice>*>(data);
  // The destination stays empty, which reports no choice, on any response but accept and also when
  // the chosen file has no local path.
  TerminalOutputExportCoordinator::Destination destination;
  if (response == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    if (file) {
      if (char* path = g_file_get_path(file)) {
        destination = std::filesystem::path(path);
        g_free(path);
      }
      g_object_unref(file);
    }
  }
  // This reference keeps the choice alive through the completion and the unref below, which can
  // free the holder that data points to.
  std::shared_ptr<PendingChoice> choice = *pending;
  // Cleared before the completion runs, so a cancel call made from inside it returns at once and
  // does not release the dialog a second time.
  choice->chooser = nullptr;
  choice->finish(std::move(destination));
  g_object_unref(dialog);
}

// Deletes only the signal's own shared pointer. The choice itself lives on while the cancel
// function still holds one.
void releasePending(gpointer data, GClosure*) {
  auto* pending = static_cast<std::shared_ptr<PendingChoice>*>(data);
  delete pending;
}

}  // namespace

std::function<void()> TerminalOutputExportCoordinator::chooseNativeDestination(
    platform::Window*, const std::string& name, std::function<void(Destination)> completion) {
  auto pending = std::make_shared<PendingChoice>();
  pending->completion = std::move(completion);
  pending->chooser =
      gtk_file_chooser_native_new("Save", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->chooser);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_add_mime_type(filter, contentType(name));
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_filter(chooser, filter);
  g_object_unref(filter);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  // The handler gets its shared pointer on the heap because GTK carries only a raw pointer;
  // releasePending deletes it when the connection goes away.
  g_signal_connect_data(pending->chooser, "response", G_CALLBACK(chooserResponded),
                        new std::shared_ptr<PendingChoice>(pending), releasePending, GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->chooser));
  // The caller gets a cancel function. Before a response it hides the dialog, reports no
  // destination and drops the chooser; after one it does nothing.
  return [pending] {
    if (!pending->chooser) return;
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->chooser));
    pending->finish(std::nullopt);
    g_object_unref(pending->chooser);
    pending->chooser = nullptr;
  };
}

void TerminalOutputExportCoordinator::openNativeEditor(
    const std::filesystem::path& file, std::function<void(std::optional<std::string>)> completion) {
  GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
  if (!app) {
    // This completion runs before the function returns, whereas the result of a launch arrives
    // later through the main queue. Callers have to cope with both.
    completion("No application is available to open plain-text files.");
    return;
  }
  GFile* target = g_file_new_for_path(file.c_str());
  // A one-element list on the stack is enough, as it is needed only during the launch call.
  GList files{target, nullptr, nullptr};
  GError* error = nullptr;
  bool launched = g_app_info_launch(app, &files, nullptr, &error);
  std::optional<std::string> failure;
  // The message is copied into a string here because the GError that owns it is freed next.
  if (!launched) failure = error && error->message ? error->message : "The editor could not be opened.";
  if (error) g_error_free(error);
  g_object_unref(target);
  g_object_unref(app);
  platform::DispatchQueue::main().async(
      [completion = std::move(completion), failure] { completion(failure); });
}

}  // namespace orvane
