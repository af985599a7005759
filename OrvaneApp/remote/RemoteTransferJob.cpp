/*
 * Joins a tar process and an ssh process by copying the stream from the one that produces it to
 * the one that consumes it. Starting a job makes two pipes, launches both processes, arms a
 * watchdog and leaves the rest to a blocking-pool thread, which relays the bytes, waits for both
 * exits, picks one outcome and posts it to the main queue. Cancelling and timing out set flags and
 * terminate the processes; the pool thread then runs to its normal end and finds the flags. One
 * mutex guards the flags shared between the caller, the timer and that thread.
 */
#include "OrvaneApp/remote/RemoteTransferJob.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "OrvaneApp/base/RemoteProcess.h"
#include "OrvaneApp/remote/PipeOutput.h"
#include "OrvaneApp/remote/RemoteDownload.h"
#include "OrvaneApp/remote/RemoteUpload.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/WorkerPool.h"

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportInterval = std::chrono::milliseconds(200);

// The C.UTF-8 locale keeps tar's messages untranslated, which the summary endings matched in
// RemoteTransfer::lastLine depend on, and makes file names UTF-8.
const std::vector<std::string> kTarEnvironment = {"COPYFILE_DISABLE=1", "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};

// The reset to -1 makes a second call harmless, so start's failure paths can close all four pipe
// ends whatever state they are in.
void closeQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::chrono::nanoseconds nanos(std::chrono::duration<double> d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d);
}

// Writes all of `data`; false when the reader has gone. SIGPIPE is blocked
// on the relay's thread, so a write to a closed pipe fails with EPIPE; a
// signal left pending by it is taken back at once.
bool writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, data, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      // A zero time-out only polls: if the write failed for another reason and no signal is
      // pending, the call returns at once.
      const timespec zero{0, 0};
      ::sigtimedwait(&pipe, nullptr, &zero);
      return false;
    }
    data += wrote;
    length -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

// The upload is captured by value, because the answer is parsed on the pool thread after both
// processes have exited, when the caller's object may be gone.
std::shared_ptr<RemoteTransferJob> RemoteTransferJob::make(const RemoteUpload& upload, std::string sshPath) {
  // Invalid UTF-8 in the answer fails the path check rather than being
  // replaced: a replaced character would name a path that does not exist.
  Setup setup{true, upload.tarArguments(), upload.sshArguments(),
              [upload](const std::string& output) -> Outcome { return upload.paths(output); }};
  return make(std::move(setup), std::move(sshPath));
}

std::shared_ptr<RemoteTransferJob> RemoteTransferJob::make(const RemoteDownload& download, std::string sshPath) {
  // The consumer here is the local tar, whose standard output is ignored. The check of the saved
  // item decides, and can fail the job although both processes exited with 0.
  Setup setup{false, download.tarArguments(), download.sshArguments(), [download](const std::string&) -> Outcome {
                auto local = download.verify();
                if (!local) return std::unexpected(local.error());
                return std::vector<std::string>{local->string()};
              }};
  return make(std::move(setup), std::move(sshPath));
}

std::shared_ptr<RemoteTransferJob> RemoteTransferJob::make(Setup setup, std::string sshPath) {
  // make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<RemoteTransferJob>(new RemoteTransferJob(std::move(setup), std::move(sshPath)));
}

RemoteTransferJob::RemoteTransferJob(Setup setup, std::string sshPath)
    : setup_(std::move(setup)), sshPath_(std::move(sshPath)), lastProgress_(platform::dispatchNow()) {}

RemoteTransferJob::~RemoteTransferJob() = default;

// The captured pointer keeps the job alive until the completion has run. Taking the completion out
// of the job means a second delivery would do nothing. The job must be owned by a shared_ptr.
void RemoteTransferJob::deliver(Outcome outcome) {
  platform::DispatchQueue::main().async(
      [self = shared_from_this(), outcome = std::move(outcome)]() mutable {
        if (auto completion = std::exchange(self->completion_, nullptr)) completion(std::move(outcome));
      });
}

void RemoteTransferJob::terminateBoth() {
  std::shared_ptr<RemoteProcess> tar, ssh;
  {
    // The pointers are copied under the lock and used outside it, so terminating a process does
    // not hold up the other threads. Both are null until start has launched the pair.
    std::lock_guard guard(lock_);
    tar = tar_;
    ssh = ssh_;
  }
  if (tar && tar->isRunning()) tar->terminate();
  if (ssh && ssh->isRunning()) ssh->terminate();
}

void RemoteTransferJob::cancel() {
  {
    std::lock_guard guard(lock_);
    // Set before the processes are terminated, so that outcome finds the flag and does not report
    // their exit statuses as a failure.
    cancelled_ = true;
  }
  terminateBoth();
}

