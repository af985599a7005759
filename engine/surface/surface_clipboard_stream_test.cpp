// The clipboard through a real surface: a program on a pty asks to read and
// to write the clipboard by OSC 52, the host answers through the C
// interface, and the reply reaches the program; a copied selection takes
// the replacements of a configuration file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/configuration/capi/config_handle.h"
#include "engine/plinket.h"
#include "engine/runtime/app.h"
#include "engine/surface/surface_new.h"
#include "engine/surface/surface_test_util.h"
#include "platform/appkit/View.h"

namespace plinket::runtime {
namespace {

namespace fs = std::filesystem;

constexpr auto kLimit = std::chrono::seconds(20);

struct ClipboardHost {
  std::vector<void*> reads;
  std::vector<std::string> writes;

  static bool action(plinket_app_t, plinket_target_s, plinket_action_s) { return false; }
  static void wakeup(void*) {}
  static ClipboardHost& of(void* surface_userdata) { return *static_cast<ClipboardHost*>(surface_userdata); }
  static plinket_clipboard_read_result_e read(void* userdata, plinket_clipboard_e, void* request, const char* const*,
                                              size_t, bool) {
    of(userdata).reads.push_back(request);
    return PLINKET_CLIPBOARD_READ_STARTED;
  }
  static void write(void* userdata, plinket_clipboard_e, const plinket_clipboard_content_s* contents, size_t count,
                    bool) {
    for (size_t i = 0; i < count; ++i) of(userdata).writes.emplace_back(contents[i].data, contents[i].len);
  }
};

// A temporary folder, an app whose host records the clipboard, and a
// surface running a command; everything undone at the end.
class SurfaceClipboardStream : public ::testing::Test {
  QuietSurfaceEnvironment environment_;

 protected:
  void TearDown() override {
    if (surface != nullptr) plinket_surface_free(surface);
    if (app != nullptr) plinket_app_free(app);
    plinket_config_free(config);
    fs::remove_all(dir);
  }

  // The app on the configuration as loaded so far, and a surface for
  // `command`.
  void start(const std::string& command) {
    plinket_config_finalize(config);
    ASSERT_EQ(plinket_config_diagnostics_count(config), 0u);
    plinket_host_runtime_s runtime{};
    runtime.userdata = &host;
    runtime.wakeup_cb = ClipboardHost::wakeup;
    runtime.action_cb = ClipboardHost::action;
    runtime.read_clipboard_cb = ClipboardHost::read;
    runtime.write_clipboard_cb = ClipboardHost::write;
    app = app_new(runtime, config::config_from_handle(config), AppWarmup::skip);
    ASSERT_NE(app, nullptr);
    plinket_surface_config_s request = plinket_surface_config_new();
    request.platform_tag = PLINKET_PLATFORM_MACOS;
    request.nsview = &view_;
    request.command = command.c_str();
    request.userdata = &host;
    surface = plinket_surface_new(app, &request);
    ASSERT_NE(surface, nullptr);
  }

  fs::path dir = surface_test_folder("plinket-clipboard");
  ClipboardHost host;
  plinket_config_t config = plinket_config_new();
  EmbeddedApp* app = nullptr;
  plinket_surface_t surface = nullptr;

 private:
  orvane::platform::View view_;
};

TEST_F(SurfaceClipboardStream, Osc52ReadAndWriteReachTheHostAndTheReplyTheProgram) {
  const fs::path received = dir / "received";
  ASSERT_NO_FATAL_FAILURE(
      start("sh -c 'stty raw -echo; printf \"\\033]52;c;aGVsbG8=\\033\\\\\\\\\\033]52;c;?\\007\"; "
            "exec cat -v > " + received.string() + "'"));

  auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (host.reads.empty() && std::chrono::steady_clock::now() < deadline) plinket_app_tick(app);
  ASSERT_EQ(host.reads.size(), 1u);
  EXPECT_EQ(host.writes, std::vector<std::string>{"hello"});

  const plinket_clipboard_content_s content{"text/plain", "abc", 3};
  const plinket_clipboard_complete_s completion{.contents = &content, .contents_len = 1, .confirmed = true};
  plinket_surface_complete_clipboard_request(surface, &completion, host.reads[0]);

  std::string text;
  deadline = std::chrono::steady_clock::now() + kLimit;
  while (text.find("^[]52;c;YWJj^[\\") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    plinket_app_tick(app);
    std::ifstream in(received, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(text, "^[]52;c;YWJj^[\\");
}

TEST_F(SurfaceClipboardStream, ACopiedSelectionTakesTheConfiguredReplacements) {
  // Box-drawing lines become plus signs, an em dash two hyphens.
  const fs::path file = dir / "config";
  std::ofstream(file) << "clipboard-codepoint-map = U+2500-U+257F=+\n"
                         "clipboard-codepoint-map = U+2014=--\n";
  plinket_config_load_file(config, file.c_str());
  // In a shell of its own: a command's first word replaces the shell.
  ASSERT_NO_FATAL_FAILURE(
      start("sh -c \"printf '\\342\\224\\214\\342\\224\\200\\342\\224\\220 a\\342\\200\\224b'; sleep 60\""));

  // Copied again until the program's text is on the screen.
  const auto copied = [&] { return !host.writes.empty() && host.writes.back().find('a') != std::string::npos; };
  auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!copied() && std::chrono::steady_clock::now() < deadline) {
    plinket_app_tick(app);
    for (std::string_view action : {"select_all", "copy_to_clipboard:plain"})
      plinket_surface_binding_action(surface, action.data(), action.size());
  }
  ASSERT_TRUE(copied());
  EXPECT_EQ(host.writes.back(), "+++ a--b");
}

}  // namespace
}  // namespace plinket::runtime
