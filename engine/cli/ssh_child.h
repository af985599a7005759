// Running ssh as a child process for +ssh: argument vectors passed as they
// are (never through a shell), standard streams wired per run, every wait
// retried on interruption.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"

namespace plinket::cli {

// What a child's descriptors 0, 1 and 2 become: -1 inherits ours, any other
// value is duplicated onto it.
struct SshChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// `program` is looked up in PATH when it holds no "/". `environment` null
// keeps ours.
Result<pid_t> ssh_child_spawn(std::span<const std::string> argv, const std::vector<std::string>* environment,
                              SshChildStreams streams);

// The raw wait status.
Result<int> ssh_child_wait(pid_t pid);

// Standard output and error of a child whose input is the null device.
struct SshChildOutput {
  std::string out;
  std::string err;
  int status = 0;
};
Result<SshChildOutput> ssh_child_collect(std::span<const std::string> argv);

// Success for a normal exit with status 0; else logs under "ssh" and fails
// with ChildFailed.
Result<void> ssh_check_child_exit(int status, std::string_view label);

// A normal exit's status, 128 and the signal for a killed child, else 1.
uint8_t ssh_exit_status(int status);

}  // namespace plinket::cli
