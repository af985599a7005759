// The pasteboards on the desktop's clipboard and primary selection, seen
// from another X client: a second connection to the virtual X server.
#include "platform/appkit/Pasteboard.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/appkit/Application.h"
#include "platform/appkit/display_test/display_test_util.h"

namespace orvane::platform {
namespace {

// Passes clipboard contents both ways between Pasteboard and a second GDK connection, both living
// in one process and served by one main loop. The helpers start an asynchronous GDK read, run that
// loop until the callback raises a flag, and only then hand back the result. News of a new owner
// also arrives through the loop, so after a copy on one connection the tests wait for the type to
// show on the other before reading. The last test stays on the program's own connection, to tell
// the process owning the clipboard from the pasteboard owning it.
constexpr std::string_view kProbe = "application/x-orvane-probe";

// Another program on the same X server.
class OtherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed assertion here still leads to TearDown, which is why display_ starts as
    // null and is checked before it is closed.
    if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
    // Opening by name yields a new connection even though the default display is already on that
    // server. Clipboards obtained from display_ therefore have to go through the X server to learn
    // what the default display's clipboards hold.
    display_ = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(display_, nullptr);
    // A clipboard follows its owner from when it is first asked for.
    clipboard(false);
    clipboard(true);
  }
  void TearDown() override {
    if (display_ != nullptr) gdk_display_close(display_);
  }
  GdkClipboard* clipboard(bool primary) const {
    return primary ? gdk_display_get_primary_clipboard(display_) : gdk_display_get_clipboard(display_);
  }
  // Waits until the other program sees the type on offer.
  bool offers(GdkClipboard* clipboard, const char* mime) {
    return displayTestRunUntil(
        [&] { return gdk_content_formats_contain_mime_type(gdk_clipboard_get_formats(clipboard), mime); });
  }
  // Returns nullopt when the read fails, which keeps a failure apart from an empty text.
  std::optional<std::string> readText(GdkClipboard* clipboard) {
    std::optional<std::string> text;
    bool done = false;
    // The callback must be a plain C function pointer, so the lambda captures nothing and gets
    // both result slots through this pair. Inside it, decltype(state) names only the type and is
    // no capture.
    auto state = std::make_pair(&text, &done);
    gdk_clipboard_read_text_async(
        clipboard, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<decltype(state)*>(data);
          if (char* read = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr)) {
            *s->first = read;
            g_free(read);
          }
          *s->second = true;
        },
        &state);
    displayTestRunUntil([&] { return done; });
    return text;
  }
  std::optional<std::string> readBytes(GdkClipboard* clipboard, const char* mime) {
    // GDK takes the accepted types as a null-terminated array, in order of preference.
    const char* mimes[] = {mime, nullptr};
    GInputStream* stream = nullptr;
    bool done = false;
    auto state = std::make_pair(&stream, &done);
    gdk_clipboard_read_async(
        clipboard, mimes, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<decltype(state)*>(data);
          *s->first = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
          *s->second = true;
        },
        &state);
    displayTestRunUntil([&] { return done; });
    if (stream == nullptr) return std::nullopt;
    // Read without blocking: the writer may be this process's other
    // connection, which answers from the main loop.
    GOutputStream* memory = g_memory_output_stream_new_resizable();
    // The flag is still true from opening the stream; without this reset the next wait would end
    // before the splice had copied the bytes.
    done = false;
    g_output_stream_splice_async(
        memory, stream, GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
        G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, nullptr);
          *static_cast<bool*>(data) = true;
        },
        &done);
    displayTestRunUntil([&] { return done; });
    auto* out = G_MEMORY_OUTPUT_STREAM(memory);
    // The size is passed along because the data may contain zero bytes: "a\0b" has to come back as
    // three bytes, not one. The string is a copy, so the stream that owns the buffer can be
    // released right after.
    std::string data(static_cast<const char*>(g_memory_output_stream_get_data(out)),
                     g_memory_output_stream_get_data_size(out));
    g_object_unref(memory);
    g_object_unref(stream);
    return data;
  }

  GdkDisplay* display_ = nullptr;
};

// The optional stays empty until the callback has run, so "no answer yet" differs from "answered
// with no items". The wait covers a callback that runs at once as well as one that runs later from
// the main loop.
std::optional<std::vector<PasteboardItem>> readItems(const Pasteboard& pasteboard, std::vector<std::string> types) {
  std::optional<std::vector<PasteboardItem>> items;
  pasteboard.readItems(std::move(types), [&](std::vector<PasteboardItem> got) { items = std::move(got); });
  displayTestRunUntil([&] { return items.has_value(); });
  return items;
}

