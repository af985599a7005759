/*
 * Wraps dlopen and dlsym for the binding templates in the header.
 */
#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace orvane::platform {

// RTLD_NOW makes unresolved functions fail here, not at a later call.
void* sharedLibraryOpen(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

void* sharedLibraryFunction(void* library, const char* name) { return dlsym(library, name); }

}  // namespace orvane::platform
