// The application's entry point: prepares the engine's process-wide state,
// opens the display, then hands the process to the application's run loop
// with the application delegate in charge.
#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AppIconSessionDesktop.h"
#include "OrvaneApp/app/CommandLine.h"
#include "OrvaneApp/app/DesktopApplication.h"
#include "OrvaneApp/app/KeptOutputController.h"
#include "OrvaneApp/app/RunningInstance.h"
#include "OrvaneApp/app/WindowRequest.h"
#include "OrvaneApp/base/CodePages.h"
#include "OrvaneApp/base/StackPages.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/terminal/EngineClipboard.h"
#include "OrvaneApp/terminal/ToolkitPasteboard.h"
#include "engine/plinket.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GpuDisplay.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/ToolkitRenderer.h"
#include "platform/appkit/ToolkitTheme.h"
#include "platform/appkit/WindowBlur.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/AllocatorBounds.h"
#include "platform/foundation/Bundle.h"
#include "platform/updater/Relaunch.h"

namespace {

using orvane::AppDelegate;
using orvane::platform::Application;
using orvane::platform::ApplicationDelegate;
using orvane::platform::kGlibcAllocator;
using orvane::platform::TerminateReply;

// Threads take an arena of their own only during the launch; after it no
// further arena is made, and later threads (five a terminal) share those
// there are: each of some forty with its own kept the blocks it freed, a
// few MiB. During the launch the threads that shared the main thread's
// arena (the driver's loading, the renderer's warm-up) held its lock while
// the main thread built the first window, a sixth of the start. glibc
// fixes the limit as it makes the first arena past the test count, so that
// count is out of reach until the limit is set.

void separateAllocationArenasForTheStart() {
  if (kGlibcAllocator) mallopt(M_ARENA_TEST, 1 << 20);
}

void shareAllocationArenas() {
  if (kGlibcAllocator) mallopt(M_ARENA_MAX, 2);
}

// What the launch freed stays resident in the arenas, 1 to 4 MiB, until
// something hands it back: once the start has settled (the first prompt
// shows within a fraction of a second) it goes, on a worker, since a trim
// walks every arena for about a millisecond.
//
// The start also reached into much of the libraries' code once (the
// driver's compiler, the toolkit's style and set-up): some 18 MiB of pages
// an idle window kept mapped, which a later use maps again from the page
// cache. The same worker unmaps them, off the main thread.
void releaseLaunchMemoryOnceSettled() {
  orvane::platform::DispatchQueue::global().asyncAfter(std::chrono::seconds(2), [] {
    if (kGlibcAllocator) malloc_trim(0);
    (void)orvane::releaseReadOnlyFilePages();
  });
}

// The toolkit's parse of its style sheet reached some 700 KiB deep into the
// main thread's stack during the launch; once the start has settled those
// pages go back. The loop's own calls reach far less deep than the margin.
void releaseLaunchStackOnceSettled() {
  orvane::platform::DispatchQueue::main().asyncAfter(std::chrono::seconds(2),
                                                     [] { (void)orvane::releaseStackPagesBelow(128 * 1024); });
}

// The platform application's lifecycle, in the delegate's own terms.
class DelegateLifecycle final : public ApplicationDelegate {
 public:
  explicit DelegateLifecycle(AppDelegate& delegate) : delegate_(delegate) {}
  void applicationDidFinishLaunching() override {
    delegate_.applicationDidFinishLaunching();
    shareAllocationArenas();
    releaseLaunchMemoryOnceSettled();
    releaseLaunchStackOnceSettled();
  }
  TerminateReply applicationShouldTerminate() override {
    return delegate_.applicationShouldTerminate() == AppDelegate::TerminateReply::now ? TerminateReply::now
                                                                                       : TerminateReply::cancel;
  }
  void applicationWillTerminate() override { delegate_.applicationWillTerminate(); }
  void applicationDidBecomeActive() override { delegate_.applicationDidBecomeActive(); }
  void applicationDidResignActive() override { delegate_.applicationDidResignActive(); }
  void applicationShouldHandleReopen(bool) override { delegate_.applicationShouldHandleReopen(); }
  // Settings files ask to be imported; folders open as workspaces. Nothing
  // that is a file here (a web address) is told to select a folder.
  void applicationOpenFiles(const std::vector<std::string>& paths) override {
    if (paths.empty()) {
      delegate_.newOrvaneWorkspaceHere(paths);
      return;
    }
    std::vector<std::string> settings, folders;
    for (const std::string& path : paths)
      (orvane::CommandLine::isSettingsFile(path) ? settings : folders).push_back(path);
    if (!settings.empty()) delegate_.openFiles(settings);
    if (!folders.empty()) delegate_.newOrvaneWorkspaceHere(folders);
  }

 private:
  AppDelegate& delegate_;
};

// The engine's general help: "--help" or "-h" before any "-e", and no
// "+action" whose own help it would be.
bool helpRequested(int argc, char** argv) {
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-e") break;
    if (argument.starts_with('+')) return false;
    if (argument == "--help" || argument == "-h") help = true;
  }
  return help;
}

// Where the command was typed; a folder gone since leaves the root.
std::string currentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string("/") : current.string();
}

}  // namespace

