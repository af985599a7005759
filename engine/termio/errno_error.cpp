#include "engine/termio/errno_error.h"

#include <string.h>

#include <cerrno>

#include "engine/base/errno_answer.h"

namespace plinket::termio {

Error errno_error(int code) {
  static constexpr int kToldApart[] = {ENOENT, EACCES, EPERM, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG};
  return errno_answer(code, kToldApart);
}

Error pipe_errno_error(int code) {
  static constexpr int kToldApart[] = {EMFILE, ENFILE};
  return errno_answer(code, kToldApart);
}

std::string_view errno_name(int code) {
  const char* name = strerrorname_np(code);
  return name != nullptr ? name : "EUNKNOWN";
}

std::string_view errno_name_short(int code) { return errno_name(code).substr(1); }

}  // namespace plinket::termio