void RemoteTransferJob::watchdogTick() {
  {
    std::lock_guard guard(lock_);
    // Once the stream has ended, the time the processes take to finish is not held against the
    // idle limit.
    if (streamEnded_) return;
    // With the defaults a job may wait 300 seconds for its first byte, and after that 60 seconds
    // between refreshes of lastProgress_.
    const auto deadline = lastProgress_ + nanos(receivedAny_ ? idleTimeout_ : firstByteTimeout_);
    if (platform::dispatchNow() <= deadline) return;
    // cancel sets cancelled_ as well, so outcome must test this flag first. The call stands
    // outside the block because cancel takes the same non-recursive lock.
    timedOut_ = true;
  }
  cancel();
}

void RemoteTransferJob::start(std::chrono::duration<double> idleTimeout,
                              std::chrono::duration<double> firstByteTimeout, std::function<void(int64_t)> progress,
                              std::move_only_function<void(Outcome)> completion) {
  idleTimeout_ = idleTimeout;
  firstByteTimeout_ = firstByteTimeout;
  progress_ = std::move(progress);
  completion_ = std::move(completion);
  const bool upload = setup_.isUpload;

  int a[2] = {-1, -1};  // producer's output
  int b[2] = {-1, -1};  // consumer's input
  if (::pipe2(a, O_CLOEXEC) != 0 || ::pipe2(b, O_CLOEXEC) != 0) {
    // Read before the closes, which may change errno. If only the second pipe failed, the first is
    // open and must be closed here.
    const std::string reason = std::strerror(errno);
    for (int* fd : {&a[0], &a[1], &b[0], &b[1]}) closeQuietly(*fd);
    deliver(std::unexpected(RemoteTransferFailure{"Cannot start the transfer: " + reason + "."}));
    return;
  }
  auto closeAll = [&] {
    for (int* fd : {&a[0], &a[1], &b[0], &b[1]}) closeQuietly(*fd);
  };
  {
    std::lock_guard guard(lock_);
    if (cancelled_) {
      closeAll();
      deliver(std::unexpected(RemoteTransferFailure{cancelMessage()}));
      return;
    }
  }
  // In an upload tar writes into a[1] and ssh reads from b[0]; in a download ssh writes and tar
  // reads. The relay keeps a[0] and b[1] in both directions.
  const RemoteProcessOptions tarOptions{upload ? -1 : b[0], upload ? a[1] : -1, kTarEnvironment, true};
  const RemoteProcessOptions sshOptions{upload ? b[0] : -1, upload ? -1 : a[1], {}, false};
  auto launchTar = [&] { return RemoteProcess::launch(std::string(tarPath), setup_.tarArguments, tarOptions); };
  auto launchSSH = [&] { return RemoteProcess::launch(sshPath_, setup_.sshArguments, sshOptions); };

  auto consumer = upload ? launchSSH() : launchTar();
  if (!consumer) {
    closeAll();
    deliver(std::unexpected(RemoteTransferFailure{"Cannot start the transfer: " + consumer.error()}));
    return;
  }
  auto producer = upload ? launchTar() : launchSSH();
  if (!producer) {
    (*consumer)->terminate();
    closeAll();
    deliver(std::unexpected(RemoteTransferFailure{"Cannot start the transfer: " + producer.error()}));
    return;
  }
  bool cancelledMeanwhile;
  {
    std::lock_guard guard(lock_);
    tar_ = upload ? *producer : *consumer;
    ssh_ = upload ? *consumer : *producer;
    // A cancel from another thread during the launches found null pointers and ended nothing. It
    // is noticed here and repeated now that the processes can be reached; the outcome still comes
    // from the pool thread.
    cancelledMeanwhile = cancelled_;
  }
  if (cancelledMeanwhile) cancel();
  // This process must give up its copies of the children's ends. While it held a[1] the relay
  // would never see the end of the stream, and while it held b[0] a write to a dead consumer would
  // not fail.
  closeQuietly(a[1]);
  closeQuietly(b[0]);

  // The job owns the timer, so a strong reference in its handler would keep the job alive in a
  // cycle.
  std::weak_ptr<RemoteTransferJob> weak = weak_from_this();
  watchdog_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::global(), [weak] {
    if (auto job = weak.lock()) job->watchdogTick();
  });
  const auto now = platform::dispatchNow();
  {
    std::lock_guard guard(lock_);
    // Set again because the constructor's value would count the time between make and start.
    lastProgress_ = now;
  }
  // The first tick comes after the idle time-out, later ones at most 15 seconds apart, so a stall
  // is noticed a little late. With 60 seconds, ticks fall at 60, 75 and 90: if the last refresh
  // was at 20, the deadline of 80 is caught at 90.
  watchdog_->schedule(now + nanos(idleTimeout_), nanos(std::min(idleTimeout_, std::chrono::duration<double>(15))));

  // The relay, the collectors and the outcome share one thread of the
  // blocking pool: they block on pipes, which the worker pool must not.
  platform::blockingPoolSubmit([self = shared_from_this(), from = a[0], into = b[1]] {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const bool up = self->setup_.isUpload;
    // Read without the lock: both pointers are set before this work is submitted and do not change
    // afterwards.
    auto& consumerProcess = up ? self->ssh_ : self->tar_;
    PipeOutput consumerOutput(consumerProcess->takeStdout(), up ? self->ssh_->pidfd() : -1);
    PipeOutput sshErrors(self->ssh_->takeStderr(), self->ssh_->pidfd());
    PipeOutput tarErrors(self->tar_->takeStderr());
    // Must come before the waits: on its return the relay has closed the consumer's input, and
    // without that end of input the consumer would not finish.
    self->relay(from, into, up ? -1 : self->ssh_->pidfd());
    consumerOutput.wait();
    sshErrors.wait();
    tarErrors.wait();
    const int32_t tarStatus = self->tar_->waitUntilExit();
    const int32_t sshStatus = self->ssh_->waitUntilExit();
    self->watchdog_->cancel();
    self->deliver(self->outcome(tarStatus, sshStatus, consumerOutput.value(), sshErrors.value(), tarErrors.value()));
  });
}

