/*
 * Implements WebView on a WebKitGTK widget and passes what the page does to a delegate, whose
 * answers decide navigations, dialogs, permissions and menus. The constructor builds the session,
 * content manager, settings and widget, then connects the signals, which the destructor
 * disconnects. Calls that finish later carry a weak handle to the view and drop their result once
 * it is gone. File pages wait for a content filter that limits what they can read, and a load
 * counter discards such a wait when something newer was asked for. Searches are answered in the
 * order they were made.
 */
#include "platform/webkit/WebKitGtkWebView.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "platform/appkit/EventTranslation.h"

namespace orvane::platform {
namespace {

// The client world: scripts there see the page's document but none of the
// page's own script objects.
constexpr const char* kClientWorld = "orvane-client";

struct ActionName {
  WebKitContextMenuAction action;
  const char* identifier;
};
// The delegate knows menu items by these identifiers, so changing one changes what it must look
// for.
constexpr ActionName kMenuActions[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "WKMenuItemIdentifierCopy"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "WKMenuItemIdentifierCopyLink"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "WKMenuItemIdentifierCopyImage"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "WKMenuItemIdentifierInspectElement"},
};

// A stock action outside the table gets a name made from its number. The name is the same on each
// call, so contextMenu can match it again after the delegate has edited the list.
std::string menuIdentifier(WebKitContextMenuAction action) {
  for (const auto& entry : kMenuActions) {
    if (entry.action == action) return entry.identifier;
  }
  return "WebKitContextMenuAction" + std::to_string(int(action));
}

// WebKit's menu shows no accelerator of its own for an item made from an
// action; GTK's menus show the application's primary one for the action's
// name, under the group WebKit puts the menu's actions in. It is only
// shown: the action lives in the open menu alone, so the chord still
// reaches the application's own handling while the menu is closed.
void showAccelerator(const std::string& action, const std::string& accelerator) {
  // With no default application, or one that is not a GTK application, the item simply shows no
  // accelerator.
  GApplication* application = g_application_get_default();
  if (!GTK_IS_APPLICATION(application)) return;
  // The list ends in null, and an empty accelerator makes it an empty list. That clears a chord
  // left by an earlier menu, since the names preview-menu-0, preview-menu-1 and so on are used
  // again for each menu.
  const char* accelerators[] = {accelerator.empty() ? nullptr : accelerator.c_str(), nullptr};
  gtk_application_set_accels_for_action(GTK_APPLICATION(application), ("webkitContextMenu." + action).c_str(),
                                        accelerators);
}

// A null address or one without a scheme gives an empty string, which matches none of the schemes
// compared later. "BLOB:x" gives "blob".
std::string lowerScheme(const char* uri) {
  gchar* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
  std::string text = scheme ? scheme : "";
  g_free(scheme);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Addresses that frames commonly load. decidePolicy does not report them as main-frame
// navigations, and loadChanged asks again if one of them, other than "about", lands in the main
// frame.
bool isFrameScheme(const std::string& scheme) {
  return scheme == "about" || scheme == "blob" || scheme == "data";
}

// Borrows the error; the caller still frees it. Cancelled and policy-interrupted loads get the
// domains and codes the delegate's side expects, while other errors keep GLib's domain name and
// code. A null error gives a general description and code 0.
WebError webError(const GError* error) {
  WebError e;
  e.description = error ? error->message : "Unknown error";
  e.code = error ? error->code : 0;
  if (!error) return e;
  // Codes are unique only within their domain, so both are compared.
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
    e.domain = std::string(kURLErrorDomain);
    e.code = kURLErrorCancelled;
  } else if (error->domain == WEBKIT_POLICY_ERROR &&
             error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
    e.domain = std::string(kWebKitErrorDomain);
    e.code = kWebKitErrorFrameLoadInterrupted;
  } else {
    e.domain = g_quark_to_string(error->domain);
  }
  return e;
}

// A script exception's message as WebKitGTK gives it: "source:line:column:
// Name: message", where the source (an address) may hold colons itself.
WebError scriptError(const GError* error) {
  // Take "page.js:12:5: TypeError: x is null". The first ": " is at 12, the digits before it start
  // at 11 and those before that colon at 8, so the line is 12 and the message is "TypeError: x is
  // null".
  WebError e = webError(error);
  if (!error || error->domain != WEBKIT_JAVASCRIPT_ERROR) return e;
  const std::string text = error->message;
  // Stays as the message when no position is found below, so that no text is lost.
  e.exceptionMessage = text;
  const auto digitsBefore = [&](size_t end) {
    size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    return start;
  };
  // Tries each ": " from the left, because the source may contain one too. The first that follows
  // two runs of digits, each after a colon, ends the position.
  for (size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 1)) {
    const size_t column = digitsBefore(at);
    // No digits before the separator, as after "TypeError", or no colon before them: this is not
    // the end of a position.
    if (column == at || column == 0 || text[column - 1] != ':') continue;
    const size_t line = digitsBefore(column - 1);
    if (line == column - 1 || line == 0 || text[line - 1] != ':') continue;
    e.exceptionLine = std::stoll(text.substr(line, column - 1 - line));
    e.exceptionMessage = text.substr(at + 2);
    break;
  }
  return e;
}

// Takes ownership of both value and error. Exactly one outcome is returned: an error when there is
// no value, otherwise the value as JSON text.
WebScriptResult scriptValue(JSCValue* value, GError* error) {
  if (!value) {
    WebError e = scriptError(error);
    if (error) g_error_free(error);
    return std::unexpected(std::move(e));
  }
  // Stays empty for undefined and for functions, which have no JSON form. A script's null is
  // different: it gives the text "null".
  std::optional<std::string> json;
  if (!jsc_value_is_undefined(value) && !jsc_value_is_function(value)) {
    if (gchar* text = jsc_value_to_json(value, 0)) {
      json = text;
      g_free(text);
    }
  }
  g_object_unref(value);
  return json;
}

