// Making and releasing records: the default image, built once from the key
// list, copied into every new record before its collections are filled.
#include "engine/configuration/record/config.h"

namespace plinket::config {

namespace {

// Makes records in two stages: an image of the plain defaults, built once, is copied by value into
// a new record with its own arena, then `install` fills the collections there. `config_deinit`
// undoes both at once, also when filling fails.
Config make_image() {
  Config image;
#define PLINKET_CONFIG_KEY_INITIAL(field, name, Kind, ...) image.field = kind::Kind::initial(__VA_ARGS__);
  PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_INITIAL)
#undef PLINKET_CONFIG_KEY_INITIAL
  return image;
}

Result<void> install_collections(Config& config, const Allocator& arena) {
#define PLINKET_CONFIG_KEY_INSTALL(field, name, Kind, ...) \
  if (auto r = kind::Kind::install(config.field, arena); !r) return r;
  PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_INSTALL)
#undef PLINKET_CONFIG_KEY_INSTALL
  return {};
}

}  // namespace

const Config& config_default_image() {
  // Built on the first call; the language makes that initialisation safe between threads.
  static const Config image = make_image();
  return image;
}

Result<Config> config_image_in_arena(const Allocator& parent) {
  Arena* arena = parent.create<Arena>();
  if (arena == nullptr) return fail(Error::OutOfMemory);
  arena->parent = parent;
  Config config = config_default_image();
  config._arena = arena;
  return config;
}

Result<Config> config_default(const Allocator& parent) {
  auto made = config_image_in_arena(parent);
  if (!made) return made;
  // Both records now hold the same arena pointer; only `config` is used, released or returned from
  // here on.
  Config config = *made;
  if (auto installed = install_collections(config, config_arena_allocator(config)); !installed) {
    config_deinit(config);
    return fail(installed.error());
  }
  return config;
}

void config_deinit(Config& config) {
  Arena* arena = config._arena;
  if (arena == nullptr) return;
  arena_deinit(*arena);
  // Copied out first, because `destroy` ends the arena object that holds it.
  Allocator parent = arena->parent;
  parent.destroy(arena);
  // Makes a second call return at the null check.
  config._arena = nullptr;
}

}  // namespace plinket::config
