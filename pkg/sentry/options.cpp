// Reporter options and the transport that receives finished envelopes.
#include "pkg/sentry/options.h"

#include "pkg/sentry/heap.h"

extern "C" {

sentry_transport_t* sentry_transport_new(sentry_transport_send_envelope_function_t send_func) {
  auto* transport = sentry::heap_new<sentry_transport_s>();
  if (transport == nullptr) return nullptr;
  // The state stays null until sentry_transport_set_state is called.
  transport->send_func = send_func;
  return transport;
}

void sentry_transport_set_state(sentry_transport_t* transport, void* state) {
  if (transport) transport->state = state;
}

void sentry_transport_free(sentry_transport_t* transport) { sentry::heap_delete(transport); }

sentry_options_t* sentry_options_new(void) { return sentry::heap_new<sentry_options_s>(); }

void sentry_options_free(sentry_options_t* options) {
  if (options == nullptr) return;
  // The options own their transport, so it goes with them. Whatever its state pointer refers to is
  // not freed.
  sentry_transport_free(options->transport);
  sentry::heap_delete(options);
}

void sentry_options_set_release(sentry_options_t* options, const char* release) {
  // A null release is stored as an empty string, because std::string cannot be assigned a null
  // pointer.
  if (options) options->release = release ? release : "";
}

void sentry_options_set_transport(sentry_options_t* options, sentry_transport_t* transport) {
  if (options == nullptr) {
    // Ownership passes even when there are no options to hold the transport, so it is freed here
    // instead of leaking.
    sentry_transport_free(transport);
    return;
  }
  // Setting the same transport again must not free it, or the options would keep a dangling
  // pointer. Passing null frees the old one and leaves none.
  if (options->transport != transport) sentry_transport_free(options->transport);
  options->transport = transport;
}

void sentry_options_set_before_send(sentry_options_t* options, sentry_event_function_t func,
                                    void* closure) {
  if (options == nullptr) return;
  options->before_send = func;
  options->before_send_closure = closure;
}

void sentry_options_set_database_path(sentry_options_t* options, const char* path) {
  if (options) options->database_path = path ? path : "";
}

void sentry_options_set_database_path_n(sentry_options_t* options, const char* path,
                                        size_t path_len) {
  if (options == nullptr) return;
  // Without this, a null path with a non-zero length would read past the end of the empty literal.
  // A non-null path needs no terminator, as only path_len bytes are copied.
  if (path == nullptr) path_len = 0;
  options->database_path.assign(path ? path : "", path_len);
}

void sentry_options_set_crash_context_hook(sentry_options_t* options,
                                           sentry_crash_context_function_t hook) {
  if (options) options->crash_context = hook;
}

}  // extern "C"