// Takes ownership of texture and error and returns the top-left part of the picture as a cairo
// surface, with its size in points. The crop is in points too and is cut down to what the texture
// holds.
std::expected<WebImage, WebError> textureImage(GdkTexture* texture, GError* error, double scale,
                                               std::optional<Size> crop) {
  if (!texture) {
    WebError e = webError(error);
    if (error) g_error_free(error);
    return std::unexpected(std::move(e));
  }
  const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
  // Worked example: a texture of 1600 by 6000 pixels at scale 2 is 800 by 3000 points. A crop of
  // 800 by 1000 points then takes 1600 by 2000 pixels.
  const Size points{width / scale, height / scale};
  const Size cut = crop ? Size{std::min(crop->width, points.width), std::min(crop->height, points.height)} : points;
  // Rounded up so that a part of a pixel is kept: 100.3 points at scale 2 is 200.6 and becomes 201
  // pixels. The minimum keeps that rounding from reading past the texture.
  const int cutWidth = std::min(width, int(std::ceil(cut.width * scale)));
  const int cutHeight = std::min(height, int(std::ceil(cut.height * scale)));
  // A whole tall page is more rows than one cairo surface holds (32767):
  // the texture comes down into plain memory and only the cut is made a
  // surface.
  const size_t stride = size_t(width) * 4;
  // Allocated without throwing, because this runs inside a C callback: a failed allocation becomes
  // an error for the completion instead of an exception passing through GLib.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[stride * size_t(height)]);
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cutWidth, cutHeight);
  if (!pixels || cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
    g_object_unref(texture);
    cairo_surface_destroy(part);
    return std::unexpected(WebError{"", 0, "The picture is too large to make.", {}, {}});
  }
  // The default download format is the one cairo uses for ARGB32, so the bytes can be copied
  // without converting them.
  gdk_texture_download(texture, pixels.get(), stride);
  g_object_unref(texture);
  cairo_surface_flush(part);
  uint8_t* to = cairo_image_surface_get_data(part);
  // Cairo may pad its rows and the cut may be narrower than the texture, so the two strides differ
  // and the copy goes row by row.
  const auto toStride = size_t(cairo_image_surface_get_stride(part));
  for (int y = 0; y < cutHeight; ++y)
    std::copy_n(pixels.get() + size_t(y) * stride, size_t(cutWidth) * 4, to + size_t(y) * toStride);
  // Tells cairo that the pixels were changed behind its back; without it, it may draw from stale
  // copies.
  cairo_surface_mark_dirty(part);
  return WebImage{std::shared_ptr<cairo_surface_t>(part, cairo_surface_destroy), cut};
}

// The content rules that let a file page read only under `folder` (a
// file URL): every file load is blocked, then loads whose canonical
// address lies under the folder are let through. None for an address
// that names no local folder. A byte the path keeps as it is stays
// literal (escaped for the rule's regular expression); any other is
// matched in its percent-encoded form, with either case of hex digit. An
// address the page writes in another form (a raw bracket, say) is
// refused, never granted. The canonical form has no dot segments, so
// "../" cannot climb out of a granted folder.
std::optional<std::string> readRules(const std::string& folder) {
  gchar* decoded = g_filename_from_uri(folder.c_str(), nullptr, nullptr);
  if (!decoded) return std::nullopt;
  // Dot segments are resolved in the text alone, without asking the file system: "/home/a/../b"
  // becomes "/home/b".
  std::string path = std::filesystem::path(decoded).lexically_normal().string();
  g_free(decoded);
  if (path.empty() || path.front() != '/') return std::nullopt;
  // Without the closing slash the rule would match by mere prefix: a grant for "/srv/doc" would
  // also cover "/srv/docs-old".
  if (path.back() != '/') path += '/';
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto digit = [](std::string& out, char c) {
    if (c >= 'A' && c <= 'F') {
      // The rule is case-sensitive as a whole, so a letter digit is written as a class of both
      // cases, such as [Cc].
      out += {'[', c, char(c - 'A' + 'a'), ']'};
    } else {
      out += c;
    }
  };
  std::string pattern = "^file://";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (g_ascii_isalnum(ch) || std::string_view("-_~!&',;=:@/").find(ch) != std::string_view::npos) {
      pattern += ch;
    } else if (std::string_view(".$()*+").find(ch) != std::string_view::npos) {
      // Escaped twice: once for the expression, once for JSON.
      pattern += "\\\\";
      pattern += ch;
    } else {
      pattern += '%';
      digit(pattern, hex[c >> 4]);
      digit(pattern, hex[c & 15]);
    }
  }
  // The order matters: the second rule lifts only rules that stand before it. The other way round,
  // the block would come last and refuse the granted folder too.
  return R"([{"trigger":{"url-filter":"^file:"},"action":{"type":"block"}},)"
         R"({"trigger":{"url-filter":")" +
         pattern + R"(","url-filter-is-case-sensitive":true},"action":{"type":"ignore-previous-rules"}}])";
}

// Compiled rule lists, kept for the process: previews of one folder share
// one, and a list is compiled once however many views ask at a time.
class ReadFilters {
 public:
  using Done = std::function<void(WebKitUserContentFilter* filter, const GError* error)>;

  static ReadFilters& shared() {
    // Never deleted, so a compile that ends late, after the views that asked for it, still finds
    // its maps.
    static ReadFilters* filters = new ReadFilters;
    return *filters;
  }

  void compile(const std::string& source, Done done) {
    // The name is a hash of the rules, so equal rules share one entry and changed rules cannot
    // pick up an older list.
    gchar* sum = g_compute_checksum_for_string(G_CHECKSUM_SHA256, source.c_str(), -1);
    const std::string identifier = std::string("read-") + sum;
    g_free(sum);
    // A list already compiled is handed over at once, before compile() returns. Otherwise the
    // completion runs later from the main loop.
    if (auto found = compiled_.find(identifier); found != compiled_.end()) {
      done(found->second, nullptr);
      return;
    }
    // The first to ask starts the compile, and later ones only join its list. The entry must exist
    // before the save starts, since finish() answers those it finds there.
    auto& waiting = waiting_[identifier];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;
    if (!store_) {
      const std::string path = std::string(g_get_user_cache_dir()) + "/orvane/read-filters";
      store_ = webkit_user_content_filter_store_new(path.c_str());
    }
    // GLib takes a copy, so the source string need not outlive this call.
    GBytes* bytes = g_bytes_new(source.data(), source.size());
    webkit_user_content_filter_store_save(
        store_, identifier.c_str(), bytes, nullptr,
        +[](GObject* store, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::string> identifier(static_cast<std::string*>(data));
          GError* error = nullptr;
          WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
              WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
          shared().finish(*identifier, filter, error);
          if (error) g_error_free(error);
        },
        new std::string(identifier));
    g_bytes_unref(bytes);
  }

