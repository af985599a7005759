#include "engine/termio/io_writer.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/termio.h"
#include "pkg/macos/os_signpost.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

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
  while (taken < bytes.size() && used < kPtyWriteRequestSize - 1) {
    uint8_t byte = bytes[taken++];
    request.buffer[used++] = byte;
    if (byte == '\r') request.buffer[used++] = '\n';
  }
  request.len = static_cast<uint8_t>(used);
  return taken;
}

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

}  // namespace

Result<void> io_writer_queue_bytes(const Allocator& allocator, IoThreadData* data,
                                   std::span<const uint8_t> bytes, bool linefeed) {
  if (data->exited || bytes.empty()) return {};
  data->input_bytes += bytes.size();
  IoWriter& writer = data->writer;
  while (!bytes.empty()) {
    PtyWriteRequest* request = take_request(allocator, writer);
    if (request == nullptr) return fail(Error::OutOfMemory);
    bytes = bytes.subspan(fill(*request, bytes, linefeed));
    bool was_empty = writer.head == nullptr;
    if (was_empty) writer.head = request;
    else writer.tail->next = request;
    writer.tail = request;
    if (was_empty) submit_head(data);
  }
  return {};
}

CallbackAction io_write_callback(void* userdata, Loop*, Completion* completion, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  IoWriter& writer = data->writer;
  PtyWriteRequest* request = request_of(completion);
  std::span<const uint8_t> pending = completion->op.write.buffer.bytes();
  if (result.value && *result.value < pending.size()) {
    submit(data, request, pending.subspan(*result.value));
    return CallbackAction::disarm;
  }
  if (!result.value) log_error(kScope, "write error: {}", result.value.error());
  macos::os_signpost_emit(macos::Signpost::pty_write, data->termio->renderer_state);
  writer.head = request->next;
  if (writer.head == nullptr) writer.tail = nullptr;
  request->next = writer.free_list;
  writer.free_list = request;
  submit_head(data);
  return CallbackAction::disarm;
}

void io_writer_deinit(IoWriter& writer, const Allocator& allocator) {
  while (PtyWriteRequest* request = writer.all) {
    writer.all = request->all_next;
    allocator.destroy(request);
  }
  writer = IoWriter{};
}

}  // namespace plinket::termio
