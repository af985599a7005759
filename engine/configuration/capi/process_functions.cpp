// The C interface's process-wide functions: what the engine is, message
// translation (none), and releasing the texts it hands out.
#include "engine/base/global_state.h"
#include "engine/plinket.h"

extern "C" plinket_info_s plinket_info(void) {
  return {PLINKET_BUILD_MODE_RELEASE_FAST, plinket::kEngineVersion, std::char_traits<char>::length(plinket::kEngineVersion)};
}

extern "C" const char* plinket_translate(const char* message) { return message; }

extern "C" void plinket_string_free(plinket_string_s string) {
  if (string.ptr == nullptr) return;
  size_t size = string.sentinel ? string.len + 1 : string.len;
  if (size == 0) return;
  plinket::global_state().allocator.free(const_cast<char*>(string.ptr), size, 1);
}
