// The reporter's value type: a small reference-counted tree of the JSON
// shapes an event needs.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pkg/sentry/heap.h"
#include "pkg/sentry/sentry.h"
#include "pkg/sentry/value_json.h"

// One node type serves all shapes, with type telling which field is in use. The count starts at
// one, the creator's reference. Object members sit in a vector, so they keep insertion order and
// lookups scan from the front.
struct sentry_value_node_s {
  std::atomic<uint32_t> refcount{1};
  sentry_value_type_t type = SENTRY_VALUE_TYPE_NULL;
  int32_t integer = 0;  // booleans and integers
  std::string string;
  std::vector<sentry_value_t> list;
  std::vector<std::pair<std::string, sentry_value_t>> object;
};

namespace {

sentry_value_t make(sentry_value_type_t type) {
  auto* node = sentry::heap_new<sentry_value_node_s>();
  // When memory runs out the result is the null value, so the constructors below test the node
  // before filling it in.
  if (node == nullptr) return sentry_value_t{nullptr};
  node->type = type;
  return sentry_value_t{node};
}

bool is(sentry_value_t value, sentry_value_type_t type) {
  return value._node != nullptr && value._node->type == type;
}

}  // namespace

extern "C" {

sentry_value_t sentry_value_new_null(void) { return sentry_value_t{nullptr}; }

sentry_value_t sentry_value_new_bool(int value) {
  sentry_value_t made = make(SENTRY_VALUE_TYPE_BOOL);
  // Any non-zero input is stored as 1.
  if (made._node) made._node->integer = value != 0;
  return made;
}

sentry_value_t sentry_value_new_int32(int32_t value) {
  sentry_value_t made = make(SENTRY_VALUE_TYPE_INT32);
  if (made._node) made._node->integer = value;
  return made;
}

sentry_value_t sentry_value_new_string(const char* value) {
  // A null pointer makes an empty string value, not a null value.
  return sentry_value_new_string_n(value, value ? std::strlen(value) : 0);
}

sentry_value_t sentry_value_new_string_n(const char* value, size_t value_len) {
  sentry_value_t made = make(SENTRY_VALUE_TYPE_STRING);
  // The length check keeps a null pointer with length 0 away from assign. Zero bytes within the
  // length are kept.
  if (made._node && value_len > 0) made._node->string.assign(value, value_len);
  return made;
}

sentry_value_t sentry_value_new_list(void) { return make(SENTRY_VALUE_TYPE_LIST); }
sentry_value_t sentry_value_new_object(void) { return make(SENTRY_VALUE_TYPE_OBJECT); }

void sentry_value_incref(sentry_value_t value) {
  // Relaxed order is enough because the caller already holds a reference, so the node cannot
  // vanish meanwhile.
  if (value._node) value._node->refcount.fetch_add(1, std::memory_order_relaxed);
}

void sentry_value_decref(sentry_value_t value) {
  sentry_value_node_s* node = value._node;
  if (node == nullptr) return;
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference. The
  // acquire-release order makes other threads' earlier writes to the node visible before it is
  // destroyed.
  if (node->refcount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Handles have no destructor, so the children must be released by hand before the node goes. A
  // child that is also referenced elsewhere survives.
  for (sentry_value_t item : node->list) sentry_value_decref(item);
  for (auto& [key, item] : node->object) sentry_value_decref(item);
  sentry::heap_delete(node);
}

sentry_value_type_t sentry_value_get_type(sentry_value_t value) {
  return value._node ? value._node->type : SENTRY_VALUE_TYPE_NULL;
}

int sentry_value_is_null(sentry_value_t value) { return value._node == nullptr; }

int sentry_value_is_true(sentry_value_t value) {
  // Integers count as well, so -3 is true; a string is false whatever its text.
  return (is(value, SENTRY_VALUE_TYPE_BOOL) || is(value, SENTRY_VALUE_TYPE_INT32)) &&
         value._node->integer != 0;
}

int32_t sentry_value_as_int32(sentry_value_t value) {
  return is(value, SENTRY_VALUE_TYPE_INT32) ? value._node->integer : 0;
}

const char* sentry_value_as_string(sentry_value_t value) {
  // The pointer leads into the node's own string, so it is valid only while the node lives.
  return is(value, SENTRY_VALUE_TYPE_STRING) ? value._node->string.c_str() : "";
}

int sentry_value_set_by_key(sentry_value_t object, const char* key, sentry_value_t value) {
  if (!is(object, SENTRY_VALUE_TYPE_OBJECT) || key == nullptr) {
    // The value is consumed on failure too, while the object itself is only borrowed in either
    // case.
    sentry_value_decref(value);
    return 1;
  }
  for (auto& [name, existing] : object._node->object) {
    if (name == key) {
      // The old value gives up the object's reference before its slot is reused. The key keeps its
      // place, so replacing a member does not reorder the JSON.
      sentry_value_decref(existing);
      existing = value;
      return 0;
    }
  }
  object._node->object.emplace_back(key, value);
  return 0;
}

int sentry_value_append(sentry_value_t list, sentry_value_t value) {
  if (!is(list, SENTRY_VALUE_TYPE_LIST)) {
    sentry_value_decref(value);
    return 1;
  }
  // The caller's reference moves into the list, so no increment is needed.
  list._node->list.push_back(value);
  return 0;
}

sentry_value_t sentry_value_get_by_key(sentry_value_t object, const char* key) {
  if (!is(object, SENTRY_VALUE_TYPE_OBJECT) || key == nullptr) return sentry_value_t{nullptr};
  for (auto& [name, value] : object._node->object) {
    // Borrowed: it may die with the object or when the key is replaced, unless the caller takes a
    // reference.
    if (name == key) return value;
  }
  return sentry_value_t{nullptr};
}

sentry_value_t sentry_value_get_by_index(sentry_value_t list, size_t index) {
  // An index past the end gives the null value, which looks the same as a null stored in the list.
  if (!is(list, SENTRY_VALUE_TYPE_LIST) || index >= list._node->list.size()) {
    return sentry_value_t{nullptr};
  }
  return list._node->list[index];
}

size_t sentry_value_get_length(sentry_value_t value) {
  if (is(value, SENTRY_VALUE_TYPE_LIST)) return value._node->list.size();
  if (is(value, SENTRY_VALUE_TYPE_OBJECT)) return value._node->object.size();
  // Strings are measured in bytes, so a two-byte UTF-8 letter counts as 2.
  if (is(value, SENTRY_VALUE_TYPE_STRING)) return value._node->string.size();
  return 0;
}

// Matches the malloc in sentry_envelope_serialize.
void sentry_free(void* ptr) { std::free(ptr); }

}  // extern "C"

namespace sentry {

namespace {

void write_string(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 are not negative and mistaken for control characters
    // below.
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The remaining control characters become four-digit escapes: byte 0x1f gives the digits 1
        // and f after the two fixed zeros.
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(kHex[byte >> 4]);
          out.push_back(kHex[byte & 15]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void value_write_json(sentry_value_t value, std::string& out) {
  const sentry_value_node_s* node = value._node;
  // Covers both a deliberate null and a value whose allocation failed.
  if (node == nullptr) {
    out += "null";
    return;
  }
  switch (node->type) {
    case SENTRY_VALUE_TYPE_NULL: out += "null"; break;
    case SENTRY_VALUE_TYPE_BOOL: out += node->integer ? "true" : "false"; break;
    case SENTRY_VALUE_TYPE_INT32: out += std::to_string(node->integer); break;
    case SENTRY_VALUE_TYPE_STRING: write_string(node->string, out); break;
    case SENTRY_VALUE_TYPE_LIST:
      out.push_back('[');
      for (size_t i = 0; i < node->list.size(); ++i) {
        // A comma precedes every element but the first, so an empty list is just its brackets.
        if (i > 0) out.push_back(',');
        value_write_json(node->list[i], out);
      }
      out.push_back(']');
      break;
    case SENTRY_VALUE_TYPE_OBJECT:
      out.push_back('{');
      for (size_t i = 0; i < node->object.size(); ++i) {
        if (i > 0) out.push_back(',');
        // Keys go through the same escaping as string values.
        write_string(node->object[i].first, out);
        out.push_back(':');
        value_write_json(node->object[i].second, out);
      }
      out.push_back('}');
      break;
  }
}

}  // namespace sentry
