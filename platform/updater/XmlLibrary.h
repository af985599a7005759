// libxml2, loaded on first use rather than with the program: only an
// update check reads XML, and most starts make none.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace orvane::platform {

// The calls the application makes. All of them are bound, or the library
// counts as missing.
struct XmlLibrary {
  decltype(&xmlReadMemory) readMemory;
  decltype(&xmlFreeDoc) freeDoc;
  decltype(&xmlDocGetRootElement) docGetRootElement;
  decltype(&xmlGetLastError) getLastError;
  decltype(&xmlResetLastError) resetLastError;
};

// Loaded by the first call, from any thread; null when it cannot be.
const XmlLibrary* xmlLibrary();

}  // namespace orvane::platform
