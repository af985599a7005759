// Identifiers for tests, numbered: the number in the last eight bytes; and
// the check that a maker's identifiers cannot be foretold.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "OrvaneApp/base/Uuid.h"

namespace orvane::testing {

inline Uuid numberedUuid(uint64_t n) {
  Uuid made;
  for (size_t i = 0; i < 8; ++i) made.bytes[15 - i] = uint8_t(n >> (8 * i));
  return made;
}

inline uint64_t uuidNumber(const Uuid& id) {
  uint64_t n = 0;
  for (size_t i = 8; i < 16; ++i) n = n << 8 | id.bytes[i];
  return n;
}

// What `make` gives in a child forked after the parent made one, and what
// the parent makes next. A generator whose state a process carries (and a
// fork copies) gives both the same: whoever saw enough of its values could
// foretell the next as well.
struct ForkedDraws {
  std::string child;
  std::string parent;
};

inline ForkedDraws drawInAForkedChild(const std::function<std::string()>& make) {
  make();
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string made = make();
    const bool written = ::write(pipe_ends[1], made.data(), made.size()) == static_cast<ssize_t>(made.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  ForkedDraws draws;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    draws.child.append(buffer, size_t(n));
  ::close(pipe_ends[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  draws.parent = make();
  return draws;
}

}  // namespace orvane::testing
