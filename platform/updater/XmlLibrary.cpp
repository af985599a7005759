/*
 * Binds five libxml2 functions into one table held by a function-local static, so loading is tried
 * once and later calls get the same pointer, null included.
 */
#include "platform/updater/XmlLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace orvane::platform {

const XmlLibrary* xmlLibrary() {
  using R = XmlLibrary;
  static const XmlLibrary* const xml = sharedLibraryLoad<R>(
      "libxml2.so.2", std::pair{"xmlReadMemory", &R::readMemory}, std::pair{"xmlFreeDoc", &R::freeDoc},
      std::pair{"xmlDocGetRootElement", &R::docGetRootElement},
      std::pair{"xmlGetLastError", &R::getLastError}, std::pair{"xmlResetLastError", &R::resetLastError});
  return xml;
}

}  // namespace orvane::platform
