// The "io-reader" thread: starts "io-gather", then applies each slot it
// publishes to the terminal through the termio stream, one slot per hold of
// the terminal mutex, and lets a waiting renderer take the mutex between
// slots. It ends once the gatherer has ended and every slot is applied.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/async.h"

namespace plinket::termio {

struct Termio;

// How long the reader waits for a renderer that wants the mutex.
inline constexpr uint64_t kReaderYieldNs = 1'000'000;

// The termios poll sleeps while the pty is quiet; output the reader takes
// then wakes the io thread, which looks at the pty's mode again.
struct TermiosWake {
  std::atomic<bool> asleep{false};
  Async* wakeup = nullptr;
};

// Made with the termio's allocator; the thread owns and frees it.
struct ReadThreadStart {
  int pty_fd = -1;
  Termio* termio = nullptr;
  int quit_pipe = -1;  // read end, closed by the thread
  // Set once the program side is gone and all it wrote is applied; null
  // when nobody waits for that.
  std::atomic<bool>* output_ended = nullptr;
  TermiosWake* termios = nullptr;  // null: nobody polls
};

void* read_thread_main(void* start);

}  // namespace plinket::termio
