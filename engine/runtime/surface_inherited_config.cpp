// What a new window, tab or split opened from a surface takes from it: its
// font size and its working directory, each only while the app's
// configuration asks for it to be inherited.
#include <cstring>

#include "engine/base/global_state.h"
#include "engine/runtime/app.h"
#include "engine/runtime/surface.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

bool inherits_directory(const config::Config& config, plinket_surface_context_e context) {
  switch (context) {
    case PLINKET_SURFACE_CONTEXT_TAB:
      return config.tab_inherit_working_directory;
    case PLINKET_SURFACE_CONTEXT_SPLIT:
      return config.split_inherit_working_directory;
    case PLINKET_SURFACE_CONTEXT_WINDOW:
      return config.window_inherit_working_directory;
  }
  return false;
}

// A copy of the terminal's directory with its NUL, from the general
// allocator; null without a directory or memory.
const char* working_directory_copy(Surface& surface) {
  if (surface.terminal == nullptr) return nullptr;
  futex_mutex_lock(&surface.mutex);
  // The terminal counts the NUL it keeps after the text.
  const terminal::ByteList& pwd = surface.terminal->pwd;
  char* copy = nullptr;
  if (pwd.length > 1) {
    const size_t length = pwd.length - 1;
    copy = static_cast<char*>(global_state().allocator.alloc(length + 1, 1));
    if (copy != nullptr) {
      std::memcpy(copy, pwd.data, length);
      copy[length] = 0;
    }
  }
  futex_mutex_unlock(&surface.mutex);
  return copy;
}

}  // namespace

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" plinket_surface_config_s plinket_surface_inherited_config(plinket_surface_t handle,
                                                                      plinket_surface_context_e context) {
  plinket_surface_config_s inherited{};
  inherited.scale_factor = 1.0;
  inherited.context = context;
  if (handle == nullptr) return inherited;
  Surface& surface = *surface_from_handle(handle);
  const plinket::config::Config& config = surface.app->config;
  if (config.window_inherit_font_size) inherited.font_size = surface.font_size.points;
  if (inherits_directory(config, context)) inherited.working_directory = working_directory_copy(surface);
  return inherited;
}
