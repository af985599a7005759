/*
 * Sends desktop notifications through a GDBus proxy and turns the server's signals back into
 * calls. The centre owns a State that holds the proxy, the cancellable, the cached capabilities
 * and the tokens waiting for their action. Sending takes two steps: the capabilities are asked
 * for, or taken from the cache, and decide how the body is written, then the Notify call goes out.
 * Callbacks hold raw pointers to the State, so its end cancels the calls and disconnects the
 * signals before the memory goes.
 */
#include "platform/usernotifications/NotificationCenter.h"

#include <gio/gio.h>

#include <algorithm>
#include <map>

namespace orvane::platform {

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kApplicationName = "Orvane";
constexpr const char* kDesktopEntry = "dev.orvane.Orvane";

// Takes ownership of the error and frees it, so a caller must not touch it afterwards. A null
// error gives "no answer".
std::string errorText(GError* error) {
  std::string text = error != nullptr ? error->message : "no answer";
  if (error != nullptr) g_error_free(error);
  return text;
}

// D-Bus strings are UTF-8: a program's bytes that are not become U+FFFD.
std::string validUtf8(const std::string& text) {
  char* valid = g_utf8_make_valid(text.c_str(), -1);
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace

struct NotificationCenter::State {
  GDBusProxy* proxy = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  Events events;
  // The server's capabilities, once it has given them.
  std::optional<std::vector<std::string>> capabilities;
  // Tokens the server gave before the action they belong to.
  std::map<uint32_t, std::string> activationTokens;

  // Cancelling comes first, so that replies still under way end as cancelled and skip their
  // completions. The handlers are disconnected by hand because someone else may still hold a
  // reference to the proxy.
  ~State() {
    g_cancellable_cancel(cancellable);
    if (proxy != nullptr) {
      g_signal_handlers_disconnect_by_data(proxy, this);
      g_object_unref(proxy);
    }
    g_object_unref(cancellable);
  }

  void signal(const char* name, GVariant* parameters) {
    // The body comes from another process, so its type is checked before it is unpacked:
    // g_variant_get requires a format that fits the value. A signal of another name or shape is
    // ignored.
    const std::string_view signal(name);
    if (signal == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const char* token = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &token);
      activationTokens[id] = token;
    } else if (signal == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const char* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      std::optional<std::string> token;
      // A token is used up by the first action with its id. A server that sent none leaves the
      // optional empty.
      if (auto found = activationTokens.find(id); found != activationTokens.end()) {
        token = std::move(found->second);
        activationTokens.erase(found);
      }
      if (events.actionInvoked) events.actionInvoked(id, action, token);
    } else if (signal == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      // A notification closed without an action would otherwise leave its token in the map for
      // good.
      activationTokens.erase(id);
      if (events.closed) events.closed(id, reason);
    }
  }
};

namespace {

bool cancelled(GError* error) { return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// One call to the server whose reply of `type` becomes the completion's
// value. Nothing runs once the centre is gone: its end cancels the call.
template <typename T>
void callServer(NotificationCenter::State& state, const char* method, GVariant* parameters, const GVariantType* type,
                T (*parse)(GVariant*), std::function<void(std::expected<T, std::string>)> done) {
  // Travels through the C callback as a raw pointer. The callback puts it in a unique_ptr at once,
  // so each way out frees it, the cancelled one included.
  struct Pending {
    const GVariantType* type;
    T (*parse)(GVariant*);
    std::function<void(std::expected<T, std::string>)> done;
  };
  g_dbus_proxy_call(
      state.proxy, method, parameters, G_DBUS_CALL_FLAGS_NONE, -1, state.cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> call(static_cast<Pending*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
        // This test must precede the others: after a cancel the State may be gone, and the
        // completion may point into it.
        if (cancelled(error)) {
          g_error_free(error);
          return;
        }
        if (reply == nullptr) {
          call->done(std::unexpected(errorText(error)));
          return;
        }
        if (!g_variant_is_of_type(reply, call->type)) {
          g_variant_unref(reply);
          call->done(std::unexpected(std::string("an unexpected reply")));
          return;
        }
        // The parser copies what it needs into T, since the reply is released before the
        // completion runs.
        T value = call->parse(reply);
        g_variant_unref(reply);
        call->done(std::move(value));
      },
      new Pending{type, parse, std::move(done)});
}

std::vector<std::string> parseCapabilities(GVariant* reply) {
  std::vector<std::string> capabilities;
  GVariantIter* iter = nullptr;
  const char* capability = nullptr;
  g_variant_get(reply, "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &capability)) capabilities.emplace_back(capability);
  g_variant_iter_free(iter);
  return capabilities;
}

uint32_t parseId(GVariant* reply) {
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  return id;
}

}  // namespace

std::expected<std::unique_ptr<NotificationCenter>, std::string> NotificationCenter::connect(Events events) {
  GError* error = nullptr;
  // The server may start later, or be started by the bus on the first
  // call; the proxy follows whoever owns the name.
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_sync(
      G_BUS_TYPE_SESSION,
      GDBusProxyFlags(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES | G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START_AT_CONSTRUCTION),
      nullptr, kName, kPath, kName, nullptr, &error);
  // errorText frees the error as it reads it, so nothing is left to release on this path.
  if (proxy == nullptr) return std::unexpected("Notifications need the session bus: " + errorText(error));
  auto state = std::make_shared<State>();
  state->proxy = proxy;
  state->events = std::move(events);
  // The handlers get the State's heap address, which stays the same when the shared pointer is
  // moved into the centre below.
  g_signal_connect(proxy, "g-signal",
                   G_CALLBACK(+[](GDBusProxy*, const char*, const char* name, GVariant* parameters, gpointer data) {
                     static_cast<State*>(data)->signal(name, parameters);
                   }),
                   state.get());
  // A new server may offer other capabilities.
  g_signal_connect(proxy, "notify::g-name-owner", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     static_cast<State*>(data)->capabilities.reset();
                   }),
                   state.get());
  return std::unique_ptr<NotificationCenter>(new NotificationCenter(std::move(state)));
}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::capabilities(CapabilitiesCompletion done) {
  // With a cached answer the completion runs before this method returns; otherwise it runs later
  // from the main context. Callers must cope with both.
  if (state_->capabilities) {
    done(*state_->capabilities);
    return;
  }
  callServer<std::vector<std::string>>(
      *state_, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), parseCapabilities,
      [state = state_.get(), done = std::move(done)](std::expected<std::vector<std::string>, std::string> answer) {
        // Only a success is kept, so after a failure the next call asks the server again.
        if (answer) state->capabilities = *answer;
        done(std::move(answer));
      });
}