 private:
  void finish(const std::string& identifier, WebKitUserContentFilter* filter, const GError* error) {
    // The map keeps the reference that the save returned, for the life of the process. A failure
    // is not stored, so the next request compiles again.
    if (filter) compiled_[identifier] = filter;
    // The list is moved out and its entry erased before anyone is called, so a completion may
    // itself call compile() without changing the list being walked.
    auto waiting = std::move(waiting_[identifier]);
    waiting_.erase(identifier);
    for (auto& done : waiting) done(filter, error);
  }

  WebKitUserContentFilterStore* store_ = nullptr;
  std::map<std::string, WebKitUserContentFilter*> compiled_;
  std::map<std::string, std::vector<Done>> waiting_;
};

// Signal handlers get a bare pointer to this object and are disconnected in its destructor.
// Asynchronous results and menu actions can arrive later than that, so they go through alive_
// instead.
class WebKitGtkWebView final : public WebView {
 public:
  explicit WebKitGtkWebView(const WebViewConfiguration& configuration);
  ~WebKitGtkWebView() override;

  // The delegate is not owned and may be null. The handlers test it on each use; without one,
  // navigations, permissions and sign-ins are refused and the context menu stays closed.
  void setDelegate(WebViewDelegate* delegate) override { delegate_ = delegate; }
  void loadRequest(const std::string& url, double, bool) override {
    // WebKitGTK's requests carry no time-out or cache policy: the cache is
    // emptied before each load instead, and the network layer's own
    // time-out applies.
    ++loads_;
    webkit_web_view_load_uri(view_, url.c_str());
  }
  void loadFile(const std::string& url, const std::string& readAccess) override;
  void loadHTMLString(const std::string& html) override {
    // Counts as a newer load, so a file still waiting for its rules does not replace this page
    // later.
    ++loads_;
    webkit_web_view_load_html(view_, html.c_str(), nullptr);
  }
  void stopLoading() override {
    // Stopping counts too: a file whose rules are still being compiled has no load to stop yet,
    // and must not start one afterwards.
    ++loads_;
    webkit_web_view_stop_loading(view_);
  }
  void removeCaches(std::function<void()> completion) override;
  void removeScriptsAndHandlers() override;

  std::optional<std::string> title() const override { return text(webkit_web_view_get_title(view_)); }
  std::optional<std::string> url() const override { return text(webkit_web_view_get_uri(view_)); }
  bool canGoBack() const override { return webkit_web_view_can_go_back(view_); }
  bool canGoForward() const override { return webkit_web_view_can_go_forward(view_); }
  void goBack() override { webkit_web_view_go_back(view_); }
  void goForward() override { webkit_web_view_go_forward(view_); }
  double pageZoom() const override { return webkit_web_view_get_zoom_level(view_); }
  void setPageZoom(double zoom) override { webkit_web_view_set_zoom_level(view_, zoom); }
  bool drawsBackground() const override { return drawsBackground_; }
  void setDrawsBackground(bool draws) override;
  void setHidden(bool hidden) override { gtk_widget_set_visible(GTK_WIDGET(view_), !hidden); }
  // Only remembered, as the size to report until the widget is realized. It does not move or
  // resize the widget.
  void setFrame(Rect frame) override { frame_ = frame; }
  Size size() const override;

  void evaluate(const std::string& script, WebScriptWorld world, WebScriptCompletion completion) override;
  void callAsync(const std::string& body, const std::vector<std::pair<std::string, std::string>>& arguments,
                 WebScriptWorld world, WebScriptCompletion completion) override;
  void find(const std::string& needle, WebFindOptions options, std::function<void(bool)> completion) override;
  void runEditingCommand(WebEditingCommand command) override;
  void snapshotVisible(std::optional<double> width,
                       std::function<void(std::expected<WebImage, WebError>)> completion) override;
  void snapshotPage(Size size, std::function<void(std::expected<WebImage, WebError>)> completion) override;
  void createPDF(std::function<void(std::expected<std::string, WebError>)> completion) override;
  bool print() override;
  GtkWidget* widget() const override { return GTK_WIDGET(view_); }
  void removeFromHost() override;
  void releaseFocus() override {
    GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view_));
    // Focus moves to the parent only if the view has it, so a call at another time does not take
    // it from some other widget.
    if (parent && gtk_widget_has_focus(GTK_WIDGET(view_))) gtk_widget_grab_focus(parent);
  }
  bool hasFocus() const override { return gtk_widget_has_focus(GTK_WIDGET(view_)); }
  void takeFocus() override {
    // Lets the focus handler tell this change from one the user made, so that the delegate is not
    // told about focus it gave itself.
    taking_ = true;
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    taking_ = false;
  }

 private:
  // What an asynchronous WebKitGTK call comes back to: the view may be
  // gone by then.
  template <class F>
  struct Pending {
    // Points at the cell that holds the view's address. The view counts as gone when the cell has
    // expired or holds null.
    std::weak_ptr<WebKitGtkWebView*> owner;
    F completion;
  };
  template <class F>
  Pending<F>* pending(F completion) {
    // A bare pointer, because it passes through a C callback's data argument. The callback must
    // put it in a unique_ptr first thing.
    return new Pending<F>{alive_, std::move(completion)};
  }
  // Hands a finished call's object to its completion, or drops the object
  // when the view has gone meanwhile.
  template <class F, class T, class Give>
  static void deliver(std::unique_ptr<Pending<F>> p, T* object, GError* error, Give&& give) {
    // Object and error belong to this call. If the view is gone they are released here; otherwise
    // give() takes them over and has to release them, as scriptValue and textureImage do.
    auto owner = p->owner.lock();
    if (!owner || !*owner) {
      if (object) g_object_unref(object);
      if (error) g_error_free(error);
      return;
    }
    give(p->completion);
  }

  static std::optional<std::string> text(const char* value) {
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  double scale() const { return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view_))); }
  void connectSignals();
  void connectInput();
  // The widget owns the controller once it is added. The list only borrows it, so that the
  // destructor can remove it from a widget that lives on.
  void addInputController(GtkEventController* controller) {
    gtk_widget_add_controller(GTK_WIDGET(view_), controller);
    inputControllers_.push_back(controller);
  }
  void snapshot(WebKitSnapshotRegion region, std::optional<Size> crop,
                std::function<void(std::expected<WebImage, WebError>)> completion);
  void finishFind(bool found);

  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer self);
  static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error, gpointer self);
  static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean contextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer self);

  WebKitWebView* view_ = nullptr;
  WebKitNetworkSession* session_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebViewDelegate* delegate_ = nullptr;
  // Names still registered with the content manager, kept so that they can be unregistered.
  std::vector<std::string> handlers_;
  // Kept by id because these handlers carry a Handler as their data, so disconnecting by this
  // object's pointer would not find them.
  std::vector<gulong> contentSignals_;
  // The one lasting strong reference to the cell; the others hold weak ones and lock them only
  // briefly.
  std::shared_ptr<WebKitGtkWebView*> alive_;
  GCancellable* cancellable_ = nullptr;
  Rect frame_;
  bool drawsBackground_ = true;
  // Set when a load fails and cleared when the next one starts. It keeps the end of a failed load
  // from being reported as a success.
  bool failedThisLoad_ = false;
  bool taking_ = false;  // the focus is being given by the delegate
  // The last needle and its flags, without the direction, decide whether find() steps on from the
  // current match or starts a new search.
  std::string lastNeedle_;
  uint32_t lastFindOptions_ = 0;
  // One completion per search under way, oldest first. The controller's signals do not say which
  // search they answer, so the order is the only link.
  std::deque<std::function<void(bool)>> finds_;
  GSimpleActionGroup* menuActions_ = nullptr;
  // The page view can outlive this object (GTK holds a widget that loses
  // the focus until its window's next frame): these go with it.
  std::vector<GtkEventController*> inputControllers_;
  // Loads asked for so far: a file whose rules compile after a later load
  // was asked for is not loaded.
  uint64_t loads_ = 0;
  // A reference of this view's own, besides the one ReadFilters keeps; null until the first file
  // page is let through.
  WebKitUserContentFilter* readFilter_ = nullptr;  // the grant in force
};

