// Relaunching into an installed update: the application asks for it when
// the new install tree is in place, and once its run loop has ended the
// process becomes the new executable, with the same arguments and the
// environment the process was started with. Replacing the process image
// closes every descriptor (they are all close-on-exec), so the display
// connection and the bus name are gone before the new version starts, and
// whoever waits for the process keeps waiting for the new version.
#pragma once

#include <filesystem>
#include <optional>

namespace orvane::platform {

void requestRelaunch(std::filesystem::path executable);
std::optional<std::filesystem::path> requestedRelaunch();

// Returns only when no relaunch was asked for, or when starting the new
// executable failed (and says so on standard error).
void relaunchIfRequested(char** argv);

}  // namespace orvane::platform
