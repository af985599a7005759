// Opening a URL or a file: the host is asked first (the open-URL action);
// when it declines, files the engine wrote itself go to the system opener,
// while links found in terminal content are never opened by the fallback.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// The kinds the host receives with the action.
enum class UrlKind : uint32_t { link = 0, text_file = 1, html_file = 2, hyperlink = 3 };

// The opener that runs where the host declines, found on PATH.
inline constexpr const char* kSystemOpener = "xdg-open";

// No error when the host handled it. UntrustedLink for a link or a
// hyperlink the host did not open; the opener's start errors otherwise.
// Main thread.
Result<void> surface_open_url(Surface& surface, std::string_view url, UrlKind kind);

}  // namespace plinket::runtime
