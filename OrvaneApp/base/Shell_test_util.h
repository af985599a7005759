// Runs a command line through /bin/sh for the tests of what the
// application hands to shells.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace orvane::shell_test {

struct Ran {
  std::string output;  // standard output
  int status = -1;
};

inline Ran run(const std::string& command) {
  Ran ran;
  FILE* shell = ::popen(command.c_str(), "r");
  if (shell == nullptr) return ran;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, shell)) ran.output.append(buffer, n);
  const int status = ::pclose(shell);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace orvane::shell_test
