/*
 * Applies an icon choice in two ways: this process's windows get the picture directly, and
 * everything outside it is told by a session-bus signal. Posting emits the signal at once and
 * again when the helper reports ready, so receivers may see the same choice twice. Questions about
 * a bundle are answered only for the tree the running executable belongs to.
 */
#include "OrvaneApp/app/AppIconSessionDesktop.h"

#include <gtk/gtk.h>

#include <system_error>
#include <variant>

#include "platform/appkit/Application.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

// Goes up two levels: /opt/orvane/bin/orvane gives /opt/orvane. The result is empty when the
// executable's path is unknown.
std::filesystem::path AppIconSessionDesktop::mainBundle() {
  const std::string exe = platform::Bundle::main().executablePath();
  if (exe.empty()) return {};
  return std::filesystem::path(exe).parent_path().parent_path();
}

namespace {

bool isRunningTree(const std::filesystem::path& bundle) {
  std::error_code error;
  if (bundle.empty() || !std::filesystem::is_regular_file(bundle / "bin" / "orvane", error)) return false;
  // Compares the folders themselves rather than their spelling, so a symbolic link to the tree
  // matches; a file system error counts as no match.
  return std::filesystem::equivalent(bundle, AppIconSessionDesktop::mainBundle(), error);
}

}  // namespace

std::optional<std::string> AppIconSessionDesktop::bundleIdentifier(const std::filesystem::path& bundle) {
  // Only the running tree's dictionary is read; another tree is not asked.
  if (!isRunningTree(bundle)) return std::nullopt;
  const platform::DefaultsDictionary info = platform::Bundle::main().infoDictionary();
  auto it = info.find("CFBundleIdentifier");
  if (it != info.end()) {
    if (const auto* text = std::get_if<std::string>(&it->second.value)) return *text;
  }
  // Reached when the dictionary has no identifier or holds one that is not a string.
  return std::string(platform::Application::kIdentifier);
}

bool AppIconSessionDesktop::carriesCustomIcon(const std::filesystem::path& bundle) { return isRunningTree(bundle); }

bool AppIconSessionDesktop::setCustomIcon(const AppIconImage& image, const std::filesystem::path&) {
  return windows_.show(image);
}

bool AppIconSessionDesktop::removeCustomIcon(const std::filesystem::path&) {
  windows_.reset();
  return true;
}

void AppIconSessionDesktop::post(const std::string& name, const std::string& object) {
  GtkApplication* application = platform::Application::shared().gtkApplication();
  GDBusConnection* bus = application ? g_application_get_dbus_connection(G_APPLICATION(application)) : nullptr;
  if (bus == nullptr) return;
  emit(bus, name, object);
  // A helper started now reads the stored choice itself, and is told this
  // one too once it listens, whichever the disk holds by then.
  helper_.ensureRunning(bus, [this, name, object] {
    // Looked up again because `bus` is a borrowed pointer and this may run after post() has
    // returned; the name and object are captured as copies for the same reason.
    GtkApplication* app = platform::Application::shared().gtkApplication();
    if (GDBusConnection* now = app ? g_application_get_dbus_connection(G_APPLICATION(app)) : nullptr)
      emit(now, name, object);
  });
}

void AppIconSessionDesktop::emit(GDBusConnection* bus, const std::string& name, const std::string& object) {
  GError* error = nullptr;
  if (!g_dbus_connection_emit_signal(bus, nullptr, kObjectPath, kInterface, kSignal,
                                     g_variant_new("(sv)", name.c_str(), g_variant_new_string(object.c_str())),
                                     &error)) {
    // A signal that cannot be sent is dropped; the caller is not told.
    g_clear_error(&error);
    return;
  }
  // Sent now, not when the connection next gets to it.
  g_dbus_connection_flush(bus, nullptr, nullptr, nullptr);
}

}  // namespace orvane
