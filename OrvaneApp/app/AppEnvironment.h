// The process-wide environment: which user-defaults domains, pasteboard,
// ssh program and folders the application works with. Built once
// (AppEnvironment::current()) and never changed; the delegate and the
// objects it builds take these from here rather than from the system.
//
// On Linux the user's Application Support folder is the XDG data home and
// the query sockets go under $XDG_RUNTIME_DIR when the session has one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/app/KeptOutputController.h"
#include "OrvaneApp/base/ClipboardPayload.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

// What the environment is built from: the process's variables and the
// desktop's user folders, read once.
struct EnvironmentSource {
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> xdgDataHome;
  std::optional<std::filesystem::path> xdgDownloadDir;
  std::optional<std::filesystem::path> xdgRuntimeDir;
  std::filesystem::path temporaryDirectory;
  unsigned uid = 0;

  static EnvironmentSource fromProcess();
};

struct AppEnvironment {
  bool isSmokeTest = false;
  bool isBenchmark = false;
  std::shared_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<platform::UserDefaults> sessionDefaults;
  std::shared_ptr<platform::UserDefaults> windowDefaults;
  std::optional<std::string> windowSuite;
  std::optional<std::filesystem::path> importedThemes;
  std::optional<std::string> fallbackShell;
  std::shared_ptr<ClipboardPasteboard> pasteboard;
  std::string sshPath = "/usr/bin/ssh";
  std::filesystem::path remoteDownloads;
  std::filesystem::path scrollback;
  std::optional<KeptOutputSetting> outputRestoration;
  bool scratchScrollback = false;
  std::filesystem::path querySockets;

  // The process's environment, built on first use (once, whatever thread
  // reads it first).
  static const AppEnvironment& current();
  // The pasteboard current() will carry; the toolkit installs the display's
  // clipboard before the environment is first read. Without one the
  // environment carries a pasteboard in memory.
  static void installGeneralPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard);

  static AppEnvironment make(const EnvironmentSource& source, std::shared_ptr<platform::UserDefaults> defaults,
                             std::shared_ptr<ClipboardPasteboard> pasteboard);

  // The folder for Unix-domain sockets: `preferred` while the longest
  // socket name placed there still fits a socket address, else `fallback`.
  static std::filesystem::path socketFolder(const std::filesystem::path& preferred,
                                            const std::filesystem::path& fallback);

  // Removes the folders that only this run uses (none in the application's
  // own environment: scratchScrollback is false there).
  void removeScratchStores() const;
};

}  // namespace orvane
