#include "engine/termio/errno_error.h"

#include <string.h>

#include <cerrno>

namespace plinket::termio {

Error errno_error(int code) {
  switch (code) {
    case ENOENT: return Error::FileNotFound;
    case EACCES: case EPERM: return Error::AccessDenied;
    case ENOTDIR: return Error::NotDir;
    case EISDIR: return Error::IsDir;
    case ELOOP: return Error::SymLinkLoop;
    case ENAMETOOLONG: return Error::NameTooLong;
    default: return Error::Unexpected;
  }
}

Error pipe_errno_error(int code) {
  switch (code) {
    case EMFILE: return Error::ProcessFdQuotaExceeded;
    case ENFILE: return Error::SystemFdQuotaExceeded;
    default: return Error::Unexpected;
  }
}

std::string_view errno_name(int code) {
  const char* name = strerrorname_np(code);
  return name != nullptr ? name : "EUNKNOWN";
}

std::string_view errno_name_short(int code) { return errno_name(code).substr(1); }

}  // namespace plinket::termio
