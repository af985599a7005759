// A preview pane on the real web view, on a virtual display: a local page
// loads, its title and text are read, a script is evaluated, and a dialog
// the page opens is refused and shown in the notice.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/preview/PreviewNoticeView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "orvane_stage_dir.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/webkit/WebKitGtkModule.h"

namespace orvane {
namespace {

// Drives one preview pane from creation to close, with a host that stubs every request and keeps
// only the kinds of the events it is told of. The pane answers through callbacks, so each step
// passes a lambda that fills an optional local, then runs displayTestRunUntil until that optional
// holds a value. The steps build on one another: the text, the script and the dialog all use the
// page loaded first.
struct Host : PreviewHost {
  std::vector<OrvaneEvent::Kind> events;
  std::expected<void, std::string> setAlias(const std::optional<std::string>&, PreviewView&) override {
    return {};
  }
  void closePreview(PreviewView&) override {}
  void openInBrowser(const std::string&) override {}
  void save(const std::string&, const std::string&, PreviewView&) override {}
  void record(OrvaneEvent::Kind kind, PreviewView&) override { events.push_back(kind); }
  ShortcutSettings shortcutSettings() const override { return ShortcutSettings(); }
};

TEST(PreviewViewDisplay, ALocalPageLoadsAndIsRead) {
  // gtk_init_check returns false where gtk_init would end the process, so a machine without a
  // display skips the test.
  if (!gtk_init_check()) GTEST_SKIP() << "no display: the preview pane is not tried on WebKitGTK";
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("orvane-preview-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The temporary stream is destroyed at the end of this statement, which writes the page out
  // before the pane opens it.
  std::ofstream(folder / "page.html") << "<!doctype html><title>Local page</title><p>Alpha "
                                         "beta</p><script>console.log('hello', {a: 1})</script>";

  auto host = std::make_shared<Host>();
  PreviewServices services;  // the standard policy
  auto pane = PreviewView::make("file://" + (folder / "page.html").string(), Uuid::random(), host,
                                false, services,
                                platform::webKitGtkModuleFactory(std::string(ORVANE_STAGE_DIR) + "/lib/orvane/orvane-webkit.so"));
  ASSERT_NE(pane, nullptr);
  GtkWindow* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_default_size(window, 640, 480);
  gtk_window_set_child(window, pane->webView().widget());
  gtk_window_present(window);

  std::optional<PreviewPageResult> loaded;
  pane->whenLoaded([&](const PreviewPageResult& r) { loaded = r; });
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return loaded.has_value(); }));
  EXPECT_EQ(loaded->state, "loaded");
  EXPECT_EQ(loaded->title, "Local page");
  EXPECT_EQ(std::count(host->events.begin(), host->events.end(), OrvaneEvent::Kind::previewNavigated), 1);
  // The page's console came through the injected script.
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return !pane->console().entries().empty(); }));
  // The two console arguments become one text joined by a space, the object as JSON: {a: 1}
  // arrives as {"a":1}.
  EXPECT_EQ(pane->console().entries().front(), (PreviewConsoleEntry{"log", "hello {\"a\":1}"}));

  std::optional<std::expected<std::string, PreviewView::Failure>> text;
  pane->readText(false, [&](auto r) { text = std::move(r); });
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "Alpha beta");

  std::optional<std::expected<std::string, PreviewView::Failure>> value;
  // The result is the promise's resolved value as text, "42", not the promise itself.
  pane->evaluate("new Promise(done => done(40 + 2))", [&](auto r) { value = std::move(r); });
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return value.has_value(); }));
  EXPECT_EQ(*value, "42");

  // The value still holds "42"; unless emptied, the next wait would end at once, before the alert
  // had run.
  value.reset();
  pane->evaluate("alert('hi')", [&](auto r) { value = std::move(r); });
  ASSERT_TRUE(platform::displayTestRunUntil([&] { return value.has_value(); }));
  EXPECT_EQ(pane->notification(), "alert() not shown: hi");

  pane->close();
  gtk_window_destroy(window);
  pane.reset();
  std::error_code ignored;
  // With an error code the removal does not throw, so a leftover folder cannot fail the test.
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace orvane
