/*
 * Runs a chooser for opening or saving files and hands the chosen paths to a completion. A run
 * function turns first to the installed presenter, then answers none through the main queue when
 * there is no display, and only then builds a GTK chooser. The chooser gets its filter and folder
 * before showChooser ties it to a shared pending state and shows it. Either the chooser's response
 * or the dismissing action ends that state: the first to come takes the answer out, and the other
 * finds nothing left to do.
 */
#include "platform/appkit/FilePanel.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

namespace {

// Built on first use with both functions empty, which leaves the panels to the desktop until a
// presenter is installed.
FilePanelPresenter& presenter() {
  static FilePanelPresenter installed;
  return installed;
}

// Null when the window has no widget or the widget is not inside a GtkWindow; the chooser then
// opens without a parent.
GtkWindow* gtkWindowOf(Window* window) {
  if (window == nullptr || window->backend() == nullptr || window->backend()->widget() == nullptr) return nullptr;
  GtkRoot* root = gtk_widget_get_root(window->backend()->widget());
  return root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

void addFilter(GtkFileChooser* chooser, const std::vector<std::string>& extensions) {
  // A GtkFileFilter without rules matches no file, so an empty list must add no filter at all.
  if (extensions.empty()) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string name;
  for (const std::string& extension : extensions) {
    gtk_file_filter_add_suffix(filter, extension.c_str());
    // The filter's label lists the suffixes with their dots: {"png", "jpg"} gives ".png, .jpg".
    name += (name.empty() ? "." : ", .") + extension;
  }
  gtk_file_filter_set_name(filter, name.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  // The chooser holds its own reference; this drops the one from gtk_file_filter_new.
  g_object_unref(filter);
}

// Without a folder of the caller's, the home folder: GTK's own choice is
// the process's working directory, wherever Orvane was started from.
void setFolder(GtkFileChooser* chooser, const std::optional<std::filesystem::path>& directory) {
  GFile* folder = g_file_new_for_path(directory ? directory->c_str() : g_get_home_dir());
  gtk_file_chooser_set_current_folder(chooser, folder, nullptr);
  g_object_unref(folder);
}

std::optional<std::filesystem::path> pathOf(GFile* file) {
  if (file == nullptr) return std::nullopt;
  char* path = g_file_get_path(file);
  // A GFile can name a place without a local path, such as a remote one; that counts as nothing
  // chosen.
  if (path == nullptr) return std::nullopt;
  std::filesystem::path chosen(path);
  g_free(path);
  return chosen;
}

// The caller owns the returned reference, which PendingChooser::finish releases at the end. An
// empty prompt becomes null, which keeps GTK's own button label.
GtkFileChooserNative* makeChooser(Window* parent, const std::string& title, GtkFileChooserAction action,
                                  const std::string& prompt) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), gtkWindowOf(parent), action,
                                                               prompt.empty() ? nullptr : prompt.c_str(), nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  return chooser;
}

// Calls `answer` with the chooser once it responds, or with none accepted
// when the returned action dismisses it first, then lets it go.
template <typename Answer>
struct PendingChooser {
  GtkFileChooserNative* chooser = nullptr;
  // Holds a value until finish takes it, so it also tells whether the chooser still waits for its
  // answer.
  std::optional<Answer> answer;
  gulong handler = 0;

  // By value: the answer may drop every other hold on the state.
  static void finish(std::shared_ptr<PendingChooser> pending, bool accepted) {
    if (!pending->answer) return;
    // Taken out before it runs: an answer that calls the dismissing action then meets an empty
    // optional and cannot run twice.
    Answer done = std::move(*pending->answer);
    pending->answer.reset();
    // Disconnecting also frees the handler's Held, which breaks the cycle of chooser, handler and
    // state.
    g_signal_handler_disconnect(pending->chooser, pending->handler);
    done(GTK_FILE_CHOOSER(pending->chooser), accepted);
    // Only after the answer has run, because it reads the chosen files from the chooser.
    g_object_unref(pending->chooser);
  }
};

template <typename Answer>
std::function<void()> showChooser(GtkFileChooserNative* chooser, Answer answer) {
  using Pending = PendingChooser<Answer>;
  using Held = std::shared_ptr<Pending>;
  auto pending = std::make_shared<Pending>();
  pending->chooser = chooser;
  pending->answer.emplace(std::move(answer));
  // The handler's own Held keeps the state alive when the caller drops the returned action, as
  // runOpenPanel does.
  pending->handler = g_signal_connect_data(
      chooser, "response", G_CALLBACK(+[](GtkNativeDialog*, int response, gpointer data) {
        Pending::finish(*static_cast<Held*>(data), response == GTK_RESPONSE_ACCEPT);
      }),
      new Held(pending), +[](gpointer data, GClosure*) { delete static_cast<Held*>(data); }, GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  return [pending] {
    if (!pending->answer) return;
    // Hiding a native dialog emits no response, so finish has to be called by hand to deliver the
    // answer.
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(pending->chooser));
    Pending::finish(pending, false);
  };
}

}  // namespace