WebKitGtkWebView::WebKitGtkWebView(const WebViewConfiguration& configuration)
    : alive_(std::make_shared<WebKitGtkWebView*>(this)), cancellable_(g_cancellable_new()) {
  // An ephemeral session keeps its data in memory only; the other uses WebKit's default folders.
  session_ = configuration.ephemeral ? webkit_network_session_new_ephemeral()
                                     : webkit_network_session_new(nullptr, nullptr);
  content_ = webkit_user_content_manager_new();
  for (const auto& script : configuration.userScripts) {
    // Scripts run before the page's own code, in the page's world, and with no address lists to
    // narrow them they apply to each page the view loads.
    WebKitUserScript* user = webkit_user_script_new(
        script.source.c_str(),
        script.allFrames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, user);
    webkit_user_script_unref(user);
  }
  for (const auto& name : configuration.messageHandlers) {
    webkit_user_content_manager_register_script_message_handler(content_, name.c_str(), nullptr);
    struct Handler {
      WebKitGtkWebView* self;
      std::string name;
    };
    const std::string signal = "script-message-received::" + name;
    // GLib deletes the Handler through the destroy function when the signal is disconnected, so
    // nothing else may free it.
    contentSignals_.push_back(g_signal_connect_data(
        content_, signal.c_str(), G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer data) {
          auto* handler = static_cast<Handler*>(data);
          if (!handler->self->delegate_) return;
          // A message without a JSON form reaches the delegate as the text "null", so it always
          // gets something to parse.
          gchar* json = jsc_value_to_json(value, 0);
          handler->self->delegate_->webViewDidReceiveScriptMessage(handler->name, json ? json : "null");
          g_free(json);
        }),
        new Handler{this, name}, [](gpointer d, GClosure*) { delete static_cast<Handler*>(d); },
        GConnectFlags(0)));
    handlers_.push_back(name);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, configuration.javaScriptEnabled);
  webkit_settings_set_javascript_can_open_windows_automatically(
      settings, configuration.javaScriptCanOpenWindowsAutomatically);
  webkit_settings_set_media_playback_requires_user_gesture(settings,
                                                           configuration.mediaPlaybackRequiresUserAction);
  webkit_settings_set_enable_developer_extras(settings, configuration.inspectable);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (!configuration.applicationNameForUserAgent.empty()) {
    // The name is added after WebKit's own agent string, which sites go by, rather than put in its
    // place.
    const std::string agent = std::string(webkit_settings_get_user_agent(settings)) + " " +
                              configuration.applicationNameForUserAgent;
    webkit_settings_set_user_agent(settings, agent.c_str());
  }

  // Session and content manager can only be given at construction, which is why the view is made
  // with g_object_new and not by setting them afterwards.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_,
                                       "user-content-manager", content_, "settings", settings, nullptr));
  // A new widget has a floating reference that its first parent would take. Sinking it gives this
  // object a reference of its own, so the view outlives removal from its host.
  g_object_ref_sink(view_);
  g_object_unref(settings);
  menuActions_ = g_simple_action_group_new();
  connectSignals();
  connectInput();
}

// The cell is emptied before anything else, so a callback that runs during the steps below already
// finds the view gone.
WebKitGtkWebView::~WebKitGtkWebView() {
  *alive_ = nullptr;
  alive_.reset();
  // Ends scripts, snapshots and cache clearing still under way. Their callbacks still run, but
  // only to free what they hold.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  // Done before the load is stopped, so that the stop is not reported to the delegate as a
  // failure.
  g_signal_handlers_disconnect_by_data(view_, this);
  for (GtkEventController* controller : inputControllers_) gtk_widget_remove_controller(GTK_WIDGET(view_), controller);
  g_signal_handlers_disconnect_by_data(session_, this);
  for (gulong id : contentSignals_) g_signal_handler_disconnect(content_, id);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(view_), this);
  // Waiting searches are told "not found", unlike the other asynchronous calls, whose completions
  // are dropped. These completions must therefore not use the view.
  for (auto& find : finds_) find(false);
  webkit_web_view_stop_loading(view_);
  // Taken out of its parent while this object still holds its reference; the unref that follows
  // may be the last.
  removeFromHost();
  g_object_unref(view_);
  if (readFilter_) webkit_user_content_filter_unref(readFilter_);
  g_object_unref(content_);
  g_object_unref(session_);
  g_object_unref(menuActions_);
}

