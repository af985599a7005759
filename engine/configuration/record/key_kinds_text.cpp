// The kinds whose values are or hold texts: strings, repeatable strings,
// paths, font styles, themes, working directories and commands.
#include "engine/configuration/record/key_kinds.h"
#include "engine/configuration/record/key_kinds_list.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config::kind {

Result<void> OptString::parse(Storage& field, const Allocator& arena, std::string_view text) {
  return store(field, text_copy(arena, text));
}

Result<void> OptString::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  return store(to, text_copy(arena, *from));
}

Result<void> String::parse(Storage& field, const Allocator& arena, std::string_view text) {
  return store(field, text_copy(arena, text));
}

Result<void> String::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return store(to, text_copy(arena, from));
}

Result<void> Bytes::parse(Storage& field, const Allocator& arena, std::string_view text) {
  return store(field, text_copy_bytes(arena, text));
}

Result<void> Bytes::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return store(to, text_copy_bytes(arena, from));
}

Result<void> Repeatable::clone(Storage& to, const Storage& from, const Allocator& arena) {
  to.replace_on_next = false;
  return list_clone_each(to.list, from.list, arena,
                         [&](std::string_view text) { return text_copy(arena, text); });
}

bool Repeatable::equal(const Storage& a, const Storage& b) { return list_equal_values(a.list, b.list); }

namespace {

Result<Path> path_clone(const Path& path, const Allocator& arena) {
  auto text = text_copy(arena, path.text);
  if (!text) return fail(text.error());
  return Path{path.kind, *text};
}

bool path_equal(const Path& a, const Path& b) { return a.kind == b.kind && a.text == b.text; }

}  // namespace

Result<void> PathList::clone(Storage& to, const Storage& from, const Allocator& arena) {
  return list_clone_each(to, from, arena, [&](const Path& path) { return path_clone(path, arena); });
}

bool PathList::equal(const Storage& a, const Storage& b) { return list_equal_each(a, b, path_equal); }

Result<void> OptPath::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  return store(to, path_clone(*from, arena));
}

bool OptPath::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return path_equal(*a, *b);
}

Result<void> FontStyle::clone(Storage& to, const Storage& from, const Allocator& arena) {
  to = from;
  if (from.kind != FontStyleKind::named) return {};
  return store(to.name, text_copy(arena, from.name));
}

bool FontStyle::equal(const Storage& a, const Storage& b) {
  return a.kind == b.kind && (a.kind != FontStyleKind::named || a.name == b.name);
}

Result<void> OptTheme::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  auto light = text_copy(arena, from->light);
  if (!light) return fail(light.error());
  // One name for both appearances stays one copy.
  auto dark = from->dark.data() == from->light.data() ? light : text_copy(arena, from->dark);
  if (!dark) return fail(dark.error());
  to = ConfigTheme{*light, *dark};
  return {};
}

bool OptTheme::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->light == b->light && a->dark == b->dark;
}

Result<void> OptWorkingDirectory::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  auto path = text_copy_bytes(arena, from->path);
  if (!path) return fail(path.error());
  to = WorkingDirectory{from->kind, *path};
  return {};
}

bool OptWorkingDirectory::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->kind == b->kind && (a->kind != WorkingDirectoryKind::path || a->path == b->path);
}

Result<void> OptCommand::clone(Storage& to, const Storage& from, const Allocator& arena) {
  if (!from) {
    to.reset();
    return {};
  }
  ConfigCommand command{from->kind, {}, {}};
  if (from->kind == CommandKind::shell) {
    auto shell = text_copy(arena, from->shell);
    if (!shell) return fail(shell.error());
    command.shell = *shell;
  } else {
    std::span<std::string_view> words = arena.alloc_array<std::string_view>(from->direct.size());
    if (words.size() != from->direct.size()) return fail(Error::OutOfMemory);
    for (size_t i = 0; i < words.size(); ++i) {
      auto word = text_copy(arena, from->direct[i]);
      if (!word) return fail(word.error());
      words[i] = *word;
    }
    command.direct = words;
  }
  to = command;
  return {};
}

bool OptCommand::equal(const Storage& a, const Storage& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  if (a->kind != b->kind) return false;
  if (a->kind == CommandKind::shell) return a->shell == b->shell;
  return std::equal(a->direct.begin(), a->direct.end(), b->direct.begin(), b->direct.end());
}

}  // namespace plinket::config::kind