TEST_F(OtherProgram, ReadsWhatThePasteboardsWroteAndTheyReadWhatItOffers) {
  for (const bool primary : {false, true}) {
    SCOPED_TRACE(primary ? "primary selection" : "clipboard");
    Pasteboard& pasteboard = primary ? Pasteboard::primarySelection() : Pasteboard::general();

    PasteboardItem item;
    item.setString(kPasteboardTypeString, "h\xc3\xa9llo, w\xc3\xb6rld");
    // The explicit length keeps what follows the zero byte; built from the literal alone, the
    // string would end after "a".
    item.setData(kProbe, std::string("a\0b", 3));
    pasteboard.clearContents();
    ASSERT_TRUE(pasteboard.writeObjects({item}));
    // The other connection learns of the new owner from an event, so reading before the type shows
    // could ask for the previous contents. Passing data() as a C string works because kProbe views
    // a whole literal, terminator included.
    ASSERT_TRUE(offers(clipboard(primary), kProbe.data()));
    EXPECT_EQ(readText(clipboard(primary)), "h\xc3\xa9llo, w\xc3\xb6rld");
    EXPECT_EQ(readBytes(clipboard(primary), kProbe.data()), std::string("a\0b", 3));

    int changes = 0;
    // The token is declared after the counter and so destroyed before it, while the counter its
    // callback refers to still exists.
    auto token = pasteboard.observeChanges([&] { ++changes; });
    gdk_clipboard_set_text(clipboard(primary), "from another program");
    ASSERT_TRUE(displayTestRunUntil([&] { return changes > 0 && !pasteboard.holdsOwnContents(); }));
    // Knowing that the ownership is lost does not yet mean knowing what the new owner offers, so
    // the types get a wait of their own.
    ASSERT_TRUE(displayTestRunUntil([&] {
      const auto types = pasteboard.types();
      return std::find(types.begin(), types.end(), kPasteboardTypeString) != types.end();
    }));
    EXPECT_TRUE(pasteboard.items().empty()) << "another program's data is only read on request";
    // The other program set only text, so the probe type is asked for on purpose without being on
    // offer: the one item should carry the string and nothing for the probe.
    auto read = readItems(pasteboard, {std::string(kPasteboardTypeString), std::string(kProbe)});
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].string(kPasteboardTypeString), "from another program");
    EXPECT_EQ((*read)[0].data(kProbe), std::nullopt) << "a type not offered is left out";
  }
}

TEST_F(OtherProgram, CopiedFilesArriveOneItemPerFile) {
  // The length counts both lines with their line ends but not the literal's terminator: 17 + 2 for
  // the first and 13 + 2 for the second make 34.
  GBytes* list = g_bytes_new_static("file:///tmp/a%20b\r\nfile:///tmp/c\r\n", 34);
  GdkContentProvider* provider = gdk_content_provider_new_for_bytes("text/uri-list", list);
  // The clipboard takes its own reference to the provider, and the provider one to the bytes, so
  // both local references can be dropped straight away.
  gdk_clipboard_set_content(clipboard(false), provider);
  g_object_unref(provider);
  g_bytes_unref(list);
  Pasteboard& pasteboard = Pasteboard::general();
  ASSERT_TRUE(displayTestRunUntil([&] {
    const auto types = pasteboard.types();
    return std::find(types.begin(), types.end(), kPasteboardTypeFileURL) != types.end();
  }));
  // No type is named here, and the file URLs are still expected in the items.
  auto read = readItems(pasteboard, {});
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 2u);
  // The line ends are gone, but the escape stays: the item holds the URL as "%20", not a decoded
  // path with a space.
  EXPECT_EQ((*read)[0].data(kPasteboardTypeFileURL), "file:///tmp/a%20b");
  EXPECT_EQ((*read)[1].data(kPasteboardTypeFileURL), "file:///tmp/c");

  // Written back, the two items are one list again.
  pasteboard.clearContents();
  ASSERT_TRUE(pasteboard.writeObjects(std::move(*read)));
  ASSERT_TRUE(displayTestRunUntil([&] {
    return readBytes(clipboard(false), "text/uri-list") == "file:///tmp/a%20b\r\nfile:///tmp/c\r\n";
  }));
}

TEST_F(OtherProgram, AWidgetOfThisProgramCopyingIsNotThePasteboardsOwnContents) {
  Pasteboard& pasteboard = Pasteboard::general();
  PasteboardItem item;
  item.setString(kPasteboardTypeString, "ours");
  pasteboard.clearContents();
  ASSERT_TRUE(pasteboard.writeObjects({item}));
  // What a text field of the settings window does on copy.
  gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), "a text field's");
  // Checked without running the main loop first: the copy was made on the program's own
  // connection, so the pasteboard has to notice the change of contents at once.
  EXPECT_FALSE(pasteboard.holdsOwnContents());
  EXPECT_TRUE(pasteboard.items().empty());
  auto read = readItems(pasteboard, {std::string(kPasteboardTypeString)});
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].string(kPasteboardTypeString), "a text field's");
}

}  // namespace
}  // namespace orvane::platform
