// Applying one keybind value to a tree of sets: a leaf binds or unbinds at
// the end of its leader path, creating the path's sets on the way; a
// sequence overrides a single binding of its prefix, except an unbind that
// finds nothing, which puts that binding back.
#include "engine/input/binding_set.h"

namespace plinket::input {
namespace {

using terminal::indexed_map_keys;
using terminal::indexed_map_values;

// A single binding of a prefix, taken out while the sequence is applied.
struct SetAside {
  Trigger stored;
  BindingValue value;
};

void drop_set_aside(std::optional<SetAside>& aside, const Allocator& allocator) {
  if (!aside || aside->value.tag != BindingValueTag::leaf_chained) return;
  BindingChain& chain = aside->value.chain;
  allocator.free(chain.actions, sizeof(BindingAction) * chain.capacity, alignof(BindingAction));
  chain = {};
}

// Errors of the restore are not reported: the unbind itself succeeded.
void restore_set_aside(BindingSet& set, const Allocator& allocator, const SetAside& aside) {
  if (aside.value.tag == BindingValueTag::leaf) {
    (void)binding_set_put(set, allocator, aside.stored, aside.value.leaf.action, aside.value.leaf.flags);
    return;
  }
  const BindingChain& chain = aside.value.chain;
  if (!binding_set_put(set, allocator, aside.stored, chain.actions[0], chain.flags)) return;
  for (uint32_t i = 1; i < chain.count; ++i) {
    if (!binding_set_append_chain(set, allocator, chain.actions[i])) {
      binding_set_remove(set, allocator, aside.stored);
      return;
    }
  }
}

// Takes a single binding out as binding_set_remove would, keeping a chain's
// list for the set-aside copy.
SetAside take_out(BindingSet& set, uint32_t position) {
  SetAside aside{indexed_map_keys(set.bindings)[position], indexed_map_values(set.bindings)[position]};
  set.chain_parent.reset();
  terminal::indexed_map_swap_remove(set.bindings, position);
  if (aside.value.tag == BindingValueTag::leaf) binding_set_reverse_forget(set, aside.value.leaf.action, aside.stored);
  return aside;
}

Result<BindingSet*> put_leader(BindingSet& set, const Allocator& allocator, BindingElementSource source,
                               const Trigger& trigger) {
  std::optional<uint32_t> position = binding_set_get(set.bindings, trigger);
  if (position && indexed_map_values(set.bindings)[*position].tag == BindingValueTag::leader) {
    BindingSet* nested = indexed_map_values(set.bindings)[*position].leader;
    Result<BindingSet*> result = binding_set_put_sequence(*nested, allocator, source);
    if (result || result.error() != Error::SequenceUnbind) return result;
    if (nested->bindings.count > 0) return nullptr;
    // Emptied leader sets disappear level by level.
    binding_set_remove(set, allocator, trigger);
    return fail(Error::SequenceUnbind);
  }

  std::optional<SetAside> aside;
  if (position) aside = take_out(set, *position);
  auto* nested = allocator.create<BindingSet>();
  if (nested == nullptr) {
    drop_set_aside(aside, allocator);
    return fail(Error::OutOfMemory);
  }
  set.chain_parent.reset();
  Result<terminal::IndexedMapPut> put = terminal::indexed_map_get_or_put(set.bindings, allocator, trigger);
  if (!put) {
    allocator.destroy(nested);
    drop_set_aside(aside, allocator);
    return fail(put.error());
  }
  BindingValue& value = indexed_map_values(set.bindings)[put->position];
  value = BindingValue{};
  value.tag = BindingValueTag::leader;
  value.leader = nested;

  Result<BindingSet*> result = binding_set_put_sequence(*nested, allocator, source);
  if (result) {
    drop_set_aside(aside, allocator);
    return result;
  }
  binding_set_remove(set, allocator, trigger);
  if (result.error() != Error::SequenceUnbind) {
    drop_set_aside(aside, allocator);
    return result;
  }
  if (aside) restore_set_aside(set, allocator, *aside);
  drop_set_aside(aside, allocator);
  return nullptr;
}

}  // namespace

Result<BindingSet*> binding_set_put_sequence(BindingSet& set, const Allocator& allocator, BindingElementSource source) {
  std::optional<BindingElement> element = source.next(source.ctx);
  if (!element) return fail(Error::UnexpectedEndOfInput);
  bool unbind = element->action.kind == BindingActionKind::unbind;
  switch (element->kind) {
    case BindingElementKind::leaf:
      if (unbind) {
        binding_set_remove(set, allocator, element->trigger);
        return fail(Error::SequenceUnbind);
      }
      if (auto r = binding_set_put(set, allocator, element->trigger, element->action, element->flags); !r) {
        return fail(r.error());
      }
      return &set;
    case BindingElementKind::chained:
      if (unbind) return fail(Error::InvalidChainAction);
      if (auto r = binding_set_append_chain(set, allocator, element->action); !r) return fail(r.error());
      return &set;
    case BindingElementKind::leader: return put_leader(set, allocator, source, element->trigger);
  }
  return fail(Error::Unexpected);
}

}  // namespace plinket::input
