// Discovery for a codepoint no face of the collection has: Fontconfig's
// substitute for the codepoint, starting from the collection's face of the
// query's style, asked first for CJK ideographs and last when discovery
// finds nothing.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/collection.h"
#include "engine/font/discovery.h"

namespace plinket::font {

// The descriptor of the font Fontconfig substitutes for the query's
// codepoint, starting from the collection's face of the query's style; null
// for none. Errors: IndexOutOfBounds, CodepointTooLarge,
// Utf8CannotEncodeSurrogateHalf, OutOfMemory, and those of loading the face.
Result<coretext::FontDescriptor*> discovery_fallback_for_codepoint(Collection& collection,
                                                                  const DiscoveryQuery& query);
// Discovery that asks the substitution above first for CJK ideographs and
// last when discovery finds nothing. Errors: those of both.
Result<DiscoveryIterator> discover_with_fallback(Allocator allocator, Collection& collection,
                                                 const DiscoveryQuery& query);

}  // namespace plinket::font