// Session, view and find controller each get handlers with this as their data, and the destructor
// disconnects each of the three. A signal on another object needs its own disconnect there.
void WebKitGtkWebView::connectSignals() {
  // A download that starts without a response decision (a link's download
  // attribute, a script's save) is put to the delegate as a download and
  // cancelled whatever it answers: a preview keeps nothing.
  g_signal_connect(session_, "download-started",
                   G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     WebKitURIRequest* request = webkit_download_get_request(download);
                     if (self->delegate_) {
                       WebNavigationAction action;
                       action.url = text(request ? webkit_uri_request_get_uri(request) : nullptr);
                       action.download = true;
                       // The answer is ignored: asking serves to tell the delegate. A download
                       // without an address is cancelled without a word to it.
                       if (action.url) self->delegate_->webViewDecideNavigation(action);
                     }
                     webkit_download_cancel(download);
                   }),
                   this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(decidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(loadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(loadFailed), this);
  g_signal_connect(view_, "create", G_CALLBACK(create), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(scriptDialog), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(contextMenu), this);
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     if (self->delegate_) self->delegate_->webViewContentProcessDidTerminate();
                   }),
                   this);
  g_signal_connect(view_, "authenticate",
                   G_CALLBACK(+[](WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     // Certificates are checked by the network layer and never
                     // reach this signal: everything here is a sign-in.
                     const char* host = webkit_authentication_request_get_host(request);
                     // True means that WebKit goes on with its own sign-in handling. Without a
                     // delegate, or on a refusal, the request is cancelled and reported as
                     // handled.
                     const bool proceed = self->delegate_ &&
                                          self->delegate_->webViewDecideChallenge({false, host ? host : ""});
                     if (!proceed) webkit_authentication_request_cancel(request);
                     return gboolean(!proceed);
                   }),
                   this);
  g_signal_connect(view_, "run-file-chooser",
                   G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     // The delegate only learns that a file was asked for. The request is
                     // cancelled in any case, so the page gets no file.
                     if (self->delegate_) self->delegate_->webViewRunOpenPanel();
                     webkit_file_chooser_request_cancel(request);
                     return gboolean(TRUE);
                   }),
                   this);
  g_signal_connect(view_, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     bool allowed = false;
                     // Only camera and microphone requests are put to the delegate; allowed stays
                     // false for the rest and when there is no delegate.
                     if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && self->delegate_) {
                       allowed = self->delegate_->webViewRequestsMediaCapture();
                     }
                     // Every other permission (location, notifications, ...)
                     // is denied too.
                     if (allowed) {
                       webkit_permission_request_allow(request);
                     } else {
                       webkit_permission_request_deny(request);
                     }
                     // True says the request was dealt with here, so WebKit's default handling
                     // does not follow.
                     return gboolean(TRUE);
                   }),
                   this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     if (self->delegate_) self->delegate_->webViewTitleDidChange();
                   }),
                   this);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     if (self->delegate_) self->delegate_->webViewURLDidChange();
                   }),
                   this);
  // Each search ends in one of these two signals, and both lead to finishFind, which answers the
  // oldest search still waiting.
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  g_signal_connect(finder, "found-text", G_CALLBACK(+[](WebKitFindController*, guint, gpointer data) {
                     static_cast<WebKitGtkWebView*>(data)->finishFind(true);
                   }),
                   this);
  g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(+[](WebKitFindController*, gpointer data) {
                     static_cast<WebKitGtkWebView*>(data)->finishFind(false);
                   }),
                   this);
}

void WebKitGtkWebView::connectInput() {
  GtkGesture* click = gtk_gesture_click_new();
  // Button 0 stands for any mouse button; by default the gesture would hear only the primary one.
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  // In the capture phase the click is seen on its way down to the page, before the page can use it
  // up.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
  const auto input = +[](GtkGestureClick*, int, double, double, gpointer data) {
    auto* self = static_cast<WebKitGtkWebView*>(data);
    if (self->delegate_) self->delegate_->webViewDidReceiveUserInput();
  };
  g_signal_connect(click, "pressed", G_CALLBACK(input), this);
  g_signal_connect(click, "released", G_CALLBACK(input), this);
  addInputController(GTK_EVENT_CONTROLLER(click));

  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed",
                   G_CALLBACK(+[](GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     if (self->delegate_) self->delegate_->webViewDidReceiveUserInput();
                     // False lets the key go on to the page: the handler only notes that the user
                     // did something.
                     return gboolean(FALSE);
                   }),
                   this);
  addInputController(keys);

  GtkEventController* focus = gtk_event_controller_focus_new();
  g_signal_connect(focus, "enter", G_CALLBACK(+[](GtkEventControllerFocus*, gpointer data) {
                     auto* self = static_cast<WebKitGtkWebView*>(data);
                     // Focus that came through takeFocus() is left out, since the delegate asked
                     // for it.
                     if (self->delegate_ && !self->taking_) self->delegate_->webViewDidTakeFocus();
                   }),
                   this);
  addInputController(focus);

  GtkEventController* scroll =
      gtk_event_controller_scroll_new(GtkEventControllerScrollFlags(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES));
  gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
  // The delegate's answer decides who gets the scroll: true stops it here, in the capture phase,
  // and false lets the page have it, as does a missing delegate.
  g_signal_connect(
      scroll, "scroll",
      G_CALLBACK(+[](GtkEventControllerScroll* controller, double dx, double dy, gpointer data) {
        auto* self = static_cast<WebKitGtkWebView*>(data);
        if (!self->delegate_) return gboolean(FALSE);
        // Touchpads report distances in surface units, wheels report steps. The delegate needs to
        // know which kind of number it gets.
        const bool precise = gtk_event_controller_scroll_get_unit(controller) == GDK_SCROLL_UNIT_SURFACE;
        const uint32_t modifiers = eventModifierFlags(
            gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller)));
        // GTK's deltas grow downwards and rightwards; AppKit's the other way.
        return gboolean(self->delegate_->webViewWillScroll(-dx, -dy, precise, modifiers));
      }),
      this);
  addInputController(scroll);
}

