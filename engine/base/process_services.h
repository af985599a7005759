// Small services of the process base: the temporary directory and the
// regular-expression library's status codes as engine errors.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket {

// TMPDIR, else TMP, else "/tmp"; trailing slashes of a variable are dropped.
// The result points into the environment or at the constant.
std::string_view tmp_dir(std::span<char* const> environment);

// A status >= 0 is a value; a negative one the error named after it.
Result<int32_t> regex_error_from_code(int32_t status);

}  // namespace plinket
