// Commands that widget handlers append to their event context, and their
// execution by the runtime: timers, the mouse shape, focus requests, the
// clipboard, the window title, full refreshes, notifications and colour
// queries.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/tui/tui_widget.h"

namespace plinket::tui {

// Append one command; the text variants copy their texts. OutOfMemory.
Result<void> tui_command_append(TuiEventContext& context, const TuiCommand& command);
Result<void> tui_command_schedule_tick(TuiEventContext& context, TuiWidget widget, uint64_t deadline);
Result<void> tui_command_with_text(TuiEventContext& context, TuiCommand::Kind kind, std::string_view text);
Result<void> tui_command_notify(TuiEventContext& context, std::optional<std::string_view> title,
                                std::string_view body);

struct WidgetApp;

// Carries out and then empties the commands, freeing their texts. Failed
// writes of titles, notifications, copies and colour queries are logged and
// passed over; only OutOfMemory (of a copy or of the timer list) ends it.
Result<void> tui_command_execute_all(WidgetApp& app, TuiList<TuiCommand>& commands);

}  // namespace plinket::tui