void filePanelSetPresenter(FilePanelPresenter installed) { presenter() = std::move(installed); }

// With {"png", "jpg"}, "a.jpg" is kept, "a" becomes "a.png" and "a.txt" becomes "a.txt.png": a
// foreign extension is extended, not replaced.
std::filesystem::path savePanelNameWithExtension(std::filesystem::path chosen, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return chosen;
  const std::string extension = chosen.extension().string();
  for (const std::string& allowed : extensions) {
    if (extension == "." + allowed) return chosen;
  }
  // The desktop asked about replacing the name as typed, not this one: an
  // existing file of the longer name keeps the name as typed.
  std::filesystem::path extended = chosen;
  // Appends to the last name itself; /= would start a new path component.
  extended += "." + extensions.front();
  std::error_code error;
  // With an error code exists does not throw, and a failed check counts as no such file, giving
  // the longer name.
  return std::filesystem::exists(extended, error) ? chosen : extended;
}

void runOpenPanel(Window* parent, OpenPanelOptions options, OpenPanelCompletion completion) {
  // The two halves of the presenter are tested separately, so one that sets only save leaves open
  // panels to the desktop.
  if (presenter().open) {
    presenter().open(options, std::move(completion));
    return;
  }
  if (!Application::hasDisplay()) {
    // Queued rather than called here, so that the completion runs later, as it does with a real
    // chooser.
    DispatchQueue::main().async([completion = std::move(completion)] { completion(std::nullopt); });
    return;
  }
  // A GTK chooser picks either files or folders; when the options allow both, files win.
  const GtkFileChooserAction action =
      options.choosesDirectories && !options.choosesFiles ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser = makeChooser(parent, options.title.empty() ? options.message : options.title, action,
                                              options.prompt);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(files, options.allowsMultipleSelection);
  addFilter(files, options.allowedExtensions);
  setFolder(files, options.directory);
  showChooser(chooser, [completion = std::move(completion)](GtkFileChooser* dialog, bool accepted) {
    if (!accepted) {
      completion(std::nullopt);
      return;
    }
    std::vector<std::filesystem::path> chosen;
    GListModel* list = gtk_file_chooser_get_files(dialog);
    for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
      auto* file = static_cast<GFile*>(g_list_model_get_item(list, i));
      // Files without a local path are left out, so the result can be shorter than the selection.
      if (auto path = pathOf(file)) chosen.push_back(std::move(*path));
      g_object_unref(file);
    }
    g_object_unref(list);
    // Accepted, but with no local path among the files: answered like a cancel, so that the
    // chooser's completion gets no empty list.
    if (chosen.empty()) {
      completion(std::nullopt);
    } else {
      completion(chosen);
    }
  });
}

std::function<void()> runSavePanel(Window* parent, SavePanelOptions options, SavePanelCompletion completion) {
  if (presenter().save) {
    presenter().save(options, std::move(completion));
    // A callable that does nothing, so the caller may invoke it without testing for an empty
    // function.
    return [] {};
  }
  if (!Application::hasDisplay()) {
    DispatchQueue::main().async([completion = std::move(completion)] { completion(std::nullopt); });
    return [] {};
  }
  GtkFileChooserNative* chooser = makeChooser(parent, options.title.empty() ? options.message : options.title,
                                              GTK_FILE_CHOOSER_ACTION_SAVE, options.prompt);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  if (!options.nameFieldStringValue.empty()) gtk_file_chooser_set_current_name(files, options.nameFieldStringValue.c_str());
  addFilter(files, options.allowedExtensions);
  setFolder(files, options.directory);
  // The extensions are copied into the answer because options is gone by the time the chooser
  // responds.
  return showChooser(chooser, [completion = std::move(completion), extensions = options.allowedExtensions](
                           GtkFileChooser* dialog, bool accepted) {
    // A cancel leaves the file null, which pathOf turns into none.
    GFile* file = accepted ? gtk_file_chooser_get_file(dialog) : nullptr;
    std::optional<std::filesystem::path> chosen = pathOf(file);
    if (file != nullptr) g_object_unref(file);
    if (chosen) chosen = savePanelNameWithExtension(std::move(*chosen), extensions);
    completion(chosen);
  });
}

}  // namespace orvane::platform
