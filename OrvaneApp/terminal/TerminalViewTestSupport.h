// What the terminal view's tests share: a real engine app, a window the
// view can enter, a desktop whose state the test sets, and a recorder of
// the engine calls the view makes, each passed on to the real engine.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::testing {

class TestEnvironment : public TerminalViewEnvironment {
 public:
  bool keyWindow = true;
  double scale = 1.0;
  std::optional<uint32_t> screen;
  bool active = true;
  bool dark = false;
  uint32_t modifiers = 0;
  platform::InputMethod* method = nullptr;
  std::vector<std::string> alerts;
  // The voice: what it was asked to say, whether it can, and whether it is.
  std::vector<std::string> spoken;
  bool voiceWorks = true;
  bool speaking = false;
  int beeps = 0;

  bool isKeyWindow(const platform::Window&) const override { return keyWindow; }
  double backingScaleFactor(const platform::Window&) const override { return scale; }
  std::optional<uint32_t> screenNumber(const platform::Window&) const override { return screen; }
  bool applicationIsActive() const override { return active; }
  bool darkAppearance() const override { return dark; }
  uint32_t currentModifierFlags() const override { return modifiers; }
  platform::InputMethod& inputMethod() const override { return method ? *method : platform::InputMethod::plain(); }
  void alertAndExit(std::string_view message, std::string_view, platform::Window*) override {
    alerts.emplace_back(message);
  }
  void beep() override { ++beeps; }
  bool startSpeaking(std::string_view text) override {
    spoken.emplace_back(text);
    speaking = voiceWorks;
    return voiceWorks;
  }
  void stopSpeaking() override { speaking = false; }
  bool isSpeaking() const override { return speaking; }
  // The dictionary: whether there is one, and the words looked up in it.
  bool dictionary = true;
  std::vector<std::string> lookedUp;
  bool canLookUp() const override { return dictionary; }
  bool lookUp(std::string_view word) override {
    lookedUp.emplace_back(word);
    return dictionary;
  }
  // Without a display the general pasteboard keeps its items in memory.
  platform::Pasteboard& pasteboard() const override { return platform::Pasteboard::general(); }
  // No desktop to open links with, no pointer to shape, no screen reader
  // and no user to answer prompts, unless a test's own says otherwise.
  TerminalLinkDesktop* linkDesktop() const override { return nullptr; }
  void invalidateCursorRects(platform::View&) override {}
  void setCursor(platform::View&, platform::Cursor) override {}
  void bringForward(platform::Window&) override {}
  void postAccessibilityNotification(platform::View&, AccessibilityNotification) override {}
  std::optional<std::string> promptForText(const std::string&, const std::string&, const std::string&,
                                           const std::string&, platform::Window*) override {
    return std::nullopt;
  }
};

// One engine call as the view made it.
struct Call {
  std::string name;
  double a = 0;
  double b = 0;
  uint32_t c = 0;
  std::string text;
  plinket_input_key_s key{};
  bool keyHadText = false;
};

// Installs recorders in the view's engine table while it lives.
class CallRecorder {
 public:
  CallRecorder();
  ~CallRecorder();
  std::vector<Call> calls;
  std::vector<Call> named(std::string_view name) const;
  size_t count(std::string_view name) const { return named(name).size(); }
  // The text of each call of that name, in order.
  std::vector<std::string> texts(std::string_view name) const;
  void clear() { calls.clear(); }
  static CallRecorder* current;

 private:
  TerminalSurfaceCalls saved_;
};

// An engine app for the suite, made once.
plinket_app_t testEngineApp();

// Repeats `done` while ticking the engine (the suite's, or `app`), for at
// most 20 seconds.
bool tickUntil(plinket_app_t app, const std::function<bool()>& done);
inline bool tickUntil(const std::function<bool()>& done) { return tickUntil(testEngineApp(), done); }

std::string readFile(const std::filesystem::path& path);

using TempDir = testing::TempFolder;

// A view in a window, made with a shared settings object; the default
// program sleeps.
struct ViewFixture {
  std::shared_ptr<TestEnvironment> environment = std::make_shared<TestEnvironment>();
  std::shared_ptr<TerminalSettings> settings = std::make_shared<TerminalSettings>("/usr/bin/ssh", "", "");
  std::unique_ptr<platform::Window> window =
      std::make_unique<platform::Window>(platform::makeRect(100, 200, 800, 600));
  std::shared_ptr<TerminalView> view;

  explicit ViewFixture(std::optional<std::string> command = "sleep 600",
                       std::function<void(TerminalView::Options&)> adjust = {});
  ~ViewFixture();
  // Enters the window and waits for nothing: the surface is made at once.
  void enter();
};

// Runs the main queue until `done`, or fails after thirty seconds: a shell
// or the software renderer on a loaded two-core machine can take several.
inline bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline platform::KeyEvent key(uint16_t code, std::string characters, std::string unmodified, uint32_t flags = 0) {
  platform::KeyEvent event;
  event.keyCode = code;
  event.characters = std::move(characters);
  event.charactersIgnoringModifiers = std::move(unmodified);
  event.modifierFlags = flags;
  return event;
}

// A pane container that is no canvas: nothing to reveal, pan, refresh or
// select, and no find bar; a test's panel overrides what it watches.
struct PlainPanel : platform::View, TerminalPanelHost {
  void showSecureInput(bool, bool) override {}
  void updateAppearance() override {}
  void scheduleControlsRefresh() override {}
  bool cancelInteraction() override { return false; }
  bool panScroll(const platform::ScrollEvent&, TerminalView&) override { return false; }
  void reveal(TerminalView&) override {}
  bool isRestoringFocus() const override { return false; }
  TerminalSearchBar* searchBar() const override { return nullptr; }
  TerminalSearchBar* showSearchBar() override { return nullptr; }
  void hideSearchBar() override {}
  TerminalUploadOverlay* uploadOverlay() const override { return nullptr; }
  void setUploadOverlay(std::shared_ptr<TerminalUploadOverlay>) override {}
  void titleChanged() override {}
  void showLinkPreview(std::optional<std::string>, std::optional<platform::Point>) override {}
  bool selectPane(TerminalView&) override { return false; }
  std::optional<std::string> workspaceName() const override { return std::nullopt; }
  std::shared_ptr<TerminalCanvasView> canvasView() const override { return nullptr; }
};

// A pane container that holds the bar while it is shown.
struct SearchPanel : PlainPanel {
  std::shared_ptr<TerminalSearchBar> bar;
  TerminalSearchBar* searchBar() const override { return bar.get(); }
  TerminalSearchBar* showSearchBar() override {
    if (!bar) {
      bar = TerminalSearchBar::make();
      addSubview(bar);
    }
    return bar.get();
  }
  void hideSearchBar() override {
    if (!bar) return;
    bar->removeFromSuperview();
    bar.reset();
  }
};

// A window of panes with no colours or chrome of its own; a test's window
// overrides what it watches.
struct PlainPaneWindow : platform::Window, TerminalPaneWindow {
  explicit PlainPaneWindow(platform::Rect frame = platform::makeRect(0, 0, 800, 600))
      : platform::Window(frame) {}
  void paneTookFocus(TerminalView&) override {}
  void performZoom() override {}
  void toggleFullScreen() override {}
  void showColors(std::optional<TerminalColor>, std::optional<TerminalColor>) override {}
  std::optional<TerminalColor> configuredBackground() const override { return std::nullopt; }
  std::optional<TerminalColor> configuredForeground() const override { return std::nullopt; }
  TerminalColor agentChannelColor() const override { return {0.686, 0.322, 0.871}; }
};

}  // namespace orvane::testing
