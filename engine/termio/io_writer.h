// The one writer of the pty master, on the io thread: bytes are cut into
// pooled 64-byte requests, carriage returns become CR LF in linefeed mode,
// and only the head of the queue is in flight, so the program receives the
// bytes in exactly the order they were queued.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/completion.h"
#include "engine/base/error.h"

namespace plinket::termio {

struct IoThreadData;

inline constexpr size_t kPtyWriteRequestSize = 64;

// `next` links the free list or the queue; `all_next` every request made,
// for the release at the end of the io thread's run.
struct PtyWriteRequest {
  PtyWriteRequest* next = nullptr;
  PtyWriteRequest* all_next = nullptr;
  Completion completion;
  uint8_t buffer[kPtyWriteRequestSize] = {};
  uint8_t len = 0;
};

// The pool only grows while the io thread runs.
struct IoWriter {
  PtyWriteRequest* all = nullptr;
  PtyWriteRequest* free_list = nullptr;
  PtyWriteRequest* head = nullptr;
  PtyWriteRequest* tail = nullptr;
};

// Io thread only. Nothing happens once the child has exited or for no
// bytes. OutOfMemory leaves what was queued before queued.
Result<void> io_writer_queue_bytes(const Allocator& allocator, IoThreadData* data,
                                   std::span<const uint8_t> bytes, bool linefeed);

CallbackAction io_write_callback(void* userdata, Loop* loop, Completion* completion,
                                 CompletionResult result);

// After the loop is gone: frees every request.
void io_writer_deinit(IoWriter& writer, const Allocator& allocator);

}  // namespace plinket::termio
