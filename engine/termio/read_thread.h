// The "io-reader" thread: reads the pty master and applies each read to
// the terminal through the termio stream, under the terminal mutex. It ends
// on the quit pipe, on EIO, or on hang-up once nothing is left to read.
#pragma once

#include "engine/base/allocator.h"

namespace plinket::termio {

struct Termio;

// Made with the termio's allocator; the thread owns and frees it.
struct ReadThreadStart {
  int pty_fd = -1;
  Termio* termio = nullptr;
  int quit_pipe = -1;  // read end, closed by the thread
};

void* read_thread_main(void* start);

}  // namespace plinket::termio
