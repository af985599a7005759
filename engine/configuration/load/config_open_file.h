// Opening a configuration file for reading: only a regular file that holds
// something is handed back, and the kind of anything else can be named.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

// The descriptor, the caller's to close. FileNotFound silently; any other
// open or status failure is logged and FileOpenFailed; NotAFile;
// FileIsEmpty.
Result<int> config_open_file(std::string_view path);

// Opens for reading relative to the current directory: FileNotFound,
// AccessDenied, IsDir, NotDir, SymLinkLoop, NameTooLong or Unexpected.
Result<int> file_open_read(std::string_view path);

// "directory", "named_pipe" and the other kinds of what is not a regular
// file, by its mode.
std::string_view file_kind_name(mode_t mode);

// The error of a failed call by its errno.
Error file_errno_error(int code);

}  // namespace plinket::config
