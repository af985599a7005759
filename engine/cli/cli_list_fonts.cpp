/*
 * Runs font discovery, groups the faces found by family in an insertion-ordered table and writes
 * the table out. The name copies, the table and the output order are allocated from one arena,
 * which the command sets up before the work and releases after the last flush, so the views in the
 * table stay valid throughout. Nothing is written until discovery has finished without an error.
 * Whether a family was asked for decides both the query and the sorting.
 */
#include "engine/cli/cli_list_fonts.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"
#include "engine/cli/list_fonts_log.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/list.h"
#include "engine/font/discovery.h"
#include "engine/input/key_table.h"
#include "engine/terminal/containers/indexed_map.h"

namespace plinket::cli {

namespace {

struct ListFontsOptions {
  std::optional<std::string_view> family;
  std::optional<std::string_view> style;
  bool bold = false;
  bool italic = false;
};

// Family names (exact bytes) in the order first seen, each with its faces'
// names in the order seen.
using FamilyTable = terminal::IndexedMap<std::string_view, config::List<std::string_view>, input::KeyTableNameFunctions>;

// Copies the text with a terminating zero that the returned view leaves out. The extra byte also
// makes an empty text ask for 1 char, so an empty span can mean just a failed allocation.
Result<std::string_view> copy_text(const Allocator& arena, std::string_view text) {
  std::span<char> copy = arena.alloc_array<char>(text.size() + 1);
  if (copy.empty()) return fail(Error::OutOfMemory);
  std::memcpy(copy.data(), text.data(), text.size());
  copy[text.size()] = '\0';
  return std::string_view(copy.data(), text.size());
}

// A face whose family or own name cannot be read is logged and skipped with success; running out
// of memory ends the listing. Both names are read through the same scratch, so the family is
// copied before the face name is fetched. The table is touched after both reads, so a skipped face
// adds no family.
Result<void> add_face(FamilyTable& families, const Allocator& arena, const font::DeferredFace& face,
                      std::span<char> scratch) {
  auto family_name = font::deferred_face_family_name(face, scratch);
  if (!family_name) {
    list_fonts_log_family_error(family_name.error());
    return {};
  }
  auto family = copy_text(arena, *family_name);
  if (!family) return fail(family.error());
  auto face_name = font::deferred_face_name(face, scratch);
  if (!face_name) {
    list_fonts_log_name_error(face_name.error());
    return {};
  }
  auto name = copy_text(arena, *face_name);
  if (!name) return fail(name.error());
  auto put = terminal::indexed_map_get_or_put(families, arena, *family);
  if (!put) return fail(put.error());
  config::List<std::string_view>& faces = terminal::indexed_map_values(families)[put->position];
  if (!put->existed) faces = {};
  return config::list_append(faces, arena, *name);
}

Result<void> collect(FamilyTable& families, const Allocator& allocator, const Allocator& arena,
                     const font::DiscoveryQuery& query) {
  auto iterator = font::font_discover(allocator, query);
  if (!iterator) return fail(iterator.error());
  std::array<char, 1024> scratch;
  Result<void> collected;
  // Ends on an error or when the iterator yields no face. Each face is released before the loop
  // tests add_face's result, so a failed add still releases the face and then the iterator.
  while (collected) {
    auto face = font::discovery_iterator_next(*iterator);
    if (!face) {
      collected = fail(face.error());
      break;
    }
    if (!*face) break;
    collected = add_face(families, arena, **face, scratch);
    font::deferred_face_deinit(**face);
  }
  font::discovery_iterator_deinit(*iterator);
  return collected;
}

Result<void> write_families(ByteWriter& out, FamilyTable& families, const Allocator& arena, bool sorted) {
  std::span<const std::string_view> names = terminal::indexed_map_keys(families);
  std::span<config::List<std::string_view>> faces = terminal::indexed_map_values(families);
  std::span<uint32_t> order = arena.alloc_array<uint32_t>(names.size());
  // With no families an empty array is right, so it counts as a failure just when there are names.
  if (!names.empty() && order.empty()) return fail(Error::OutOfMemory);
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices rather than names, so each name keeps its faces: names b, a give the order 1, 0,
  // and names[1] is written with faces[1].
  if (sorted) std::ranges::sort(order, {}, [&](uint32_t i) { return names[i]; });
  for (uint32_t i : order) {
    if (sorted) std::ranges::sort(faces[i].span());
    if (auto r = byte_writer_write_text(out, names[i]); !r) return r;
    if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
    for (std::string_view face : faces[i].span()) {
      for (std::string_view piece : {std::string_view("  "), face, std::string_view("\n")}) {
        if (auto r = byte_writer_write_text(out, piece); !r) return r;
      }
    }
    if (auto r = byte_writer_write_byte(out, '\n'); !r) return r;
  }
  return {};
}

Result<void> list_fonts(const CliContext& context, const ListFontsOptions& options, const Allocator& arena) {
  font::DiscoveryQuery query;
  query.family = options.family;
  query.style = options.style;
  query.bold = options.bold;
  query.italic = options.italic;
  query.monospace = !options.family.has_value();
  FamilyTable families;
  if (auto r = collect(families, context.allocator, arena, query); !r) return r;
  std::array<uint8_t, 2048> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = write_families(out, families, arena, !options.family.has_value()); !r) return r;
  return byte_writer_flush(out);
}

}  // namespace

CliResult cli_list_fonts(const CliContext& context) {
  ListFontsOptions options;
  const CliOption fields[] = {
      {.name = "family", .text = &options.family},
      {.name = "style", .text = &options.style},
      {.name = "bold", .boolean = &options.bold},
      {.name = "italic", .boolean = &options.italic},
  };
  if (auto parsed = cli_args_parse(context.arguments, fields); !parsed) return fail(parsed.error());
  config::Arena arena{.parent = context.allocator};
  Result<void> listed = list_fonts(context, options, config::arena_allocator(arena));
  config::arena_deinit(arena);
  if (!listed) return fail(listed.error());
  return 0;
}

}  // namespace plinket::cli
