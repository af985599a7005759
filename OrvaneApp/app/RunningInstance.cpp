/*
 * Sends a command line over the session bus to the instance already running and turns its reply
 * into an exit status.
 */
#include "OrvaneApp/app/RunningInstance.h"

#include <gio/gio.h>

#include <cstdio>

#include "platform/appleevents/WindowRequestBus.h"

namespace orvane {

int RunningInstance::forward(platform::Application& application, const std::vector<std::string>& arguments) {
  GtkApplication* gtk = application.gtkApplication();
  GDBusConnection* bus = gtk != nullptr ? g_application_get_dbus_connection(G_APPLICATION(gtk)) : nullptr;
  if (bus == nullptr) {
    std::fputs("Orvane: already running, but the session bus that reaches it is gone.\n", stderr);
    return 1;
  }
  const auto refusal = platform::WindowRequestBus::send(bus, platform::Application::kIdentifier,
                                                        {.tab = false, .arguments = arguments});
  // An empty optional is the success case; a value holds the text of the refusal, which is printed
  // before returning 1.
  if (!refusal) return 0;
  std::fprintf(stderr, "Orvane: %s\n", refusal->c_str());
  return 1;
}

}  // namespace orvane
