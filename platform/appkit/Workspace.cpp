/*
 * Passes files, URLs and the alert sound to the desktop through GIO and GDK. Opening a URL and
 * naming its application are synchronous and finish before they return. Showing items and
 * previewing a file both pack their arguments into a GVariant and go through callDesktopService,
 * which connects to the session bus, makes the call and reports success from a later callback. No
 * state is kept between calls: each request carries its own heap record until its answer or
 * failure arrives.
 */
#include "platform/appkit/Workspace.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

namespace orvane::platform {

namespace {

// The application registered for the URL's scheme, or for the content
// type of the file a file URL names.
GAppInfo* handlerFor(const std::string& url) {
  // A string without a scheme, such as "notes.txt", gives null here and so has no handler.
  char* scheme = g_uri_parse_scheme(url.c_str());
  if (scheme == nullptr) return nullptr;
  GAppInfo* info = nullptr;
  if (g_ascii_strcasecmp(scheme, "file") == 0) {
    GFile* file = g_file_new_for_uri(url.c_str());
    // This query blocks, and it fails for a file that does not exist, which leaves the result
    // null.
    GFileInfo* fileInfo =
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (fileInfo != nullptr) {
      // The type string belongs to fileInfo, so the lookup comes before the unref.
      if (const char* type = g_file_info_get_content_type(fileInfo)) info = g_app_info_get_default_for_type(type, FALSE);
      g_object_unref(fileInfo);
    }
    g_object_unref(file);
  } else {
    info = g_app_info_get_default_for_uri_scheme(scheme);
  }
  g_free(scheme);
  // The caller owns this reference and must unref it.
  return info;
}

// One method of a desktop service on the session bus, called without
// waiting; `done` hears on the main context whether it answered.
struct DesktopMethod {
  // These pointers are kept, not copied, until the bus connection arrives, so they must outlive
  // the request; string literals do.
  const char* name;
  const char* path;
  const char* interface;
  const char* method;
};

void callDesktopService(DesktopMethod target, GVariant* parameters, std::function<void(bool)> done) {
  struct Call {
    DesktopMethod target;
    GVariant* parameters;
    std::function<void(bool)> done;
  };
  // Sinking the floating reference keeps the parameters alive across the wait for the bus. The
  // callbacks own the record from here, and exactly one path deletes it.
  auto* call = new Call{target, g_variant_ref_sink(parameters), std::move(done)};
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<Call*>(data);
        GDBusConnection* bus = g_bus_get_finish(result, nullptr);
        if (bus == nullptr) {
          g_variant_unref(call->parameters);
          if (call->done) call->done(false);
          delete call;
          return;
        }
        // A service that is slow to start still gets time to answer; the
        // caller never waits for it.
        g_dbus_connection_call(
            bus, call->target.name, call->target.path, call->target.interface, call->target.method,
            call->parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 25000, nullptr,
            +[](GObject* source, GAsyncResult* answer, gpointer data) {
              // Frees the record once `done` has returned.
              std::unique_ptr<Call> call(static_cast<Call*>(data));
              GError* error = nullptr;
              GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), answer, &error);
              if (reply != nullptr) g_variant_unref(reply);
              if (error != nullptr) g_error_free(error);
              // An error reply or no answer within 25000 ms counts as false, like a missing
              // service. The reply is already released, so it is only compared with null.
              if (call->done) call->done(reply != nullptr);
            },
            call);
        // The pending call holds its own references to the message and the connection, so both can
        // be dropped here. Its callback runs from a later main loop turn, so the record still
        // exists.
        g_variant_unref(call->parameters);
        g_object_unref(bus);
      },
      call);
}

}  // namespace

bool Workspace::openURL(const std::string& url) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return opened;
}

std::optional<std::string> Workspace::applicationForURL(const std::string& url) {
  GAppInfo* info = handlerFor(url);
  if (info == nullptr) return std::nullopt;
  std::optional<std::string> name;
  // Copies the name, which belongs to info, before info is released.
  if (const char* display = g_app_info_get_display_name(info)) name = display;
  g_object_unref(info);
  return name;
}

void Workspace::showInFileManager(const std::vector<std::string>& fileURLs, std::function<void(bool shown)> done) {
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& url : fileURLs) g_variant_builder_add(&uris, "s", url.c_str());
  // "(ass)" reads as an array of strings followed by one string. g_variant_new consumes the
  // builder, so it needs no clearing, and an empty list still makes a valid empty array.
  callDesktopService({"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                      "ShowItems"},
                     g_variant_new("(ass)", &uris, ""), std::move(done));
}

void Workspace::previewFile(const std::string& fileURL, std::function<void(bool shown)> done) {
  // No parent window: the previewer places itself.
  callDesktopService({"org.gnome.NautilusPreviewer", "/org/gnome/NautilusPreviewer", "org.gnome.NautilusPreviewer2",
                      "ShowFile"},
                     g_variant_new("(ssb)", fileURL.c_str(), "", FALSE), std::move(done));
}

void Workspace::beep() {
  // Without a default display there is no sound.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
}

}  // namespace orvane::platform
