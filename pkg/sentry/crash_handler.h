// The fatal-signal handler: async-signal-safe from the signal to the written
// record, then the default action.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/sentry/sentry.h"

namespace sentry {

// Chooses this process's record file in `database` and catches the fatal
// signals. False when the path does not fit.
bool crash_handler_install(std::string_view database, sentry_crash_context_function_t hook);

// Puts back the signal actions that install replaced.
void crash_handler_uninstall();

// The pending record the calling thread sends now, which a crash of this
// thread removes; empty when it is done.
void crash_handler_set_claim(std::string_view path);

// The release and tags a crash record carries from now on; tags beyond the
// record's room are left out of it.
void crash_handler_set_scope(std::string_view release,
                             const std::vector<std::pair<std::string, std::string>>& tags);

}  // namespace sentry
