// One helper a session: each instance asks for the helper's own bus name and
// only the one that gets it runs. The name goes when its owner exits, so a
// helper that crashed never blocks the next login.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <string>
#include <string_view>

namespace orvane::docktile {

inline constexpr std::string_view kHelperBusName = "dev.orvane.Orvane.DockTile";

// True when this connection now owns the name, false when another does; the
// error is a sentence for the user.
std::expected<bool, std::string> claimSingleInstance(GDBusConnection* bus, std::string_view name);

}  // namespace orvane::docktile
