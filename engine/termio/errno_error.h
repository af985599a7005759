// The engine error for a failed file-system call's errno.
#pragma once

#include "engine/base/error.h"

namespace plinket::termio {

Error errno_error(int code);

}  // namespace plinket::termio