int main(int argc, char** argv) {
  separateAllocationArenasForTheStart();
  orvane::platform::mapLargeBlocksApart();
  // An executable whose own path cannot be read has no resource folder.
  const auto bundle = orvane::platform::Bundle::main();
  if (!bundle.executablePath().empty()) {
    setenv("PLINKET_RESOURCES_DIR", (bundle.resourcePath() + "/plinket").c_str(), 1);
  }
  // The engine keeps the environment it is started with: nothing may change
  // it later.
  orvane::platform::toolkitRendererChoose();
  orvane::platform::toolkitThemeChoose({argv, static_cast<size_t>(argc)});

  // "--version" is the application's own, the version About shows.
  const std::span<char* const> arguments(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
  if (orvane::CommandLine::asksForVersion(arguments)) {
    const orvane::AppVersion::Info info = orvane::AppVersion::bundleInfo();
    std::fputs(orvane::CommandLine::versionText(orvane::AppVersion::current(&info)).c_str(), stdout);
    return 0;
  }
  if (plinket_init(static_cast<uintptr_t>(argc), argv) != PLINKET_SUCCESS) {
    std::fputs("Unable to initialize libplinket\n", stderr);
    return 1;
  }
  // "+version", "--help" and the engine's other actions answer on the
  // terminal and end the process here, before any display is opened. The
  // general help starts with the application's own options.
  if (helpRequested(argc, argv)) {
    std::fputs(orvane::WindowRequest::usage.data(), stdout);
    std::fflush(stdout);
  }
  plinket_cli_try_action();
  // What the command line cannot take is refused before anything opens,
  // here or in the Orvane already running.
  const auto commandLine =
      orvane::CommandLine::read(arguments, currentDirectory(), orvane::WorkingDirectoryStore::homeFolder());
  if (!commandLine) {
    std::fprintf(stderr, "Orvane: %s\n", commandLine.error().c_str());
    std::fflush(stderr);
    // At once: the engine's start-up thread may still run, and the
    // destructors of an ordinary exit would race it.
    std::_Exit(1);
  }

  if (auto connected = Application::connectDisplay(); !connected) {
    std::fprintf(stderr, "%s\n", connected.error().c_str());
    std::fflush(stderr);
    // At once, as above: an ordinary exit's destructors would race the
    // engine's start-up thread, and once in a while hung there.
    std::_Exit(1);
  }
  orvane::platform::toolkitRendererDisplayOpened();
  orvane::platform::toolkitThemeDisplayConnected();
  std::setlocale(LC_NUMERIC, "C");
  // The engine draws on the desktop's GPU; its first device is made while
  // the display's opening goes on.
  orvane::platform::gpuUseDesktopDisplay();
  orvane::platform::gpuPrepareDevice();
  if (auto opened = Application::openDisplay(); !opened) {
    std::fprintf(stderr, "%s\n", opened.error().c_str());
    orvane::platform::gpuFinishPreparingDevice();
    return 1;
  }
  // Windows can ask for blur.
  orvane::platform::windowBlurInstallResolver();
  // Before the environment is first read: the engine's clipboard requests
  // and the views' copy and paste share the desktop's clipboard.
  orvane::AppEnvironment::installGeneralPasteboard(
      std::make_shared<orvane::ToolkitPasteboard>(orvane::platform::Pasteboard::general()));
  // Selecting with the pointer copies to the primary selection, and the
  // middle button pastes it.
  orvane::EngineClipboard::setSelectionPasteboard(
      std::make_shared<orvane::ToolkitPasteboard>(orvane::platform::Pasteboard::primarySelection()));

  // Themes with light and dark variants follow the desktop's appearance.
  orvane::SettingsConfig::setAppearanceIsDark(&orvane::platform::DesktopAppearance::isDark);

  Application& application = Application::shared();
  auto commands = orvane::AppCommands::make();
  const orvane::AppEnvironment& environment = orvane::AppEnvironment::current();
  // One store of kept output for the whole process.
  auto keptOutput = std::make_shared<orvane::ScrollbackKeptOutputStore>(
      std::make_shared<orvane::ScrollbackStore>(environment.scrollback));
  auto delegate = AppDelegate::make(AppDelegate::Parts{
      environment, std::make_shared<orvane::DesktopApplication>(), commands, std::move(keptOutput),
      std::make_shared<orvane::AppIconSessionDesktop>(), orvane::AppIconSessionDesktop::mainBundle()});
  commands->setDelegate(delegate);
  const auto appearance = orvane::platform::DesktopAppearance::observe([weak = std::weak_ptr(delegate)] {
    if (auto d = weak.lock()) d->appearanceChanged(orvane::platform::DesktopAppearance::isDark());
  });
  // Files and folders as the file manager's "Open With" hands them over
  // (file URIs) or as typed (paths): a folder opens a new workspace, a
  // settings file asks to be imported, in this instance or the running
  // one. Terminal options open the first window, or with Orvane already
  // running, a new window of that instance.
  application.setFilesToOpen(commandLine->files);
  const std::vector<std::string>& options = commandLine->options;
  delegate->setLaunchArguments(options);
  DelegateLifecycle lifecycle(*delegate);
  application.setDelegate(&lifecycle);
  application.onRegisterOnBus = [held = commands.get()](GDBusConnection* bus) { held->registerBusObjects(bus); };
  application.onLeaveBus = [held = commands.get()] { held->unregisterBusObjects(); };
  application.setActivationPolicy(orvane::platform::ActivationPolicy::regular);
  application.setActivatesRunningInstance(options.empty() && commandLine->files.empty());
  application.run();
  application.setDelegate(nullptr);
  orvane::platform::gpuFinishPreparingDevice();
  if (!application.hasLaunched() && !options.empty()) {
    return orvane::RunningInstance::forward(application, options);
  }
  // An installed update takes the process over once the loop has ended.
  orvane::platform::relaunchIfRequested(argv);
  return 0;
}
