/*
 * Drains a descriptor on its own thread, then closes it and publishes the kept bytes under the
 * lock; value() is empty until then.
 */
#include "OrvaneApp/remote/PipeOutput.h"

#include <unistd.h>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

// The thread starts during construction and uses lock_ and value_, so reader_ must stay declared
// after both.
PipeOutput::PipeOutput(int fd, int endedFd)
    : reader_([this, fd, endedFd] {
        std::string kept = RemoteTransfer::readPrefix(fd, kLimit, nullptr, endedFd);
        ::close(fd);
        std::lock_guard guard(lock_);
        value_ = std::move(kept);
      }) {}

PipeOutput::~PipeOutput() { wait(); }

void PipeOutput::wait() {
  if (reader_.joinable()) reader_.join();
}

std::string PipeOutput::value() const {
  std::lock_guard guard(lock_);
  return value_;
}

}  // namespace orvane
