// The code and read-only data of the program and its libraries stay mapped
// wherever anything once reached them: the start alone touches much of the
// toolkit, the driver's compiler and the engine's set-up, pages an idle
// window never reads again.
#pragma once

#include <cstddef>

namespace orvane {

// Unmaps from the process the pages of every loaded object's read-only
// segments (its code, constants and unwind tables) that the file holds;
// they stay in the page cache, and what is reached again maps back on its
// first touch. A page something wrote (a relocation, a patched stub, a
// debugger's breakpoint) is a private copy no file holds, and stays. The
// bytes unmapped.
size_t releaseReadOnlyFilePages();

}  // namespace orvane
