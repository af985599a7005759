// The crash reporter the engine calls, in place of sentry-native (which Debian
// lacks): the same names and shapes for the calls the engine makes, with
// crashes kept on the local disk only. sentry_init catches the fatal signals;
// the handler runs on the crashing thread's alternate stack (when it has one)
// and writes a crash record into the database folder. The next sentry_init
// turns each pending record into an envelope for the transport. Nothing goes
// over a network.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

// ---- values: reference-counted, JSON-shaped -------------------------------

struct sentry_value_node_s;

// Null, boolean, 32-bit integer, string, list or object. A function that
// takes a value takes its reference; a getter's result is borrowed.
typedef struct {
  sentry_value_node_s* _node;
} sentry_value_t;

typedef enum {
  SENTRY_VALUE_TYPE_NULL,
  SENTRY_VALUE_TYPE_BOOL,
  SENTRY_VALUE_TYPE_INT32,
  SENTRY_VALUE_TYPE_STRING,
  SENTRY_VALUE_TYPE_LIST,
  SENTRY_VALUE_TYPE_OBJECT,
} sentry_value_type_t;

sentry_value_t sentry_value_new_null(void);
sentry_value_t sentry_value_new_bool(int value);
sentry_value_t sentry_value_new_int32(int32_t value);
sentry_value_t sentry_value_new_string(const char* value);
sentry_value_t sentry_value_new_string_n(const char* value, size_t value_len);
sentry_value_t sentry_value_new_list(void);
sentry_value_t sentry_value_new_object(void);

void sentry_value_incref(sentry_value_t value);
void sentry_value_decref(sentry_value_t value);

sentry_value_type_t sentry_value_get_type(sentry_value_t value);
int sentry_value_is_null(sentry_value_t value);
int sentry_value_is_true(sentry_value_t value);
int32_t sentry_value_as_int32(sentry_value_t value);  // 0 unless an integer
const char* sentry_value_as_string(sentry_value_t value);  // "" unless a string

// 0 on success; on failure (not an object or list) the value is released.
int sentry_value_set_by_key(sentry_value_t object, const char* key, sentry_value_t value);
int sentry_value_append(sentry_value_t list, sentry_value_t value);

sentry_value_t sentry_value_get_by_key(sentry_value_t object, const char* key);
sentry_value_t sentry_value_get_by_index(sentry_value_t list, size_t index);
size_t sentry_value_get_length(sentry_value_t value);

void sentry_free(void* ptr);

// ---- identifiers ----------------------------------------------------------

typedef struct {
  char bytes[16];
} sentry_uuid_t;

sentry_uuid_t sentry_uuid_new_v4(void);
// 36 characters and a NUL.
void sentry_uuid_as_string(const sentry_uuid_t* uuid, char str[37]);

// ---- envelopes ------------------------------------------------------------

typedef struct sentry_envelope_s sentry_envelope_t;
typedef struct sentry_envelope_item_s sentry_envelope_item_t;

sentry_envelope_t* sentry_envelope_new(void);
void sentry_envelope_free(sentry_envelope_t* envelope);

// Takes the event; its "event_id" becomes the envelope's. Null on failure.
sentry_envelope_item_t* sentry_envelope_add_event(sentry_envelope_t* envelope, sentry_value_t event);

// The envelope's event (borrowed), or null.
sentry_value_t sentry_envelope_get_event(const sentry_envelope_t* envelope);

// An envelope held as bytes, as kept on disk; serialised unchanged.
sentry_envelope_t* sentry_envelope_new_raw(const char* bytes, size_t size);

// The envelope's bytes, freed with sentry_free; null when memory runs out.
char* sentry_envelope_serialize(const sentry_envelope_t* envelope, size_t* size_out);

// ---- transport ------------------------------------------------------------

typedef struct sentry_transport_s sentry_transport_t;

// The send function owns the envelope it is given.
typedef void (*sentry_transport_send_envelope_function_t)(sentry_envelope_t* envelope, void* state);

sentry_transport_t* sentry_transport_new(sentry_transport_send_envelope_function_t send_func);
void sentry_transport_set_state(sentry_transport_t* transport, void* state);
void sentry_transport_free(sentry_transport_t* transport);

// ---- options --------------------------------------------------------------

typedef struct sentry_options_s sentry_options_t;

// Returns the event to send, or a null value to drop it.
typedef sentry_value_t (*sentry_event_function_t)(sentry_value_t event, void* hint, void* closure);

// Runs inside the crash handler on the crashing thread: copies at most
// `capacity` bytes describing that thread into `buffer` and returns how many.
// Must be async-signal-safe.
typedef size_t (*sentry_crash_context_function_t)(void* buffer, size_t capacity);

// The `hint` that before_send receives for an event made from a crash record:
// the bytes the crash-context hook copied on the crashing thread.
typedef struct {
  const void* crash_context;
  size_t crash_context_size;
} sentry_crash_hint_t;

sentry_options_t* sentry_options_new(void);
void sentry_options_free(sentry_options_t* options);
void sentry_options_set_release(sentry_options_t* options, const char* release);
// The options own the transport from here on.
void sentry_options_set_transport(sentry_options_t* options, sentry_transport_t* transport);
void sentry_options_set_before_send(sentry_options_t* options, sentry_event_function_t func,
                                    void* closure);
void sentry_options_set_database_path(sentry_options_t* options, const char* path);
void sentry_options_set_database_path_n(sentry_options_t* options, const char* path,
                                        size_t path_len);
void sentry_options_set_crash_context_hook(sentry_options_t* options,
                                           sentry_crash_context_function_t hook);

// ---- the reporter ---------------------------------------------------------

// 0 on success: the reporter owns the options until sentry_close. Non-zero
// (no database path, or its folder cannot be made): the options stay the
// caller's. Pending crash records go to the transport before it returns.
int sentry_init(sentry_options_t* options);

// Puts back the signal actions sentry_init replaced and forgets the scope.
int sentry_close(void);

void sentry_set_tag(const char* key, const char* value);

}  // extern "C"
