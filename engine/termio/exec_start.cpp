#include "engine/termio/exec_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/config/values/string_literal.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/exec_arrays.h"
#include "engine/termio/exec_child.h"
#include "engine/termio/exec_stop.h"
#include "engine/termio/io_spawn.h"
#include "engine/termio/io_timers.h"
#include "engine/termio/read_thread.h"
#include "engine/termio/io_thread.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

// One descriptor per input item, -1 for raw text.
struct InputFiles {
  std::span<int> fds;
};

void input_close(const Allocator& allocator, InputFiles& files) {
  for (int fd : files.fds) {
    if (fd >= 0) close(fd);
  }
  allocator.free_array(files.fds);
  files.fds = {};
}

void input_release(Termio& termio, InputFiles& files) {
  input_close(termio.allocator, files);
  termio.input = {};
}

Result<InputFiles> input_open(Termio& termio) {
  InputFiles files{termio.allocator.alloc_array<int>(termio.input.size())};
  if (files.fds.size() != termio.input.size()) return fail(Error::OutOfMemory);
  std::fill(files.fds.begin(), files.fds.end(), -1);
  for (size_t i = 0; i < termio.input.size(); ++i) {
    const config::InputEntry& entry = termio.input[i];
    if (entry.kind != config::InputKind::path) continue;
    files.fds[i] = open(entry.text.data(), O_RDONLY | O_CLOEXEC);
    if (files.fds[i] < 0) {
      log_warn(kScope, "failed to open input file={} err={}", entry.text, errno_error(errno));
      input_close(termio.allocator, files);
      return fail(Error::InputNotFound);
    }
  }
  return files;
}

// A file's bytes in a buffer of `capacity` bytes.
struct FileBytes {
  std::span<uint8_t> buffer;
  size_t used = 0;
};

// The whole file, at most kInputFileMax bytes; longer is InputTooLarge.
Result<FileBytes> read_file(const Allocator& allocator, int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(errno_error(errno));
  if (static_cast<uint64_t>(info.st_size) > kInputFileMax) return fail(Error::InputTooLarge);
  // One byte more than the file shows one that grew since.
  FileBytes file{allocator.alloc_array<uint8_t>(static_cast<size_t>(info.st_size) + 1)};
  if (file.buffer.empty()) return fail(Error::OutOfMemory);
  while (file.used < file.buffer.size()) {
    ssize_t n = read(fd, file.buffer.data() + file.used, file.buffer.size() - file.used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      allocator.free_array(file.buffer);
      return fail(errno_error(errno));
    }
    if (n == 0) break;
    file.used += static_cast<size_t>(n);
  }
  if (file.used > kInputFileMax) {
    allocator.free_array(file.buffer);
    return fail(Error::InputTooLarge);
  }
  return file;
}

Result<void> queue_raw(Termio& termio, IoThreadData& data, std::string_view text) {
  std::span<char> decoded = termio.allocator.alloc_array<char>(text.size());
  if (decoded.size() != text.size()) return text.empty() ? Result<void>{} : fail(Error::OutOfMemory);
  auto bytes = config::string_literal_unescape(text, decoded);
  Result<void> queued = bytes ? io_writer_queue_bytes(termio.allocator, &data,
                                                      std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), false)
                              : fail(bytes.error());
  termio.allocator.free_array(decoded);
  return queued;
}

// Step 12 of the start: the initial input, item by item.
Result<void> queue_input(Termio& termio, IoThreadData& data, InputFiles& files) {
  for (size_t i = 0; i < termio.input.size(); ++i) {
    const config::InputEntry& entry = termio.input[i];
    if (entry.kind == config::InputKind::raw) {
      if (auto queued = queue_raw(termio, data, entry.text); !queued) {
        log_warn(kScope, "failed to queue input string err={}", queued.error());
        return fail(Error::InputFailed);
      }
      continue;
    }
    auto file = read_file(termio.allocator, files.fds[i]);
    if (!file) {
      log_warn(kScope, "failed to read input file err={}", file.error());
      return fail(Error::InputFailed);
    }
    auto queued = io_writer_queue_bytes(termio.allocator, &data, file->buffer.first(file->used), false);
    termio.allocator.free_array(file->buffer);
    if (!queued) {
      log_warn(kScope, "failed to queue input file err={}", queued.error());
      return fail(Error::InputFailed);
    }
  }
  return {};
}

// Before the child exists: nothing of the start stays.
Result<void> undo_before_fork(Termio& termio, InputFiles& files, Error error) {
  if (termio.exec.pty) pty_close(*termio.exec.pty);
  termio.exec.pty.reset();
  termio.exec.process.reset();
  termio.exec.environment.reset();
  input_release(termio, files);
  return fail(error);
}