// Each policy question is answered before this returns, so true is returned on each path.
// Responses and navigations take separate branches because their decision objects are of different
// types.
gboolean WebKitGtkWebView::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  if (!self->delegate_) {
    // With nobody to ask, nothing is loaded.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  bool allowed = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
    WebNavigationResponse answer;
    answer.url = text(webkit_uri_response_get_uri(r));
    answer.mimeType = text(webkit_uri_response_get_mime_type(r));
    // True only for the page itself; a response for a subframe or another resource gives false.
    answer.mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(response);
    answer.canShow = webkit_response_policy_decision_is_mime_type_supported(response);
    allowed = self->delegate_->webViewDecideResponse(answer);
  } else {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    WebNavigationAction request;
    request.url = text(uri);
    // Set only for a click on a link. Script navigations, form submissions and reloads leave it
    // false.
    request.linkActivated =
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    // First stage: WebKitGTK does not name the target frame. A new window
    // has none; a frame scheme is taken as a subframe's until the main
    // frame commits it (second stage, in loadChanged).
    request.mainFrame =
        type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !isFrameScheme(lowerScheme(uri));
    allowed = self->delegate_->webViewDecideNavigation(request);
  }
  if (allowed) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void WebKitGtkWebView::loadFile(const std::string& url, const std::string& readAccess) {
  // Taken before any early return, so even a refused file makes older waiting loads give up.
  const uint64_t load = ++loads_;
  // Never loaded without its rules: a page that could not be held to its
  // folder could read any file of the user's.
  const auto refuse = [](WebKitGtkWebView* self, const GError* error) {
    if (!self->delegate_) return;
    WebError e;
    e.domain = error ? g_quark_to_string(error->domain) : std::string(kWebKitErrorDomain);
    e.code = error ? error->code : 0;
    e.description =
        "The file was not opened: its page could not be kept from reading files outside its folder.";
    self->delegate_->webViewDidFail(e);
  };
  // The rules come from the folder to be read, not from the page's address. If no local folder can
  // be made from it, the load is refused before any compile.
  const auto rules = readRules(readAccess);
  if (!rules) {
    refuse(this, nullptr);
    return;
  }
  // This may run at once, when the rules are already compiled, or much later. It therefore holds
  // the view weakly and copies the address and the load number.
  ReadFilters::shared().compile(*rules, [owner = std::weak_ptr(alive_), load, url, refuse](
                                            WebKitUserContentFilter* filter, const GError* error) {
    auto alive = owner.lock();
    // Given up without a report if the view is gone or a newer load, or a stop, came in between.
    // Ask for A, then B: A's number is 1 while loads_ is 2, so A is dropped.
    if (!alive || !*alive || (*alive)->loads_ != load) return;
    WebKitGtkWebView* self = *alive;
    if (!filter) {
      refuse(self, error);
      return;
    }
    // Equal rules give the same filter object, so a second file from one folder leaves the filter
    // in place.
    if (self->readFilter_ != filter) {
      if (self->readFilter_) {
        // The old list has to go: its block on file loads would still apply to the new folder,
        // since a rule in one list cannot lift those of another.
        webkit_user_content_manager_remove_filter(self->content_, self->readFilter_);
        webkit_user_content_filter_unref(self->readFilter_);
      }
      self->readFilter_ = webkit_user_content_filter_ref(filter);
      // Added before the load starts, so the page's first requests already meet the rules.
      webkit_user_content_manager_add_filter(self->content_, filter);
    }
    webkit_web_view_load_uri(self->view_, url.c_str());
  });
}

void WebKitGtkWebView::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  // Cleared even when there is no delegate, so that one set during the load does not inherit an
  // old failure.
  if (event == WEBKIT_LOAD_STARTED) self->failedThisLoad_ = false;
  if (!self->delegate_) return;
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    const std::string scheme = lowerScheme(uri);
    // "about" is left out because pages loaded from a string commit under it. That includes the
    // empty page put in below, which therefore does not raise the question again.
    if (isFrameScheme(scheme) && scheme != "about") {
      // Second stage: a frame scheme in the main frame.
      WebNavigationAction request{text(uri), true, false, false};
      if (!self->delegate_->webViewDecideNavigation(request)) {
        // The refused page has already committed, so stopping is not enough: an empty page takes
        // its place, and the delegate hears of no commit for the refused one.
        webkit_web_view_stop_loading(view);
        webkit_web_view_load_html(view, "", nullptr);
        return;
      }
    }
    self->delegate_->webViewDidCommit();
  } else if (event == WEBKIT_LOAD_FINISHED && !self->failedThisLoad_) {
    self->delegate_->webViewDidFinish();
  }
}

gboolean WebKitGtkWebView::loadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error,
                                      gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  // Recorded before the delegate is told, because WebKit also signals the end of a load that
  // failed.
  self->failedThisLoad_ = true;
  if (self->delegate_) self->delegate_->webViewDidFail(webError(error));
  // True keeps WebKit from showing its own error page in the view.
  return TRUE;
}

GtkWidget* WebKitGtkWebView::create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  if (!self->delegate_) return nullptr;
  WebNavigationAction request;
  request.url = text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  // A script may open a window without naming an address; the delegate then sees no address
  // instead of an empty one.
  if (request.url && request.url->empty()) request.url.reset();
  request.mainFrame = false;
  request.linkActivated =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  self->delegate_->webViewRequestsWindow(request);
  // Returning null tells WebKit that no view was made here. Whatever the delegate opens has no
  // script link to this page.
  return nullptr;
}

// Dialogs are answered while the page's script waits, so the delegate's methods have to return
// their answer directly.
gboolean WebKitGtkWebView::scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  const std::string message = webkit_script_dialog_get_message(dialog);
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      if (self->delegate_) self->delegate_->webViewRunAlert(message);
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      // Without a delegate the page's confirm() gets false.
      webkit_script_dialog_confirm_set_confirmed(
          dialog, self->delegate_ && self->delegate_->webViewRunConfirm(message));
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
      const char* fallback = webkit_script_dialog_prompt_get_default_text(dialog);
      const auto answer = self->delegate_
                              ? self->delegate_->webViewRunPrompt(message, fallback ? fallback : "")
                              : std::nullopt;
      // Without an answer set, the page's prompt() gets null.
      if (answer) webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
      break;
    }
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // Leaving a page is never held up.
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
      break;
  }
  // True for each kind of dialog, so WebKit never shows one of its own.
  return TRUE;
}

