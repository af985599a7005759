// The page list's hot paths and its memory: rows appended at the
// scrollback limit (where the oldest page is recycled in place), LZ4 over a
// page of typical output and the byte planes its cells go through, and what
// one 80-column line of history costs in page memory before and after
// compression.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/bench_scale.h"
#include "engine/terminal/containers/lz4_block.h"
#include "engine/terminal/page/cell_planes.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"
#include "plinket_source_dir.h"

namespace plinket::terminal {
namespace {

namespace fs = std::filesystem;

// Typical output: this project's own sources, one row per line, cut at 80
// columns, as `cat` of the tree would show them.
const std::vector<std::string>& typical_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    const size_t most = bench_size<size_t>(200000, 10000);
    std::error_code error;
    fs::path root = fs::path(PLINKET_SOURCE_DIR) / "engine";
    fs::recursive_directory_iterator it(root, error);
    for (fs::recursive_directory_iterator end; it != end && !error && out.size() < most;
         it.increment(error)) {
      std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream file(it->path());
      for (std::string line; std::getline(file, line);) out.push_back(line.substr(0, 80));
    }
    if (out.empty()) out.push_back("no sources found");
    return out;
  }();
  return lines;
}

PageList make_list(uint16_t cols, uint16_t rows, std::optional<uint64_t> max_bytes) {
  return page_list_init(c_allocator(), page_block_allocator(),
                        {.cols = cols, .rows = rows, .max_bytes = max_bytes})
      .value();
}

void write_last_row(PageList& list, const std::string& line) {
  Page& page = page_node_page(*list.last);
  Cell* cells = row_cells(page, page_row(page, page.size.rows - 1u));
  for (size_t x = 0; x < line.size(); ++x) {
    unsigned char c = static_cast<unsigned char>(line[x]);
    cells[x] = c == '\t' ? Cell{} : cell_codepoint(c);
  }
}

void append_lines(PageList& list, size_t count) {
  const std::vector<std::string>& lines = typical_lines();
  for (size_t i = 0; i < count; ++i) {
    (void)page_list_grow(list);
    write_last_row(list, lines[i % lines.size()]);
  }
}

// Steady state at the scrollback limit: every new page reuses the oldest.
void BM_PageListAppendRowsAtLimit(benchmark::State& state) {
  PageList list = make_list(80, 24, 10'000'000);
  append_lines(list, 50'000);
  const std::vector<std::string>& lines = typical_lines();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(page_list_grow(list));
    write_last_row(list, lines[i++ % lines.size()]);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  page_list_deinit(list);
}
BENCHMARK(BM_PageListAppendRowsAtLimit);

// A full page of typical output, as history compression sees it.
std::vector<uint8_t> typical_page() {
  PageList list = make_list(80, 24, std::nullopt);
  append_lines(list, list.first->page.capacity.rows - 24u);
  std::vector<uint8_t> block(list.first->page.memory.begin(), list.first->page.memory.end());
  page_list_deinit(list);
  return block;
}

void BM_Lz4CompressPage(benchmark::State& state) {
  std::vector<uint8_t> page = typical_page();
  std::vector<uint8_t> out(page.size());
  Lz4HashTable table;
  size_t length = 0;
  for (auto _ : state) {
    length = lz4_compress_block(page, out, table).value();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["ratio"] = static_cast<double>(page.size()) / static_cast<double>(length);
}
BENCHMARK(BM_Lz4CompressPage);

void BM_Lz4DecompressPage(benchmark::State& state) {
  std::vector<uint8_t> page = typical_page();
  std::vector<uint8_t> compressed(page.size());
  Lz4HashTable table;
  compressed.resize(lz4_compress_block(page, compressed, table).value());
  std::vector<uint8_t> out(page.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(lz4_block_decompress(compressed, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Lz4DecompressPage);

// The byte planes the cells go into before LZ4 and come back from after
// it, both ways over a typical page's cells.
void BM_CellPlanesPage(benchmark::State& state) {
  std::vector<uint8_t> page = typical_page();
  PageList list = make_list(80, 24, std::nullopt);
  const PageLayout layout = page_layout(list.first->page.capacity);
  page_list_deinit(list);
  uint8_t* cells = page.data() + layout.cells_start;
  for (auto _ : state) {
    cell_planes_split(cells, layout.cells_size / sizeof(Cell));
    cell_planes_join(cells, layout.cells_size / sizeof(Cell));
    benchmark::DoNotOptimize(cells);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * layout.cells_size));
}
BENCHMARK(BM_CellPlanesPage);

// Page memory per line of history, before and after a full compression
// pass: a compressed page costs its compressed bytes, any other page its
// block. Node and pin records are not counted.
void BM_ScrollbackMemoryPerLine(benchmark::State& state) {
  const size_t history_lines = bench_size<size_t>(100'000, 5'000);
  for (auto _ : state) {
    PageList list = make_list(80, 24, std::nullopt);
    append_lines(list, history_lines);
    double raw = static_cast<double>(list.page_bytes);
    compress_scrollback_pages(list, CompressionMode::full);
    uint64_t resident = 0;
    for (PageNode* node = list.first; node != nullptr; node = node->next) {
      resident += node->compressed ? node->compressed_data.length : kStandardBlockBytes;
    }
    double lines = static_cast<double>(list.total_rows);
    state.counters["raw_bytes/line"] = raw / lines;
    state.counters["compressed_bytes/line"] = static_cast<double>(resident) / lines;
    state.counters["compressed_bytes/cell"] = static_cast<double>(resident) / lines / 80;
    page_list_deinit(list);
  }
}
BENCHMARK(BM_ScrollbackMemoryPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
