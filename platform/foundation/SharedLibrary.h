// Libraries the program opens when it first needs them instead of at its
// start (CurlLibrary.h, CryptoLibrary.h, platform/appkit/SvgLibrary.h):
// each is kept for the process's life, and a record of its functions is
// bound by name.
#pragma once

#include <utility>

namespace orvane::platform {

// Null when the library cannot be loaded.
void* sharedLibraryOpen(const char* soname);

// The library's function of that name, or null.
void* sharedLibraryFunction(void* library, const char* name);

// Binds `into` to the library's function `name`; false when it has none.
template <typename Function>
bool sharedLibraryBind(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(sharedLibraryFunction(library, name));
  return into != nullptr;
}

// The library's record with each member bound to the function named beside
// it, kept for the process's life; null unless the library loads and has
// every one of them.
template <typename Record, typename... Functions>
const Record* sharedLibraryLoad(const char* soname,
                                std::pair<const char*, Functions Record::*>... functions) {
  void* library = sharedLibraryOpen(soname);
  if (library == nullptr) return nullptr;
  Record record{};
  const bool bound = (sharedLibraryBind(library, functions.first, record.*functions.second) && ...);
  return bound ? new Record(record) : nullptr;
}

}  // namespace orvane::platform