void NotificationCenter::notify(const Notification& notification, NotifyCompletion done) {
  // The body goes as markup only where the server reads it as such.
  capabilities([this, notification, done = std::move(done)](auto capabilities) mutable {
    // Without the capabilities nothing is sent, since it is unknown whether the body must be
    // escaped.
    if (!capabilities) {
      done(std::unexpected(capabilities.error()));
      return;
    }
    const bool markup =
        std::find(capabilities->begin(), capabilities->end(), "body-markup") != capabilities->end();
    // Repaired before it is escaped, because GLib's escaping expects valid UTF-8.
    const std::string plain = validUtf8(notification.body);
    const std::string body = markup ? escapeMarkup(plain) : plain;
    const std::string summary = validUtf8(notification.summary);
    const std::string icon = validUtf8(notification.icon);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The list holds pairs of key and label. The key "default" is what comes back in actionInvoked
    // when the user picks it.
    g_variant_builder_add(&actions, "s", kDefaultAction.data());
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    if (notification.sound) {
      g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(validUtf8(*notification.sound).c_str()));
    } else {
      g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    }
    // Takes over both builders and copies the strings, which are named variables so that their
    // pointers last until here. The final -1 leaves the time on screen to the server.
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", kApplicationName, notification.replaces,
                                         icon.c_str(), summary.c_str(), body.c_str(),
                                         &actions, &hints, -1);
    callServer<uint32_t>(*state_, "Notify", parameters, G_VARIANT_TYPE("(u)"), parseId, std::move(done));
  });
}

void NotificationCenter::close(uint32_t id) {
  // No callback is given, so a failure goes unreported. A success shows as the server's
  // NotificationClosed signal.
  g_dbus_proxy_call(state_->proxy, "CloseNotification", g_variant_new("(u)", id), G_DBUS_CALL_FLAGS_NONE, -1,
                    state_->cancellable, nullptr, nullptr);
}

std::string NotificationCenter::escapeMarkup(std::string_view text) {
  // The length is passed along, so the view need not end in a null byte.
  char* escaped = g_markup_escape_text(text.data(), gssize(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

}  // namespace orvane::platform