Result<pthread_t> start_reader(const Allocator& allocator, ReadThreadStart start) {
  auto* record = allocator.create<ReadThreadStart>(start);
  if (record == nullptr) return fail(Error::OutOfMemory);
  auto thread = io_spawn_thread(read_thread_main, record);
  if (!thread) allocator.destroy(record);
  return thread;
}

// After the fork: the quit pipe and the reader.
Result<void> start_reader_thread(Termio& termio, IoThread& io, IoThreadData& data, int master) {
  int quit[2];
  if (pipe2(quit, O_CLOEXEC) != 0) return fail(pipe_errno_error(errno));
  data.termios_wake.wakeup = &io.wakeup;
  auto reader = start_reader(termio.allocator,
                             ReadThreadStart{master, &termio, quit[0], &data.output_ended, &data.termios_wake});
  if (!reader) {
    close(quit[0]);
    close(quit[1]);
    return fail(reader.error());
  }
  data.reader = *reader;
  data.reader_started = true;
  data.quit_pipe = quit[1];
  return {};
}

}  // namespace

Result<void> exec_start(Termio& termio, IoThread& io, IoThreadData& data) {
  Exec& exec = termio.exec;
  auto opened = input_open(termio);
  if (!opened) {
    termio.input = {};
    return fail(opened.error());
  }
  InputFiles files = *opened;

  data.allocator = termio.allocator;
  data.loop = &io.loop;
  data.renderer_state = termio.renderer_state;
  data.io = &io;
  data.termio = &termio;

  // A surface may open the pty itself, so that its main thread can ask it
  // for its name and foreground process from the start.
  if (!exec.pty) {
    auto pty = pty_open(exec.size);
    if (!pty) {
      input_release(termio, files);
      return fail(pty.error());
    }
    exec.pty = *pty;
  }

  std::optional<std::string_view> cwd = exec.working_directory;
  struct stat info {};
  if (cwd && stat(cwd->data(), &info) != 0) {
    log_warn(kScope, "cannot access cwd, ignoring: {}", errno_error(errno));
    cwd.reset();
  }

  GlobalState& global = global_state();
  const EnvMap* environment = exec.environment ? &*exec.environment : nullptr;
  auto arrays = exec_arrays_build(termio.allocator, exec.args, environment, global.environment,
                                  exec_engine_path(global.environment));
  if (!arrays) return undo_before_fork(termio, files, arrays.error());

  ChildProcess child{
      .program = exec.args.empty() ? std::string_view() : exec.args.front(),
      .args = exec.args,
      .environment = environment,
      .working_directory = cwd,
      .pre_exec = exec_child_setup,
      .pre_exec_data = &exec,
      .stdin_fd = exec.pty->slave,
      .stdout_fd = exec.pty->slave,
      .stderr_fd = exec.pty->slave,
  };
  ChildStart child_start{.arrays = &*arrays,
                         .child = &child,
                         .slave = exec.pty->slave,
                         .file_limit = global.open_file_limit,
                         .log_to_stderr = global.log_destinations.has_stderr()};
  // Before the fork: the child may run a while before this thread does
  // again, and its run time must not come out short.
  const int64_t spawned_at = monotonic_ns();
  pid_t pid = exec_child_spawn(child_start);
  int fork_errno = errno;
  exec_arrays_free(termio.allocator, *arrays);
  if (pid < 0) {
    bool resources = fork_errno == ENOMEM || fork_errno == EAGAIN;
    return undo_before_fork(termio, files, resources ? Error::SystemResources : Error::Unexpected);
  }

  log_info(kScope, "started subcommand path={} pid={}", child.program, pid);
  child.pid = pid;
  child.environment = nullptr;
  exec.process = child;
  close(exec.pty->slave);
  exec.pty->slave = -1;
  exec.environment.reset();
  data.start_ns = spawned_at;

  if (auto reader = start_reader_thread(termio, io, data, exec.pty->master); !reader) {
    exec_release_process_group(exec);
    input_release(termio, files);
    return reader;
  }
  data.pty_fd = exec.pty->master;
  // The reader makes it non-blocking too, but later, on its own thread.
  const int flags = fcntl(data.pty_fd, F_GETFL);
  data.writes_at_once = flags >= 0 && fcntl(data.pty_fd, F_SETFL, flags | O_NONBLOCK) == 0;
  data.pid = pid;
  data.exited = false;
  data.focused = true;
  data.termios_mode = 3;

  data.process_exit = Completion{.op = {.tag = OperationTag::proc, .proc = {.pid = pid}},
                                 .userdata = &data,
                                 .callback = io_process_exit_callback};
  loop_add(&io.loop, &data.process_exit);
  io_termios_poll_start(data);

  if (auto queued = queue_input(termio, data, files); !queued) {
    exec_stop(exec, data);
    input_release(termio, files);
    return queued;
  }
  input_release(termio, files);
  return {};
}

}  // namespace plinket::termio
