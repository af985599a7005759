/*
 * Parses one keybind value and applies it to a binding set in two passes over the same sequence.
 * binding_parse strips the prefixes, splits at the separator and parses the action, then runs
 * binding_sequence_next to the end to find any bad step. After rewinding the cursor it hands the
 * sequence to binding_set_put_sequence, which draws the elements again through `pull`.
 */
#include "engine/input/binding_parse.h"

#include "engine/input/trigger.h"

namespace plinket::input {
namespace {

struct Prefix {
  std::string_view word;
  BindingFlags flag;
  bool clears;  // "unconsumed" takes the consumed flag away
};

constexpr Prefix kPrefixes[] = {
    {"all", kBindingAll, false},
    {"global", kBindingGlobal, false},
    {"unconsumed", kBindingConsumed, true},
    {"performable", kBindingPerformable, false},
};

// Reads the prefixes off `rest`; InvalidFormat for one given twice.
Result<BindingFlags> read_prefixes(std::string_view& rest) {
  // Bindings start out consumed, so "unconsumed" is the one prefix that clears a bit.
  BindingFlags flags = kBindingConsumed;
  for (size_t colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':')) {
    // The colon may also lie in the action: for "a=text:b" the head is "a=text", which matches no
    // prefix and ends the loop.
    std::string_view head = rest.substr(0, colon);
    const Prefix* prefix = nullptr;
    for (const Prefix& p : kPrefixes) {
      if (p.word == head) prefix = &p;
    }
    // Not a prefix: the colon belongs to the trigger, as in physical:up.
    if (prefix == nullptr) break;
    // A flag already in the state the prefix would give it means a repeat; for "unconsumed" that
    // state is a cleared bit.
    bool already = prefix->clears ? (flags & prefix->flag) == 0 : (flags & prefix->flag) != 0;
    if (already) return fail(Error::InvalidFormat);
    flags = prefix->clears ? static_cast<BindingFlags>(flags & ~prefix->flag) : static_cast<BindingFlags>(flags | prefix->flag);
    rest.remove_prefix(colon + 1);
  }
  return flags;
}

// The "=" that ends the sequence: one followed by "=" or "+" is the key
// "=" itself (ctrl+==x, =+ctrl=x).
std::optional<size_t> find_separator(std::string_view rest) {
  for (size_t at = rest.find('='); at != std::string_view::npos; at = rest.find('=', at + 1)) {
    // The size test comes first so that a final "=" is returned without reading past the end; the
    // empty action after it then fails to parse. In "ctrl+==x" the "=" at 5 is skipped and the one
    // at 6 is returned.
    if (at + 1 == rest.size() || (rest[at + 1] != '=' && rest[at + 1] != '+')) return at;
  }
  return std::nullopt;
}

std::optional<BindingElement> pull(void* ctx) {
  // The sequence was read once before without error.
  Result<std::optional<BindingElement>> next = binding_sequence_next(*static_cast<BindingSequence*>(ctx));
  // The callback has no way to report an error, so one would look like the end of the sequence.
  return next ? *next : std::nullopt;
}

}  // namespace

Result<std::optional<BindingElement>> binding_sequence_next(BindingSequence& sequence) {
  if (sequence.chain) {
    // A chain has a single element without a trigger, so the cursor serves only as a mark that it
    // was given out.
    if (sequence.cursor > 0) return std::nullopt;
    sequence.cursor = 1;
    return BindingElement{.kind = BindingElementKind::chained, .trigger = {}, .action = sequence.action, .flags = sequence.flags};
  }
  // Past the size means finished, because the last step sets the cursor to size + 1. Exactly at
  // the size means an empty step: after "a" in "a>" the cursor is 2, the length of the text. Empty
  // text fails the same way.
  if (sequence.cursor > sequence.text.size()) return std::nullopt;
  if (sequence.cursor == sequence.text.size()) return fail(Error::InvalidFormat);
  size_t arrow = sequence.text.find('>', sequence.cursor);
  if (arrow == sequence.cursor) return fail(Error::InvalidFormat);
  bool last = arrow == std::string_view::npos;
  size_t end = last ? sequence.text.size() : arrow;
  Result<Trigger> trigger = trigger_parse(sequence.text.substr(sequence.cursor, end - sequence.cursor));
  if (!trigger) return fail(Error::InvalidFormat);
  sequence.cursor = end + 1;
  if (last) {
    return BindingElement{.kind = BindingElementKind::leaf, .trigger = *trigger, .action = sequence.action, .flags = sequence.flags};
  }
  // Only a step with another after it gets here, so all and global bindings are limited to a
  // single trigger.
  if ((sequence.flags & (kBindingAll | kBindingGlobal)) != 0) return fail(Error::InvalidFormat);
  return BindingElement{.kind = BindingElementKind::leader, .trigger = *trigger, .action = {}, .flags = sequence.flags};
}

Result<void> binding_parse(BindingSet& set, const Allocator& allocator, std::string_view value) {
  std::string_view rest = value;
  Result<BindingFlags> flags = read_prefixes(rest);
  if (!flags) return fail(flags.error());
  if (rest.empty()) return fail(Error::InvalidFormat);
  std::optional<size_t> separator = find_separator(rest);
  if (!separator) return fail(Error::InvalidFormat);
  std::string_view steps = rest.substr(0, *separator);
  bool chain = steps == "chain";
  // Each prefix changes the flags from their default, so this rejects any prefix before "chain".
  if (chain && *flags != kBindingConsumed) return fail(Error::InvalidFormat);
  Result<BindingAction> action = action_parse(rest.substr(*separator + 1));
  if (!action) return fail(action.error());

  BindingSequence sequence{.text = steps, .cursor = 0, .action = *action, .flags = *flags, .chain = chain};
  for (;;) {
    Result<std::optional<BindingElement>> next = binding_sequence_next(sequence);
    if (!next) return fail(next.error());
    if (!*next) break;
  }
  // The check left the cursor past the end; without the rewind `pull` would yield nothing.
  sequence.cursor = 0;

  Result<BindingSet*> applied = binding_set_put_sequence(set, allocator, BindingElementSource{&sequence, pull});
  // A null result clears chain_parent, a different set has its chain_parent copied up to this one,
  // and for `set` itself the value is left as it stands.
  if (applied) {
    if (*applied == nullptr) {
      set.chain_parent.reset();
    } else if (*applied != &set) {
      set.chain_parent = (*applied)->chain_parent;
    }
    return {};
  }
  switch (applied.error()) {
    // SequenceUnbind arrives as an error but counts as success here.
    case Error::SequenceUnbind: set.chain_parent.reset(); return {};
    case Error::OutOfMemory: set.chain_parent.reset(); return fail(Error::OutOfMemory);
    default: return fail(Error::InvalidFormat);
  }
}

}  // namespace plinket::input
