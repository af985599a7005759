#include "engine/termio/errno_error.h"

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

}  // namespace plinket::termio
