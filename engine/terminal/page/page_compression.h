// Compression of history pages that are not on screen: a page's block, its
// cells in byte planes, is compressed into a small heap buffer and handed back to the system while
// its address stays reserved; page_node_page restores it on next use. Work
// is done one page per step from the renderer's idle timer, or as a pass.
#pragma once

#include <cstdint>

namespace plinket::terminal {

struct PageList;
struct PageNode;

// Whether the node is now compressed. Any obstacle (too small a gain, no
// scratch block, no heap memory, the system refusing) leaves it as it was.
bool page_node_compress(PageList& list, PageNode& node);

enum class CompressionStep : uint8_t { more = 1, done = 2 };

// Visits at most 8 history pages from where the last step stopped and
// compresses the first that is not compressed yet; done once a sweep over
// the history compressed nothing.
CompressionStep compression_timer_step(PageList& list);

// step: one timer step; until_done: steps until one reports done; full:
// every eligible page at once.
enum class CompressionMode : uint8_t { step = 0, until_done = 1, full = 2 };
void compress_scrollback_pages(PageList& list, CompressionMode mode);

}  // namespace plinket::terminal
