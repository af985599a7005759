// The records behind the options and transport handles.
#pragma once

#include <string>

#include "pkg/sentry/sentry.h"

struct sentry_transport_s {
  sentry_transport_send_envelope_function_t send_func = nullptr;
  void* state = nullptr;
};

// The strings are copies, so callers may free theirs after setting them. The closure is only a
// stored pointer and is not freed with the options.
struct sentry_options_s {
  std::string release;
  std::string database_path;
  sentry_transport_t* transport = nullptr;  // owned
  sentry_event_function_t before_send = nullptr;
  void* before_send_closure = nullptr;
  sentry_crash_context_function_t crash_context = nullptr;
};