void RemoteTransferJob::relay(int from, int into, int producerEnded) {
  auto lastReport = Clock::time_point::min();
  int64_t total = 0;
  std::string buffer(chunk, '\0');
  while (true) {
    // A download reads ssh's output, which its control master may hold
    // open after ssh has gone (RemoteTransfer::readPrefix).
    const size_t got = RemoteTransfer::readSome(from, buffer.data(), buffer.size(), producerEnded);
    if (got == 0) break;
    if (!writeAll(into, buffer.data(), got)) {
      std::lock_guard guard(lock_);
      // Records that the consumer stopped reading first, which decides in outcome whose failure is
      // the cause.
      refused_ = true;
      break;
    }
    total += static_cast<int64_t>(got);
    const auto now = Clock::now();
    // The first chunk always reports, and min() is compared on its own because subtracting it
    // would overflow. Chunks at 0, 100 and 250 ms report at 0 and 250. The idle clock is refreshed
    // at the same pace, so it can trail the last byte by up to 200 ms.
    if (lastReport == Clock::time_point::min() || now - lastReport > kReportInterval) {
      {
        std::lock_guard guard(lock_);
        lastProgress_ = platform::dispatchNow();
        receivedAny_ = true;
      }
      lastReport = now;
      platform::DispatchQueue::main().async([self = shared_from_this(), total] {
        if (self->progress_) self->progress_(total);
      });
    }
  }
  {
    std::lock_guard guard(lock_);
    // Set before the timer is cancelled, so a tick that is already under way returns without
    // declaring a time-out.
    streamEnded_ = true;
  }
  watchdog_->cancel();
  ::close(into);
  ::close(from);
}

RemoteTransferJob::Outcome RemoteTransferJob::outcome(int32_t tarStatus, int32_t sshStatus,
                                                      const std::string& consumerOutput, const std::string& sshErrors,
                                                      const std::string& tarErrors) {
  bool timedOut, cancelled, refused;
  {
    std::lock_guard guard(lock_);
    timedOut = timedOut_;
    cancelled = cancelled_;
    refused = refused_;
  }
  if (timedOut) return std::unexpected(RemoteTransferFailure{"Transfer timed out."});
  if (cancelled) return std::unexpected(RemoteTransferFailure{cancelMessage()});
  const bool upload = setup_.isUpload;
  const bool consumerFailed = (upload ? sshStatus : tarStatus) != 0;
  const bool producerFailed = (upload ? tarStatus : sshStatus) != 0;
  const std::string tarMessage =
      std::string(upload ? "Cannot read the files: " : "Cannot save the download: ") + RemoteTransfer::lastLine(tarErrors);
  const std::string sshMessage =
      RemoteTransfer::sshFailure(sshStatus, sshErrors,
                                 upload ? "The remote host refused the upload" : "The remote host could not send the file")
          .message;
  const std::string& consumerMessage = upload ? sshMessage : tarMessage;
  const std::string& producerMessage = upload ? tarMessage : sshMessage;
  // A consumer that quits early breaks the producer's pipe, so both may fail and the consumer has
  // the real reason. Without a refused write, a producer that fails leaves a truncated stream that
  // can make the consumer fail too, so the producer is asked first. A refused write with two zero
  // statuses is no failure.
  if (consumerFailed && refused) return std::unexpected(RemoteTransferFailure{consumerMessage});
  if (producerFailed) return std::unexpected(RemoteTransferFailure{producerMessage});
  if (consumerFailed) return std::unexpected(RemoteTransferFailure{consumerMessage});
  return setup_.result(consumerOutput);
}

}  // namespace orvane
