#include "engine/termio/exec_arrays.h"

#include <cstring>

namespace plinket::termio {

namespace {

// Two passes over the same plan: the first only counts, the second writes.
struct Builder {
  char** pointers = nullptr;
  char* text = nullptr;
  size_t pointer_count = 0;
  size_t text_size = 0;

  char* add_text(std::initializer_list<std::string_view> parts) {
    char* start = text == nullptr ? nullptr : text + text_size;
    for (std::string_view part : parts) {
      if (text != nullptr) std::memcpy(text + text_size, part.data(), part.size());
      text_size += part.size();
    }
    if (text != nullptr) text[text_size] = '\0';
    text_size += 1;
    return start;
  }
  void add_pointer(char* pointer) {
    if (pointers != nullptr) pointers[pointer_count] = pointer;
    pointer_count += 1;
  }
  size_t mark() const { return pointer_count; }
};

template <class Visit>
void for_each_path_entry(std::string_view path, Visit visit) {
  while (true) {
    size_t colon = path.find(':');
    std::string_view entry = path.substr(0, colon);
    if (!entry.empty() && !visit(entry)) return;
    if (colon == std::string_view::npos) return;
    path.remove_prefix(colon + 1);
  }
}

struct Marks {
  size_t argv = 0, envp = 0, candidates = 0, end = 0;
  bool name_too_long = false;
};

Marks plan(Builder& b, std::span<const std::string_view> args, const EnvMap* environment,
           std::span<char* const> engine_environment, std::optional<std::string_view> engine_path) {
  Marks marks;
  marks.argv = b.mark();
  for (std::string_view arg : args) b.add_pointer(b.add_text({arg}));
  b.add_pointer(nullptr);
  marks.envp = b.mark();
  if (environment != nullptr) {
    for (const auto& [name, value] : environment->entries) b.add_pointer(b.add_text({name, "=", value}));
  } else {
    for (char* entry : engine_environment) b.add_pointer(entry);
  }
  b.add_pointer(nullptr);
  marks.candidates = b.mark();
  std::string_view program = args.empty() ? std::string_view() : args.front();
  if (program.find('/') != std::string_view::npos) {
    b.add_pointer(b.add_text({program}));
  } else {
    for_each_path_entry(engine_path.value_or(kDefaultExecPath), [&](std::string_view entry) {
      if (entry.size() + 1 + program.size() + 1 > kExecPathMax) {
        marks.name_too_long = true;
        return false;
      }
      b.add_pointer(b.add_text({entry, "/", program}));
      return true;
    });
  }
  marks.end = b.mark();
  return marks;
}

}  // namespace

Result<ExecArrays> exec_arrays_build(const Allocator& allocator, std::span<const std::string_view> args,
                                     const EnvMap* environment, std::span<char* const> engine_environment,
                                     std::optional<std::string_view> engine_path) {
  Builder count;
  plan(count, args, environment, engine_environment, engine_path);
  size_t pointer_bytes = count.pointer_count * sizeof(char*);
  size_t size = pointer_bytes + count.text_size;
  void* block = allocator.alloc(size, alignof(char*));
  if (block == nullptr) return fail(Error::OutOfMemory);
  Builder fill{.pointers = static_cast<char**>(block), .text = static_cast<char*>(block) + pointer_bytes};
  Marks marks = plan(fill, args, environment, engine_environment, engine_path);
  char** p = fill.pointers;
  return ExecArrays{
      .argv = {p + marks.argv, marks.envp - marks.argv},
      .envp = {p + marks.envp, marks.candidates - marks.envp},
      .candidates = {p + marks.candidates, marks.end - marks.candidates},
      .name_too_long = marks.name_too_long,
      .block = block,
      .block_size = size,
  };
}

void exec_arrays_free(const Allocator& allocator, ExecArrays& arrays) {
  allocator.free(arrays.block, arrays.block_size, alignof(char*));
  arrays = ExecArrays{};
}

std::optional<std::string_view> exec_engine_path(std::span<char* const> engine_environment) {
  for (const char* entry : engine_environment) {
    if (entry != nullptr && std::strncmp(entry, "PATH=", 5) == 0) return std::string_view(entry + 5);
  }
  return std::nullopt;
}

}  // namespace plinket::termio
