// What a surface asks of the host while it handles its threads' messages:
// an OSC 52 clipboard write, a desktop notification under the app-wide
// limits, a finished command; and the text of a window-title report. All
// of it runs on the main thread, inside the tick.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/runtime/runtime_action.h"

namespace plinket::runtime {

struct EmbeddedApp;
struct Surface;

// The byte count valid base64 of this text decodes to, padded or not;
// none when its length cannot be valid.
std::optional<size_t> osc52_decoded_length(std::string_view text);

// Applies "clipboard-write" (ask makes the host confirm), decodes and hands
// one "text/plain" entry to the host. Deny and invalid text are logged and
// write nothing. OutOfMemory when the decode buffer cannot be had.
Result<void> surface_osc52_write(Surface& surface, std::string_view text, plinket_clipboard_e clipboard);

inline constexpr uint64_t kNotificationMinIntervalS = 1;
inline constexpr uint64_t kNotificationIdenticalWindowS = 4;

// At most one a second across the app; the same title and body again
// within four whole seconds is suppressed. Only a notification handed to
// the host moves the limits.
void surface_desktop_notification(Surface& surface, std::string_view title, std::string_view body);

bool app_perform_command_finished(EmbeddedApp& app, ActionTarget target, const CommandFinishedPayload& payload);

// ESC ] l, the title, ESC \, in one allocation of exactly that length,
// which the caller frees.
Result<std::span<char>> title_report_alloc(const Allocator& allocator, std::string_view title);

}  // namespace plinket::runtime
