#include <algorithm>

#include "engine/config/values/format_entry.h"
#include "engine/input/action_format.h"
#include "engine/input/action_help.h"
#include "engine/input/keybinds.h"

namespace plinket::input {
namespace {

// Appends what `write` writes to the line; a line that would not fit fails
// the output with OutOfMemory.
template <typename Write>
Result<void> line_append(KeybindLine& line, Write write) {
  ByteWriter writer = byte_writer_fixed(
      std::span(reinterpret_cast<uint8_t*>(line.bytes) + line.length, KeybindLine::kCapacity - line.length));
  Result<void> written = write(writer);
  if (!written) return fail(written.error() == Error::NoSpaceLeft ? Error::OutOfMemory : written.error());
  line.length += writer.end;
  return {};
}

Result<void> line_append_text(KeybindLine& line, std::string_view text) {
  return line_append(line, [&](ByteWriter& w) { return byte_writer_write_text(w, text); });
}

// A step that leads to more steps: a key "=" right before the ">" would end
// the triggers there, so it takes the trailing "+" that the reader ignores.
Result<void> line_append_trigger(KeybindLine& line, const Trigger& trigger, const BindingValue& value) {
  Result<void> written = line_append(line, [&](ByteWriter& w) { return trigger_format(trigger, w); });
  const bool equals_key = trigger.key.tag == TriggerKeyTag::unicode && (trigger.key.value & 0x1FFFFF) == '=';
  if (written && equals_key && value.tag == BindingValueTag::leader) written = line_append_text(line, "+");
  return written;
}

// The prefixes the reader turns into `flags` (consumed is its default).
Result<void> write_flags(ByteWriter& w, BindingFlags flags) {
  if ((flags & kBindingAll) != 0) {
    if (auto r = byte_writer_write_text(w, "all:"); !r) return r;
  }
  if ((flags & kBindingGlobal) != 0) {
    if (auto r = byte_writer_write_text(w, "global:"); !r) return r;
  }
  if ((flags & kBindingConsumed) == 0) {
    if (auto r = byte_writer_write_text(w, "unconsumed:"); !r) return r;
  }
  if ((flags & kBindingPerformable) != 0) return byte_writer_write_text(w, "performable:");
  return {};
}

// The line so far with the flags' prefixes before its triggers, then
// `separator` and the action, as one entry.
Result<void> write_action_line(KeybindLine& line, std::string_view separator, const BindingAction& action,
                               BindingFlags flags, const KeybindOutputContext& context) {
  KeybindLine entry;
  const size_t at = std::min(line.flags_at, line.length);
  Result<void> written = line_append_text(entry, {line.bytes, at});
  if (written) written = line_append(entry, [&](ByteWriter& w) { return write_flags(w, flags); });
  if (written) written = line_append_text(entry, {line.bytes + at, line.length - at});
  if (written) written = line_append_text(entry, separator);
  if (written) written = line_append(entry, [&](ByteWriter& w) { return action_format(action, w); });
  if (written) written = config::format_entry_string(context.key, {entry.bytes, entry.length}, *context.writer);
  return written;
}

Result<void> write_docs(const BindingAction& action, ByteWriter& writer) {
  std::string_view name = action_name(action.kind);
  if (auto r = byte_writer_write_text(writer, "# "); !r) return r;
  if (auto r = byte_writer_write_text(writer, name); !r) return r;
  if (auto r = byte_writer_write_byte(writer, '\n'); !r) return r;
  std::string_view text = action_help_text(name);
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (auto r = byte_writer_write_text(writer, "#   "); !r) return r;
    if (auto r = byte_writer_write_text(writer, piece); !r) return r;
    if (auto r = byte_writer_write_byte(writer, '\n'); !r) return r;
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

// `prefix` and the trigger of each binding of `set`, then its value.
Result<void> write_set(const BindingSet& set, std::string_view prefix, const KeybindOutputContext& context, bool docs) {
  auto triggers = terminal::indexed_map_keys(set.bindings);
  auto values = terminal::indexed_map_values(set.bindings);
  KeybindLine line;
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    if (docs) {
      if (auto r = byte_writer_write_byte(*context.writer, '\n'); !r) return r;
      if (values[i].tag == BindingValueTag::leaf) {
        if (auto r = write_docs(values[i].leaf.action, *context.writer); !r) return r;
      }
    }
    line.length = 0;
    if (auto r = line_append_text(line, prefix); !r) return r;
    line.flags_at = line.length;
    if (auto r = line_append_trigger(line, triggers[i], values[i]); !r) return r;
    if (auto r = keybinds_format(values[i], line, context); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> keybinds_format(const BindingValue& value, KeybindLine& line, const KeybindOutputContext& context) {
  switch (value.tag) {
    case BindingValueTag::leaf: return write_action_line(line, "=", value.leaf.action, value.leaf.flags, context);
    case BindingValueTag::leaf_chained: {
      if (value.chain.count == 0) return {};
      if (auto r = write_action_line(line, "=", value.chain.actions[0], value.chain.flags, context); !r) return r;
      // Continuation lines carry no trigger and no prefix; the prefix stays in `line`.
      KeybindLine chain;
      for (uint32_t k = 1; k < value.chain.count; ++k) {
        if (auto r = write_action_line(chain, "chain=", value.chain.actions[k], kBindingConsumed, context); !r) {
          return r;
        }
      }
      return {};
    }
    case BindingValueTag::leader: {
      size_t prefix = line.length;
      auto triggers = terminal::indexed_map_keys(value.leader->bindings);
      auto values = terminal::indexed_map_values(value.leader->bindings);
      for (uint32_t i = 0; i < value.leader->bindings.count; ++i) {
        line.length = prefix;
        Result<void> written = line_append_text(line, ">");
        if (written) written = line_append_trigger(line, triggers[i], values[i]);
        if (written) written = keybinds_format(values[i], line, context);
        if (!written) {
          line.length = prefix;
          return written;
        }
      }
      line.length = prefix;
      return {};
    }
  }
  return {};
}

Result<void> keybinds_format_docs(const Keybinds& keybinds, const KeybindOutputContext& context, bool docs) {
  // The lines are read over the defaults: a default left unbound (or no
  // binding at all) needs the defaults gone first.
  if (!keybinds_bind_every_default_trigger(keybinds.set)) {
    if (auto r = config::format_entry_string(context.key, "clear", *context.writer); !r) return r;
  }
  if (auto r = write_set(keybinds.set, {}, context, docs); !r) return r;
  auto names = terminal::indexed_map_keys(keybinds.tables);
  auto tables = terminal::indexed_map_values(keybinds.tables);
  for (uint32_t t = 0; t < keybinds.tables.count; ++t) {
    // A name is at most what one line holds; "/" and the trigger follow.
    KeybindLine prefix;
    if (auto r = line_append_text(prefix, names[t]); !r) return r;
    if (auto r = line_append_text(prefix, "/"); !r) return r;
    // The name alone makes the table, so an empty one is kept too.
    if (tables[t].bindings.count == 0) {
      if (auto r = config::format_entry_string(context.key, {prefix.bytes, prefix.length}, *context.writer); !r) {
        return r;
      }
      continue;
    }
    if (auto r = write_set(tables[t], {prefix.bytes, prefix.length}, context, false); !r) return r;
  }
  return {};
}

}  // namespace plinket::input