gboolean WebKitGtkWebView::contextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*,
                                       gpointer data) {
  auto* self = static_cast<WebKitGtkWebView*>(data);
  // True stops the menu from opening.
  if (!self->delegate_) return TRUE;
  std::vector<WebMenuItem> items;
  std::vector<WebKitContextMenuItem*> original;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    // Separators are left out of what the delegate sees. It puts in its own as items with an empty
    // identifier.
    if (webkit_context_menu_item_is_separator(item)) continue;
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    items.push_back({menuIdentifier(action), ""});
    // Each item gets an extra reference, because emptying the menu below would otherwise free
    // those that are to be put back.
    original.push_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item)));
  }
  // A copy taken before the delegate edits the list. Its positions match those in original, which
  // is how a kept item leads back to WebKit's own.
  const std::vector<WebMenuItem> before = items;
  self->delegate_->webViewContextMenu(items);
  webkit_context_menu_remove_all(menu);
  int next = 0;
  for (const auto& item : items) {
    if (item.identifier.empty()) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
      continue;
    }
    // Say WebKit offers Copy and CopyLink and the delegate returns a separator, CopyLink and an
    // item of its own. The menu becomes a separator, original[1] and a new action called
    // preview-menu-0.
    const auto kept = std::find_if(before.begin(), before.end(),
                                   [&](const WebMenuItem& b) { return b.identifier == item.identifier; });
    if (kept != before.end()) {
      // Putting back WebKit's own item keeps its behaviour and title; title and accelerator from
      // the delegate's list are not used for it.
      webkit_context_menu_append(menu, original[size_t(kept - before.begin())]);
      continue;
    }
    const std::string name = "preview-menu-" + std::to_string(next++);
    showAccelerator(name, item.accelerator);
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    // Asked once, as the menu opens; the item does not change while the menu is up.
    g_simple_action_set_enabled(action, self->delegate_->webViewValidateMenuAction(item.identifier));
    struct Chosen {
      std::weak_ptr<WebKitGtkWebView*> owner;
      std::string identifier;
    };
    // The menu and its actions can outlast the view, so Chosen holds it weakly and looks for the
    // delegate again when the item is picked.
    g_signal_connect_data(
        action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer d) {
          auto* chosen = static_cast<Chosen*>(d);
          auto owner = chosen->owner.lock();
          if (owner && *owner && (*owner)->delegate_)
            (*owner)->delegate_->webViewPerformMenuAction(chosen->identifier);
        }),
        new Chosen{self->alive_, item.identifier},
        [](gpointer d, GClosure*) { delete static_cast<Chosen*>(d); }, GConnectFlags(0));
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), item.title.c_str(), nullptr));
    // The menu item keeps its own reference to the action, so the one from its creation can go.
    g_object_unref(action);
  }
  for (auto* item : original) g_object_unref(item);
  // False lets WebKit show the menu as it was just rebuilt.
  return FALSE;
}

// Does nothing without a parent, so it may be called again, as the destructor does. The widget
// survives through the reference held here.
void WebKitGtkWebView::removeFromHost() {
  GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view_));
  if (!parent) return;
  if (GTK_IS_WINDOW(parent)) {
    // A window keeps its own record of its child, so it has to be cleared through the window; a
    // bare unparent would leave that record behind.
    gtk_window_set_child(GTK_WINDOW(parent), nullptr);
  } else {
    gtk_widget_unparent(GTK_WIDGET(view_));
  }
}

void WebKitGtkWebView::removeCaches(std::function<void()> completion) {
  WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(session_);
  using Done = std::function<void()>;
  // The time span of 0 clears entries of any age. Cookies and other stored data are not among the
  // types named.
  webkit_website_data_manager_clear(
      data, WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), 0,
      cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<Pending<Done>> p(static_cast<Pending<Done>*>(d));
        // The result is not looked at: the completion runs after a failed clear too, but not once
        // the view is gone.
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        auto owner = p->owner.lock();
        if (owner && *owner) p->completion();
      },
      pending<Done>(std::move(completion)));
}

void WebKitGtkWebView::removeScriptsAndHandlers() {
  webkit_user_content_manager_remove_all_scripts(content_);
  for (const auto& name : handlers_)
    webkit_user_content_manager_unregister_script_message_handler(content_, name.c_str(), nullptr);
  // Emptied so that a second call does not unregister the same names again.
  handlers_.clear();
}

void WebKitGtkWebView::setDrawsBackground(bool draws) {
  // Remembered as well as applied, since snapshot() uses it to choose between a white and a clear
  // background.
  drawsBackground_ = draws;
  const GdkRGBA color = draws ? GdkRGBA{1, 1, 1, 1} : GdkRGBA{0, 0, 0, 0};
  webkit_web_view_set_background_color(view_, &color);
}

Size WebKitGtkWebView::size() const {
  GtkWidget* widget = GTK_WIDGET(view_);
  // Before it is realized the widget has no size of its own yet, so the frame last set is
  // reported.
  if (gtk_widget_get_realized(widget))
    return {double(gtk_widget_get_width(widget)), double(gtk_widget_get_height(widget))};
  return frame_.size;
}

void WebKitGtkWebView::evaluate(const std::string& script, WebScriptWorld world,
                                WebScriptCompletion completion) {
  // A null world name means the page's own world, where the script sees the page's objects. The
  // length is passed, so the text is not measured by its null byte.
  webkit_web_view_evaluate_javascript(
      view_, script.c_str(), gssize(script.size()), world == WebScriptWorld::client ? kClientWorld : nullptr,
      nullptr, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<Pending<WebScriptCompletion>> p(static_cast<Pending<WebScriptCompletion>*>(d));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // scriptValue releases the value or the error, as deliver() requires.
        deliver(std::move(p), value, error, [&](auto& done) { done(scriptValue(value, error)); });
      },
      pending(std::move(completion)));
}

void WebKitGtkWebView::callAsync(const std::string& body,
                                 const std::vector<std::pair<std::string, std::string>>& arguments,
                                 WebScriptWorld world, WebScriptCompletion completion) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : arguments) {
    // Each argument reaches the function as a string variable of that name. Numbers or objects
    // have to be parsed by the body itself.
    g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
  }
  // The text is the body of an async function, so it may use await, and the completion waits for
  // the promise it returns.
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), gssize(body.size()), g_variant_builder_end(&builder),
      world == WebScriptWorld::client ? kClientWorld : nullptr, nullptr, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<Pending<WebScriptCompletion>> p(static_cast<Pending<WebScriptCompletion>*>(d));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        deliver(std::move(p), value, error, [&](auto& done) { done(scriptValue(value, error)); });
      },
      pending(std::move(completion)));
}

void WebKitGtkWebView::find(const std::string& needle, WebFindOptions options,
                            std::function<void(bool)> completion) {
  uint32_t flags = 0;
  if (options.caseInsensitive) flags |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
  if (options.wraps) flags |= WEBKIT_FIND_OPTIONS_WRAP_AROUND;
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  // Queued before the search starts, so that its answer finds it there.
  finds_.push_back(std::move(completion));
  // The controller's next and previous set the direction themselves: its
  // next always searches forwards, whatever the search before asked.
  if (needle == lastNeedle_ && flags == lastFindOptions_) {
    if (options.backwards) {
      webkit_find_controller_search_previous(finder);
    } else {
      webkit_find_controller_search_next(finder);
    }
  } else {
    lastNeedle_ = needle;
    // Stored before the direction flag is added, so that turning round still counts as the same
    // search.
    lastFindOptions_ = flags;
    if (options.backwards) flags |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    // G_MAXUINT sets no limit on the number of matches counted.
    webkit_find_controller_search(finder, needle.c_str(), flags, G_MAXUINT);
  }
}

