// The desktop's side of the output export: the save panel for the
// destination, the default application for plain text (asked of GIO,
// launched with the file as an argument, never through a shell), and the
// alert that reports a failure.
#include <gio/gio.h>

#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/FilePanel.h"

namespace orvane {

std::function<void()> TerminalOutputExportCoordinator::chooseNativeDestination(
    platform::Window* window, const std::string& name, std::function<void(Destination)> completion) {
  platform::SavePanelOptions options;
  options.title = "Save";
  options.nameFieldStringValue = name;
  const std::string extension = std::filesystem::path(name).extension().string();
  if (extension.size() > 1) options.allowedExtensions = {extension.substr(1)};
  return platform::runSavePanel(window, std::move(options),
                                [completion = std::move(completion)](const Destination& chosen) { completion(chosen); });
}

void TerminalOutputExportCoordinator::reportNativeAlert(const std::string& message, platform::Window* window) {
  platform::Alert alert;
  alert.messageText = "Could not export terminal output";
  alert.informativeText = message;
  alert.buttons = {"OK"};
  if (window != nullptr && window->isVisible()) {
    alert.beginSheet(*window, [](size_t, const platform::Alert&) {});
  } else {
    alert.runModal();
  }
}

void TerminalOutputExportCoordinator::openNativeEditor(
    const std::filesystem::path& file, std::function<void(std::optional<std::string>)> completion) {
  GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
  if (!app) {
    completion("No application is available to open plain-text files.");
    return;
  }
  GFile* target = g_file_new_for_path(file.c_str());
  GList files{target, nullptr, nullptr};
  GError* error = nullptr;
  bool launched = g_app_info_launch(app, &files, nullptr, &error);
  std::optional<std::string> failure;
  if (!launched) failure = error && error->message ? error->message : "The editor could not be opened.";
  if (error) g_error_free(error);
  g_object_unref(target);
  g_object_unref(app);
  platform::DispatchQueue::main().async(
      [completion = std::move(completion), failure] { completion(failure); });
}

}  // namespace orvane
