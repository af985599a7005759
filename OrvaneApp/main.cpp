// The application's entry point: prepares the engine's process-wide state,
// opens the display, then hands the process to the application's run loop
// with the application delegate in charge.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "OrvaneApp/AppDelegate.h"
#include "OrvaneApp/ShortcutMenuShortcuts.h"
#include "engine/plinket.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/Bundle.h"

namespace {

using orvane::AppDelegate;
using orvane::platform::Application;
using orvane::platform::ApplicationDelegate;
using orvane::platform::Window;

// Until the delegate launches its own windows: one empty window, whose
// closing quits, since a Linux desktop has no Dock to quit from.
class LaunchWindow final : public Window {
 public:
  using Window::Window;
  bool windowShouldClose() override {
    Application::shared().terminate();
    return false;
  }
};

// The application's lifecycle reaches the delegate through this until the
// delegate answers the application's callbacks itself.
class AppDelegateLifecycle final : public ApplicationDelegate {
 public:
  explicit AppDelegateLifecycle(std::weak_ptr<AppDelegate> delegate) : delegate_(std::move(delegate)) {}
  void applicationDidFinishLaunching() override {
    window_ = std::make_unique<LaunchWindow>(orvane::platform::makeRect(0, 0, 800, 600));
    window_->setTitle("Orvane");
    window_->makeKeyAndOrderFront();
  }
  void applicationWillTerminate() override { window_.reset(); }

 private:
  std::weak_ptr<AppDelegate> delegate_;
  std::unique_ptr<LaunchWindow> window_;
};

// Set once, by main; the delegate global holds the one strong reference.
Application* application = nullptr;
std::shared_ptr<AppDelegate> delegate;

}  // namespace

int main(int argc, char** argv) {
  // An executable whose own path cannot be read has no resource folder.
  const auto bundle = orvane::platform::Bundle::main();
  if (!bundle.executablePath().empty()) {
    setenv("PLINKET_RESOURCES_DIR", (bundle.resourcePath() + "/plinket").c_str(), 1);
  }

  if (plinket_init(static_cast<uintptr_t>(argc), argv) != PLINKET_SUCCESS) {
    std::fputs("Unable to initialize libplinket\n", stderr);
    return 1;
  }
  // "+version", "--help" and the engine's other actions answer on the
  // terminal and end the process here, before any display is opened.
  plinket_cli_try_action();

  if (auto opened = Application::openDisplay(); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    return 1;
  }
  std::setlocale(LC_NUMERIC, "C");

  application = &Application::shared();
  delegate = AppDelegate::make();
  // The menus and the key lookup follow the user's shortcut table.
  if (const auto& defaults = delegate->environment().defaults)
    delegate->setShortcuts(
        std::make_shared<orvane::ShortcutMenuShortcuts>(orvane::ShortcutSettings::load(defaults.get())));
  AppDelegateLifecycle lifecycle(delegate);
  application->setDelegate(&lifecycle);
  application->setActivationPolicy(orvane::platform::ActivationPolicy::regular);
  application->run();
  application->setDelegate(nullptr);
  return 0;
}
