// The engine's clipboard reads of another program's contents: a second
// connection to the virtual X server offers them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "OrvaneApp/terminal/ToolkitPasteboard.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/display_test/display_test_util.h"

namespace orvane {
namespace {

// Owner and reader share this process and its main loop, so a transfer can finish only while
// displayTestRunUntil turns that loop.
TEST(ToolkitPasteboardDisplay, ReadsAnotherProgramsFilesAndTextAsTheEngineAsks) {
  if (auto opened = platform::Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* other = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
  ASSERT_NE(other, nullptr);
  // The lengths, 19 and 8, count the bytes without the terminating NUL; static bytes are
  // referenced, not copied.
  GBytes* list = g_bytes_new_static("file:///tmp/a%20b\r\n", 19);
  GBytes* html = g_bytes_new_static("<i>x</i>", 8);
  GdkContentProvider* parts[] = {gdk_content_provider_new_for_bytes("text/uri-list", list),
                                 gdk_content_provider_new_for_bytes("text/html", html)};
  // The union takes over both part providers, so only the union is unreferenced at the end.
  GdkContentProvider* provider = gdk_content_provider_new_union(parts, 2);
  gdk_clipboard_set_content(gdk_display_get_clipboard(other), provider);

  platform::Pasteboard& general = platform::Pasteboard::general();
  // The new owner becomes known through display events; reading earlier could meet the previous
  // clipboard state.
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return !general.holdsOwnContents() && general.types().size() >= 2; }));
  ToolkitPasteboard engine(general);
  EXPECT_TRUE(engine.read({"text/html"}).empty()) << "another program's data needs the desktop's answer";
  std::optional<std::pair<std::vector<ClipboardEntry>, std::vector<std::string>>> answer;
  engine.readAsync({"text/plain", "text/html"},
                   [&](auto contents, auto available) { answer.emplace(std::move(contents), std::move(available)); });
  EXPECT_FALSE(answer.has_value());
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return answer.has_value(); }));
  // No text/plain was offered: it is made from the URI list, with %20 decoded, the line ending
  // dropped and the path quoted for its space.
  EXPECT_EQ(answer->first,
            (std::vector<ClipboardEntry>{{"text/plain", "'/tmp/a b'"}, {"text/html", "<i>x</i>"}}));
  EXPECT_EQ(answer->second, (std::vector<std::string>{"text/plain", "text/uri-list", "text/html"}));

  g_object_unref(provider);
  g_bytes_unref(list);
  g_bytes_unref(html);
  // This connection owns the offered contents, so it closes only after the reads.
  gdk_display_close(other);
}

}  // namespace
}  // namespace orvane