void WebKitGtkWebView::finishFind(bool found) {
  // A signal with no search waiting is ignored.
  if (finds_.empty()) return;
  auto done = std::move(finds_.front());
  // Removed before it is called, so the completion may start another search without disturbing the
  // queue.
  finds_.pop_front();
  done(found);
}

void WebKitGtkWebView::snapshot(WebKitSnapshotRegion region, std::optional<Size> crop,
                                std::function<void(std::expected<WebImage, WebError>)> completion) {
  using Done = std::function<void(std::expected<WebImage, WebError>)>;
  // Carries the scale as it was when the picture was asked for, along with the crop that
  // textureImage applies to the result.
  struct Request {
    double scale;
    std::optional<Size> crop;
    Done done;
  };
  // A view that draws its background shows a bare page on white, and so
  // does its picture; one that does not leaves the page's bare parts clear.
  const auto options =
      drawsBackground_ ? WEBKIT_SNAPSHOT_OPTIONS_NONE : WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND;
  webkit_web_view_get_snapshot(
      view_, region, options, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer d) {
        std::unique_ptr<Pending<Request>> p(static_cast<Pending<Request>*>(d));
        GError* error = nullptr;
        GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // Once delivered, texture and error belong to textureImage, which frees them on each of
        // its paths.
        deliver(std::move(p), texture, error,
                [&](auto& done) { done.done(textureImage(texture, error, done.scale, done.crop)); });
      },
      pending(Request{scale(), crop, std::move(completion)}));
}

void WebKitGtkWebView::snapshotVisible(std::optional<double> width,
                                       std::function<void(std::expected<WebImage, WebError>)> completion) {
  snapshot(WEBKIT_SNAPSHOT_REGION_VISIBLE, std::nullopt,
           [width, completion = std::move(completion)](std::expected<WebImage, WebError> image) {
             // A narrower picture keeps the aspect: only its size in points
             // changes, and drawing scales it.
             if (image && width && *width < image->size.width && image->size.width > 0) {
               // An image of 800 by 600 points asked for at width 400 becomes 400 by 300 points
               // with the same pixels. A width that is not smaller leaves it alone.
               image->size = {*width, image->size.height * *width / image->size.width};
             }
             completion(std::move(image));
           });
}

void WebKitGtkWebView::snapshotPage(Size size,
                                    std::function<void(std::expected<WebImage, WebError>)> completion) {
  // The whole document is pictured, however little is in view, and then cut to the given size from
  // the top left.
  snapshot(WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, size, std::move(completion));
}

void WebKitGtkWebView::createPDF(std::function<void(std::expected<std::string, WebError>)> completion) {
  // A folder of its own for each PDF, so two jobs cannot write to the same file and cleaning up
  // can remove the whole folder.
  gchar* folder = g_dir_make_tmp("orvane-pdf-XXXXXX", nullptr);
  if (!folder) {
    completion(std::unexpected(WebError{"", 0, "Could not make a folder for the PDF.", {}, {}}));
    return;
  }
  const std::filesystem::path file = std::filesystem::path(folder) / "page.pdf";
  g_free(folder);
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);

  // Shared by the two signal handlers below and freed by the "finished" one, which must therefore
  // run last.
  struct Job {
    std::weak_ptr<WebKitGtkWebView*> owner;
    std::filesystem::path file;
    std::function<void(std::expected<std::string, WebError>)> done;
    std::optional<WebError> error;
  };
  auto* job = new Job{alive_, file, std::move(completion), std::nullopt};
  // Only notes the error. WebKit sends "finished" after "failed", and the completion is called
  // from there, so it runs once.
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer d) {
                     static_cast<Job*>(d)->error = webError(error);
                   }),
                   job);
  const auto finished = +[](WebKitPrintOperation* op, gpointer d) {
    std::unique_ptr<Job> j(static_cast<Job*>(d));
    // Starts out as a failure and turns into a success only if the file could be read and is not
    // empty.
    std::expected<std::string, WebError> result =
        std::unexpected(j->error.value_or(WebError{"", 0, "The page could not be printed.", {}, {}}));
    if (!j->error) {
      std::ifstream in(j->file, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!bytes.empty()) result = std::move(bytes);
    }
    std::error_code ignored;
    // Comes before the check for the view, so the folder goes away even when nobody is left to
    // take the PDF.
    std::filesystem::remove_all(j->file.parent_path(), ignored);
    auto owner = j->owner.lock();
    if (owner && *owner) j->done(std::move(result));
    // Releases the reference from the operation's creation, which kept it alive while the printing
    // went on after this method returned.
    g_object_unref(op);
  };
  g_signal_connect(operation, "finished", G_CALLBACK(finished), job);
  webkit_print_operation_print(operation);
}

void WebKitGtkWebView::runEditingCommand(WebEditingCommand command) {
  // Copy is the starting value, so any command other than paste and selectAll is run as a copy.
  const char* name = WEBKIT_EDITING_COMMAND_COPY;
  if (command == WebEditingCommand::paste) name = WEBKIT_EDITING_COMMAND_PASTE;
  if (command == WebEditingCommand::selectAll) name = WEBKIT_EDITING_COMMAND_SELECT_ALL;
  webkit_web_view_execute_editing_command(view_, name);
}

bool WebKitGtkWebView::print() {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view_));
  // The dialog needs a window to belong to. A view outside one returns false and prints nothing.
  if (!root || !GTK_IS_WINDOW(root)) return false;
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  webkit_print_operation_run_dialog(operation, GTK_WINDOW(root));
  g_object_unref(operation);
  // Says that the dialog was shown, not that a page was printed.
  return true;
}

}  // namespace

std::unique_ptr<WebView> makeWebKitGtkWebView(const WebViewConfiguration& configuration) {
  // GTK widgets cannot be made without a display, so callers get null and have to test for it.
  if (!gdk_display_get_default()) return nullptr;
  return std::make_unique<WebKitGtkWebView>(configuration);
}

}  // namespace orvane::platform
