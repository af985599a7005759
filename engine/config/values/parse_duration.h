// Durations as sums of terms such as "1h 30m": each a decimal number with
// underscores, immediately followed by a unit of `kDurationUnits`.
#pragma once

#include "engine/base/error.h"
#include "engine/config/values/duration.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Terms may be separated by ASCII whitespace; the sum saturates at 2^64 - 1.
// A bare number ends the parse: zero makes the whole duration zero, any
// other is InvalidValue. Absent, empty or blank text: ValueRequired.
Result<Duration> parse_duration(ValueText text);

}  // namespace plinket::config
