// The two complaints of +list-fonts about a discovered face whose names
// cannot be read; the face is then skipped.
#pragma once

#include "engine/base/error.h"

namespace plinket::cli {

// "failed to get font family name: error.NAME", error level, "list_fonts".
void list_fonts_log_family_error(Error error);

// "failed to get font name: error.NAME", error level, "list_fonts".
void list_fonts_log_name_error(Error error);

}  // namespace plinket::cli
