#include "engine/configuration/load/config_open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/base/errno_answer.h"
#include "engine/base/log.h"

namespace plinket::config {

Error file_errno_error(int code) {
  static constexpr int kToldApart[] = {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG};
  static constexpr ErrnoAnswer kOwn[] = {{ENOMEM, Error::OutOfMemory}};
  return errno_answer(code, kToldApart, kOwn);
}

Result<int> file_open_read(std::string_view path) {
  std::string terminated(path);
  int fd = ::open(terminated.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(file_errno_error(errno));
  return fd;
}

std::string_view file_kind_name(mode_t mode) {
  if (S_ISBLK(mode)) return "block_device";
  if (S_ISCHR(mode)) return "character_device";
  if (S_ISDIR(mode)) return "directory";
  if (S_ISFIFO(mode)) return "named_pipe";
  if (S_ISLNK(mode)) return "sym_link";
  if (S_ISSOCK(mode)) return "unix_domain_socket";
  return "unknown";
}

Result<int> config_open_file(std::string_view path) {
  auto fd = file_open_read(path);
  if (!fd) {
    if (fd.error() == Error::FileNotFound) return fd;
    log_warn("config", "unexpected file open error path={} err={}", path, fd.error());
    return fail(Error::FileOpenFailed);
  }
  struct stat status {};
  if (::fstat(*fd, &status) != 0) {
    log_warn("config", "error getting file stat path={} err={}", path, file_errno_error(errno));
    ::close(*fd);
    return fail(Error::FileOpenFailed);
  }
  if (S_ISREG(status.st_mode) && status.st_size > 0) return fd;
  ::close(*fd);
  return fail(S_ISREG(status.st_mode) ? Error::FileIsEmpty : Error::NotAFile);
}

}  // namespace plinket::config
