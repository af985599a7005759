// The pasteboard on the desktop's clipboard: the items become one content
// provider of GDK's (every type as its bytes, a file list as one
// "text/uri-list"), and another program's contents are read type by type,
// each bounded in size and time.
#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/x11/gdkx.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/appkit/Pasteboard.h"

namespace orvane::platform {

namespace {

// Every type once: a file list gathers the URLs of all items, any other
// type is the first item's.
GdkContentProvider* contentProvider(const std::vector<PasteboardItem>& items) {
  std::vector<std::pair<std::string, std::string>> merged;
  for (const PasteboardItem& item : items) {
    for (const std::string& type : item.types()) {
      std::string data = *item.data(type);
      auto found = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.first == type; });
      if (type == kPasteboardTypeFileURL) {
        while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
        data += "\r\n";
        if (found != merged.end()) {
          found->second += data;
          continue;
        }
      } else if (found != merged.end()) {
        continue;
      }
      merged.emplace_back(type, std::move(data));
    }
  }
  std::vector<GdkContentProvider*> providers;
  for (const auto& [type, data] : merged) {
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    providers.push_back(gdk_content_provider_new_for_bytes(type.c_str(), bytes));
    g_bytes_unref(bytes);
  }
  // The union takes the providers, not the array.
  return gdk_content_provider_new_union(providers.data(), providers.size());
}

// One read of another program's contents: every type at once, answered
// when the last one is in.
struct DesktopRead {
  GdkClipboard* clipboard = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  guint timeout = 0;
  std::vector<std::string> types;
  std::vector<std::optional<std::string>> results;
  size_t pending = 0;
  Pasteboard::ReadCompletion done;

  ~DesktopRead() {
    if (timeout != 0) g_source_remove(timeout);
    g_object_unref(cancellable);
    g_object_unref(clipboard);
  }

  void finishOne() {
    if (--pending > 0) return;
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < types.size(); ++i) {
      if (results[i]) entries.emplace_back(types[i], std::move(*results[i]));
    }
    Pasteboard::ReadCompletion completion = std::move(done);
    delete this;
    completion(pasteboardItemsFromEntries(std::move(entries)));
  }
};

struct StreamRead {
  DesktopRead* read;
  size_t index;
  GInputStream* stream = nullptr;
  std::string data;
  // Read as the owner's UTF-8 bytes: what is not UTF-8 in them becomes
  // replacement characters, where GDK's own text read writes such bytes
  // out as backslash escapes and drops a character cut at the end.
  bool text = false;
};

