/*
 * Sends input bytes to the pty, directly when nothing is waiting and through the loop otherwise.
 * io_writer_queue_bytes cuts the input into pooled requests and appends them, and a request that
 * lands on an empty queue is tried immediately. What the pty refuses becomes a loop write, after
 * which io_write_callback submits the rest of that request, or retires it and submits the next
 * head.
 */
#include "engine/termio/io_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/termio.h"
#include "pkg/macos/os_signpost.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

// Reuses a retired request if there is one, else allocates one and links it into `all`, where
// io_writer_deinit finds it whichever list it is on by then. Null means the allocation failed.
PtyWriteRequest* take_request(const Allocator& allocator, IoWriter& writer) {
  if (PtyWriteRequest* request = writer.free_list; request != nullptr) {
    writer.free_list = request->next;
    request->next = nullptr;
    return request;
  }
  auto* request = allocator.create<PtyWriteRequest>();
  if (request == nullptr) return nullptr;
  request->all_next = writer.all;
  writer.all = request;
  return request;
}

// Returns how many input bytes went in.
size_t fill(PtyWriteRequest& request, std::span<const uint8_t> bytes, bool linefeed) {
  if (!linefeed) {
    size_t n = std::min(bytes.size(), kPtyWriteRequestSize);
    std::copy_n(bytes.data(), n, request.buffer);
    request.len = static_cast<uint8_t>(n);
    return n;
  }
  size_t used = 0;
  size_t taken = 0;
  // A carriage return needs two bytes of room, so the loop stops at 63 used: 32 returns fill all
  // 64 bytes, plain text ends at 63. "a\rb" sets len to 4 and returns 3.
  while (taken < bytes.size() && used < kPtyWriteRequestSize - 1) {
    uint8_t byte = bytes[taken++];
    request.buffer[used++] = byte;
    if (byte == '\r') request.buffer[used++] = '\n';
  }
  request.len = static_cast<uint8_t>(used);
  return taken;
}

// The completion and the bytes both lie inside the request, so it must stay queued until the
// callback runs.
void submit(IoThreadData* data, PtyWriteRequest* request, std::span<const uint8_t> bytes) {
  request->completion = Completion{
      .op = {.tag = OperationTag::write, .write = {.fd = data->pty_fd, .buffer = write_buffer_slice(bytes)}},
      .userdata = data,
      .callback = io_write_callback};
  loop_add(data->loop, &request->completion);
}

void submit_head(IoThreadData* data) {
  if (PtyWriteRequest* head = data->writer.head; head != nullptr) {
    submit(data, head, std::span<const uint8_t>(head->buffer, head->len));
  }
}

PtyWriteRequest* request_of(Completion* completion) {
  return reinterpret_cast<PtyWriteRequest*>(reinterpret_cast<char*>(completion) -
                                            offsetof(PtyWriteRequest, completion));
}

// The head is done with (written, or failed): it goes back to the pool.
void pop_head(IoThreadData* data, const Result<uint64_t>& written) {
  IoWriter& writer = data->writer;
  PtyWriteRequest* request = writer.head;
  if (!written) log_error(kScope, "write error: {}", written.error());
  macos::os_signpost_emit(macos::Signpost::pty_write, data->termio->renderer_state);
  writer.head = request->next;
  if (writer.head == nullptr) writer.tail = nullptr;
  request->next = writer.free_list;
  writer.free_list = request;
}

// A head with nothing before it is written now rather than on the loop's
// next pass (a registration and two waits later); what the pty does not
// take, the loop writes when it has room.
void write_head(IoThreadData* data) {
  PtyWriteRequest* head = data->writer.head;
  const std::span<const uint8_t> bytes(head->buffer, head->len);
  if (!data->writes_at_once) {
    submit(data, head, bytes);
    return;
  }
  // EAGAIN hands the loop the whole request, a short write only the remainder: 40 of 64 taken
  // leaves 24. Either way the request stays head, so later bytes line up behind it. Other errors
  // drop it.
  ssize_t n;
  do {
    n = ::write(data->pty_fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0 && errno == EAGAIN) {
    submit(data, head, bytes);
  } else if (n >= 0 && size_t(n) < bytes.size()) {
    submit(data, head, bytes.subspan(size_t(n)));
  } else {
    pop_head(data,
             n < 0 ? Result<uint64_t>(fail(completion_errno_error(errno))) : Result<uint64_t>(uint64_t(n)));
  }
}

}  // namespace

Result<void> io_writer_queue_bytes(const Allocator& allocator, IoThreadData* data,
                                   std::span<const uint8_t> bytes, bool linefeed) {
  if (data->exited || bytes.empty()) return {};
  data->input_bytes += bytes.size();
  IoWriter& writer = data->writer;
  // Each turn takes at least one input byte, so the loop ends. While the pty takes everything,
  // write_head retires the request within the turn, and 100 bytes go out through one request used
  // twice.
  while (!bytes.empty()) {
    PtyWriteRequest* request = take_request(allocator, writer);
    if (request == nullptr) return fail(Error::OutOfMemory);
    bytes = bytes.subspan(fill(*request, bytes, linefeed));
    bool was_empty = writer.head == nullptr;
    if (was_empty) writer.head = request;
    else writer.tail->next = request;
    writer.tail = request;
    if (was_empty) write_head(data);
  }
  return {};
}

// With 10 of 64 bytes written, the other 54 are submitted on the same request. An error retires
// the request just as a full write does, without a retry.
CallbackAction io_write_callback(void* userdata, Loop*, Completion* completion, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  PtyWriteRequest* request = request_of(completion);
  std::span<const uint8_t> pending = completion->op.write.buffer.bytes();
  if (result.value && *result.value < pending.size()) {
    submit(data, request, pending.subspan(*result.value));
    return CallbackAction::disarm;
  }
  pop_head(data, result.value);
  submit_head(data);
  return CallbackAction::disarm;
}

// Walking `all` instead of the queue releases free and queued requests alike, each once.
void io_writer_deinit(IoWriter& writer, const Allocator& allocator) {
  while (PtyWriteRequest* request = writer.all) {
    writer.all = request->all_next;
    allocator.destroy(request);
  }
  writer = IoWriter{};
}

}  // namespace plinket::termio
