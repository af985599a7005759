// Values written as JSON, for envelope items.
#pragma once

#include <string>

#include "pkg/sentry/sentry.h"

namespace sentry {

// Appends the value's JSON text; strings are written byte for byte apart
// from the escapes JSON requires.
void value_write_json(sentry_value_t value, std::string& out);

}  // namespace sentry