std::string validText(const std::string& bytes) {
  char* valid = g_utf8_make_valid(bytes.data(), gssize(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

void readChunk(StreamRead* chunked);

void chunkArrived(GObject* source, GAsyncResult* result, gpointer data) {
  auto* chunked = static_cast<StreamRead*>(data);
  DesktopRead* read = chunked->read;
  enum class Next { more, end, failed } next = Next::failed;
  if (GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr)) {
    const size_t size = g_bytes_get_size(bytes);
    if (size == 0) {
      next = Next::end;
    } else if (chunked->data.size() + size > Pasteboard::kReadLimit) {
      g_message("clipboard read of %s stopped: more than the limit of %zu bytes",
                read->types[chunked->index].c_str(), Pasteboard::kReadLimit);
    } else {
      chunked->data.append(static_cast<const char*>(g_bytes_get_data(bytes, nullptr)), size);
      next = Next::more;
    }
    g_bytes_unref(bytes);
  }
  if (next == Next::more) {
    // GDK's X11 stream forgets a read asked for inside the completion of
    // the one before: the next is asked for on a later turn.
    g_idle_add_once([](gpointer data) { readChunk(static_cast<StreamRead*>(data)); }, chunked);
    return;
  }
  // A type that failed or went past the limit is left out, never cut.
  if (next == Next::end) {
    read->results[chunked->index] = chunked->text ? validText(chunked->data) : std::move(chunked->data);
  }
  g_object_unref(chunked->stream);
  delete chunked;
  read->finishOne();
}

void readChunk(StreamRead* chunked) {
  g_input_stream_read_bytes_async(chunked->stream, 64 * 1024, G_PRIORITY_DEFAULT, chunked->read->cancellable,
                                  chunkArrived, chunked);
}

void streamOpened(GObject* source, GAsyncResult* result, gpointer data) {
  auto* chunked = static_cast<StreamRead*>(data);
  chunked->stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
  if (chunked->stream == nullptr) {
    DesktopRead* read = chunked->read;
    delete chunked;
    read->finishOne();
    return;
  }
  readChunk(chunked);
}

void textArrived(GObject* source, GAsyncResult* result, gpointer data) {
  auto* chunked = static_cast<StreamRead*>(data);
  char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
  DesktopRead* read = chunked->read;
  if (text != nullptr) {
    if (std::strlen(text) <= Pasteboard::kReadLimit) read->results[chunked->index] = std::string(text);
    g_free(text);
  }
  delete chunked;
  read->finishOne();
}

// The types another program offers on the clipboard, as GDK has heard them.
std::vector<std::string> typesOf(GdkClipboard* clipboard) {
  std::vector<std::string> types;
  GdkContentFormats* formats = gdk_clipboard_get_formats(clipboard);
  // Text in any of the forms GDK converts (UTF8_STRING, STRING ...).
  GdkContentFormats* text = gdk_content_formats_union_deserialize_gtypes(gdk_content_formats_ref(formats));
  if (gdk_content_formats_contain_gtype(text, G_TYPE_STRING)) types.emplace_back(kPasteboardTypeString);
  gdk_content_formats_unref(text);
  gsize count = 0;
  const char* const* mimes = gdk_content_formats_get_mime_types(formats, &count);
  for (gsize i = 0; i < count; ++i) {
    // X's own targets (TARGETS, TIMESTAMP ...) are no MIME types.
    if (std::strchr(mimes[i], '/') == nullptr) continue;
    if (std::find(types.begin(), types.end(), mimes[i]) == types.end()) types.emplace_back(mimes[i]);
  }
  return types;
}

// On X a new owner's types come a round trip after it took the selection,
// and GDK knows none until then: a read that asks for no type in
// particular would find nothing. Whether that is so now: the selection has
// an owner, and no type of it is known.
bool ownerTypesPending(GdkClipboard* clipboard) {
  GdkDisplay* display = gdk_clipboard_get_display(clipboard);
  if (!GDK_IS_X11_DISPLAY(display) || gdk_clipboard_is_local(clipboard) || !typesOf(clipboard).empty())
    return false;
  const char* selection = clipboard == gdk_display_get_primary_clipboard(display) ? "PRIMARY" : "CLIPBOARD";
  return XGetSelectionOwner(gdk_x11_display_get_xdisplay(display),
                            gdk_x11_get_xatom_by_name_for_display(display, selection)) != None;
}

// A wait for the owner's types, bounded for an owner that never tells.
struct OwnerTypesWait {
  static constexpr guint kLimitMs = 2000;
  GdkClipboard* clipboard = nullptr;
  gulong changed = 0;
  guint timeout = 0;
  std::function<void()> then;

  void finish() {
    g_signal_handler_disconnect(clipboard, changed);
    if (timeout != 0) g_source_remove(timeout);
    std::function<void()> next = std::move(then);
    GdkClipboard* held = clipboard;
    delete this;
    next();
    g_object_unref(held);
  }
};

void whenOwnerTypesKnown(GdkClipboard* clipboard, std::function<void()> then) {
  if (!ownerTypesPending(clipboard)) {
    then();
    return;
  }
  auto* wait = new OwnerTypesWait{GDK_CLIPBOARD(g_object_ref(clipboard)), 0, 0, std::move(then)};
  wait->changed =
      g_signal_connect(clipboard, "changed", G_CALLBACK(+[](GdkClipboard* changed, gpointer data) {
                         if (!typesOf(changed).empty()) static_cast<OwnerTypesWait*>(data)->finish();
                       }),
                       wait);
  wait->timeout = g_timeout_add(
      OwnerTypesWait::kLimitMs,
      [](gpointer data) {
        auto* late = static_cast<OwnerTypesWait*>(data);
        late->timeout = 0;
        late->finish();
        return G_SOURCE_REMOVE;
      },
      wait);
}

// Reads the types asked for, every type on offer when none is named.
void readTypes(GdkClipboard* clipboard, std::vector<std::string> types, Pasteboard::ReadCompletion done) {
  const std::vector<std::string> offered = typesOf(clipboard);
  if (types.empty()) types = offered;
  // Until GDK has heard the new owner's types it knows none; the owner is
  // asked for each requested type then, and one it lacks is left out.
  if (!offered.empty()) {
    std::erase_if(types, [&](const std::string& type) {
      return std::find(offered.begin(), offered.end(), type) == offered.end();
    });
  }
  auto* read = new DesktopRead();
  read->clipboard = GDK_CLIPBOARD(g_object_ref(clipboard));
  read->results.resize(types.size());
  read->types = std::move(types);
  read->done = std::move(done);
  // Held until every type is in, so that an empty read still answers later.
  read->pending = read->types.size() + 1;
  read->timeout = g_timeout_add_seconds(
      Pasteboard::kReadTimeoutSeconds,
      [](gpointer data) {
        auto* late = static_cast<DesktopRead*>(data);
        late->timeout = 0;
        g_message("clipboard read stopped: no answer within %d seconds", Pasteboard::kReadTimeoutSeconds);
        g_cancellable_cancel(late->cancellable);
        return G_SOURCE_REMOVE;
      },
      read);
  const bool utf8Offered =
      gdk_content_formats_contain_mime_type(gdk_clipboard_get_formats(clipboard), kPasteboardTypeString.data());
  for (size_t i = 0; i < read->types.size(); ++i) {
    auto* chunked = new StreamRead{read, i};
    chunked->text = read->types[i] == kPasteboardTypeString;
    // Text in another character set is GDK's to convert.
    if (chunked->text && !utf8Offered) {
      gdk_clipboard_read_text_async(clipboard, read->cancellable, textArrived, chunked);
    } else {
      const char* mime[] = {read->types[i].c_str(), nullptr};
      gdk_clipboard_read_async(clipboard, mime, G_PRIORITY_DEFAULT, read->cancellable, streamOpened, chunked);
    }
  }
  g_idle_add_once([](gpointer data) { static_cast<DesktopRead*>(data)->finishOne(); }, read);
}

}  // namespace

void Pasteboard::attachDesktopClipboard(GdkClipboard* clipboard) {
  if (clipboard_ != nullptr) {
    g_signal_handlers_disconnect_by_data(clipboard_, this);
    g_object_unref(clipboard_);
  }
  g_clear_object(&provider_);
  clipboard_ = clipboard != nullptr ? GDK_CLIPBOARD(g_object_ref(clipboard)) : nullptr;
  if (clipboard_ == nullptr) return;
  g_signal_connect(clipboard_, "changed", G_CALLBACK(+[](GdkClipboard*, gpointer self) {
                     static_cast<Pasteboard*>(self)->desktopChanged();
                   }),
                   this);
  if (!items_.empty()) publish();
}

bool Pasteboard::holdsOwnContents() const {
  return clipboard_ == nullptr ||
         (gdk_clipboard_is_local(clipboard_) && gdk_clipboard_get_content(clipboard_) == provider_);
}

void Pasteboard::publish() {
  if (clipboard_ == nullptr) return;
  GdkContentProvider* previous = provider_;
  // Set before GDK announces the change, so that it is known as ours.
  // Cleared contents are still ours, offering nothing: X would otherwise
  // report the selection without an owner after the next write, and GDK
  // would take that report for another program's.
  provider_ = contentProvider(items_);
  gdk_clipboard_set_content(clipboard_, provider_);
  if (previous != nullptr) g_object_unref(previous);
}

void Pasteboard::desktopChanged() {
  if (holdsOwnContents()) return;
  items_.clear();
  changed();
}

std::vector<std::string> Pasteboard::desktopTypes() const {
  return clipboard_ != nullptr ? typesOf(clipboard_) : std::vector<std::string>{};
}

void Pasteboard::readDesktop(std::vector<std::string> types, ReadCompletion done) const {
  whenOwnerTypesKnown(clipboard_,
                      [clipboard = clipboard_, types = std::move(types), done = std::move(done)]() mutable {
                        readTypes(clipboard, std::move(types), std::move(done));
                      });
}

}  // namespace orvane::platform
