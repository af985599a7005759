/*
 * Keeps two maps in step: bindings, from a trigger to a tagged value, and reverse, from an action
 * to one trigger that a single-action binding of it uses. Operations change the binding first and
 * then call binding_set_reverse_forget, which scans the bindings as they now stand, so that order
 * must hold. The chain parent is a set pointer with a position, so it is cleared before entries
 * are removed or moved. Freeing, cloning and comparing follow the tag and recurse through leaders.
 * No allocator is stored, so callers pass the one the set was built with.
 */
#include "engine/input/binding_set.h"

#include <algorithm>
#include <cstring>

namespace plinket::input {
namespace {

using terminal::indexed_map_find;
using terminal::indexed_map_keys;
using terminal::indexed_map_values;

// The first chain value turns a leaf into a block of this size holding two actions; the seventh
// action doubles it to 12.
constexpr uint32_t kFirstChainCapacity = 6;

// The raw identity a reverse entry is checked against: equal triggers that
// differ in the case of their key are different bindings' names here.
bool same_trigger(const Trigger& a, const Trigger& b) {
  if (a.key.tag != b.key.tag || a.mods != b.mods) return false;
  // A catch_all trigger has no key to compare, so its value is ignored.
  return a.key.tag == TriggerKeyTag::catch_all || a.key.value == b.key.value;
}

// The size comes from capacity, which the block was allocated with, not from count. Texts inside
// the actions are not the set's to free.
void free_chain(BindingChain& chain, const Allocator& allocator) {
  allocator.free(chain.actions, sizeof(BindingAction) * chain.capacity, alignof(BindingAction));
  chain = {};
}

// The contents go first, since destroying the object alone would lose its maps. This and
// binding_set_deinit call each other once per level: a>b>c has two nested sets below the root.
void destroy_leader(BindingSet* nested, const Allocator& allocator) {
  binding_set_deinit(*nested, allocator);
  allocator.destroy(nested);
}

// What a value owns, freed.
void release_value(BindingValue& value, const Allocator& allocator) {
  // A leaf owns nothing. The value keeps its tag, and a leader its old pointer, so the caller must
  // overwrite or discard it afterwards.
  if (value.tag == BindingValueTag::leaf_chained) free_chain(value.chain, allocator);
  if (value.tag == BindingValueTag::leader) destroy_leader(value.leader, allocator);
}

Result<BindingChain> clone_chain(const BindingChain& chain, const Allocator& allocator) {
  auto* actions =
      static_cast<BindingAction*>(allocator.alloc(sizeof(BindingAction) * chain.capacity, alignof(BindingAction)));
  if (actions == nullptr) return fail(Error::OutOfMemory);
  // The count is already the full one while the slots are still unfilled; the early free below
  // relies on capacity alone.
  BindingChain copy{actions, chain.count, chain.capacity, chain.flags};
  for (uint32_t k = 0; k < chain.count; ++k) {
    Result<BindingAction> action = binding_action_clone(chain.actions[k], allocator);
    if (!action) {
      free_chain(copy, allocator);
      return fail(action.error());
    }
    actions[k] = *action;
  }
  return copy;
}

Result<BindingValue> clone_value(const BindingValue& value, const Allocator& allocator) {
  BindingValue copy;
  copy.tag = value.tag;
  switch (value.tag) {
    case BindingValueTag::leaf: {
      Result<BindingAction> action = binding_action_clone(value.leaf.action, allocator);
      if (!action) return fail(action.error());
      copy.leaf = BindingLeaf{*action, value.leaf.flags};
      return copy;
    }
    case BindingValueTag::leaf_chained: {
      Result<BindingChain> chain = clone_chain(value.chain, allocator);
      if (!chain) return fail(chain.error());
      copy.chain = *chain;
      return copy;
    }
    case BindingValueTag::leader: {
      Result<BindingSet> nested = binding_set_clone(*value.leader, allocator);
      if (!nested) return fail(nested.error());
      // The clone is built on the stack and then copied bitwise, so from here the heap object owns
      // the maps and the local must not be freed as well. This works because a clone has no chain
      // parent that could point at the local.
      copy.leader = allocator.create<BindingSet>(*nested);
      if (copy.leader == nullptr) {
        binding_set_deinit(*nested, allocator);
        return fail(Error::OutOfMemory);
      }
      return copy;
    }
  }
  return copy;
}

Result<void> clone_bindings(BindingSet& copy, const BindingSet& set, const Allocator& allocator) {
  // With the room reserved first, no put can fail after a value was cloned, so no clone is left
  // without an owner. On a later failure the entries already put stay in the copy for
  // binding_set_clone to free.
  if (!terminal::indexed_map_reserve(copy.bindings, allocator, set.bindings.count)) return fail(Error::OutOfMemory);
  std::span<const Trigger> triggers = indexed_map_keys(set.bindings);
  std::span<const BindingValue> values = indexed_map_values(set.bindings);
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    Result<BindingValue> value = clone_value(values[i], allocator);
    if (!value) return fail(value.error());
    // Room was reserved: the put cannot fail.
    (void)terminal::indexed_map_put(copy.bindings, allocator, triggers[i], *value);
  }
  return {};
}

// Copied rather than rebuilt, because the bindings alone do not tell which trigger was bound last:
// after a, b and again a are bound to one action the entry names a, though b comes later in the
// map.
Result<void> clone_reverse(BindingSet& copy, const BindingSet& set, const Allocator& allocator) {
  if (!terminal::indexed_map_reserve(copy.reverse, allocator, set.reverse.count)) return fail(Error::OutOfMemory);
  std::span<const BindingAction> actions = indexed_map_keys(set.reverse);
  std::span<const Trigger> triggers = indexed_map_values(set.reverse);
  for (uint32_t i = 0; i < set.reverse.count; ++i) {
    Result<BindingAction> action = binding_action_clone(actions[i], allocator);
    if (!action) return fail(action.error());
    (void)terminal::indexed_map_put(copy.reverse, allocator, *action, triggers[i]);
  }
  return {};
}

}  // namespace

Result<BindingSet> binding_set_clone(const BindingSet& set, const Allocator& allocator) {
  BindingSet copy;
  Result<void> cloned = clone_bindings(copy, set, allocator);
  if (cloned) cloned = clone_reverse(copy, set, allocator);
  if (!cloned) {
    binding_set_deinit(copy, allocator);
    return fail(cloned.error());
  }
  return copy;
}

std::optional<uint32_t> binding_set_get(const BindingMap& bindings, const Trigger& trigger) {
  return indexed_map_find(bindings, trigger);
}

std::optional<uint32_t> binding_set_reverse_index_of(const ReverseMap& reverse, const BindingAction& action) {
  return indexed_map_find(reverse, action);
}

// The binding must already be changed or removed when this runs; otherwise the scan could find the
// old leaf and keep the entry on it.
void binding_set_reverse_forget(BindingSet& set, const BindingAction& action, const Trigger& trigger) {
  std::optional<uint32_t> entry = indexed_map_find(set.reverse, action);
  if (!entry) return;
  Trigger& named = indexed_map_values(set.reverse)[*entry];
  // An entry that names another trigger is still right and stays.
  if (!same_trigger(named, trigger)) return;
  std::span<const Trigger> triggers = indexed_map_keys(set.bindings);
  std::span<BindingValue> values = indexed_map_values(set.bindings);
  // Takes the first match by position, not the latest bound: with a, b and c on one action,
  // unbinding c moves the entry to a.
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    if (values[i].tag == BindingValueTag::leaf && action_equal(values[i].leaf.action, action)) {
      named = triggers[i];
      return;
    }
  }
  terminal::indexed_map_swap_remove(set.reverse, *entry);
}

Result<void> binding_set_put(BindingSet& set, const Allocator& allocator, const Trigger& trigger,
                             const BindingAction& action, BindingFlags flags) {
  // Cleared first, so that a put that fails leaves no parent for a following chain value.
  set.chain_parent.reset();
  Result<terminal::IndexedMapPut> put = terminal::indexed_map_get_or_put(set.bindings, allocator, trigger);
  if (!put) return fail(put.error());
  uint32_t position = put->position;
  set.chain_parent = ChainParent{&set, position};
  // The key as the map holds it, which can differ from the argument: putting ctrl+A over ctrl+a
  // keeps ctrl+a, and the reverse entry has to name that one.
  const Trigger stored = indexed_map_keys(set.bindings)[position];
  BindingValue& value = indexed_map_values(set.bindings)[position];

  // Only a leaf can have a reverse entry in this set, so only its action is remembered; a chain or
  // leader just has its memory released.
  std::optional<BindingAction> replaced;
  if (put->existed) {
    if (value.tag == BindingValueTag::leaf) {
      replaced = value.leaf.action;
    } else {
      release_value(value, allocator);
    }
  }
  value = BindingValue{};
  value.tag = BindingValueTag::leaf;
  value.leaf = BindingLeaf{action, static_cast<BindingFlags>(flags & kBindingFlagMask)};
  // The replaced action's entry may name this trigger; with the new leaf in
  // place the repair finds another leaf of that action or drops the entry.
  if (replaced) binding_set_reverse_forget(set, *replaced, stored);
  // A performable binding claims no reverse entry, but it stays the chain parent.
  if ((flags & kBindingPerformable) != 0) return {};

  // Room made as a put makes it, doubling: one more at a time left a block
  // per binding behind in a configuration's arena, which frees none.
  const uint32_t wanted = set.reverse.count + 1;
  // The cap keeps the doubling from wrapping around. A full map of 8 asks for max(9, 16) = 16, and
  // an empty one with no capacity for max(1, 0) = 1.
  const uint32_t doubled = std::min(set.reverse.capacity, UINT32_MAX / 2) * 2;
  const uint32_t room = wanted <= set.reverse.capacity ? wanted : std::max(wanted, doubled);
  if (!terminal::indexed_map_reserve(set.reverse, allocator, room)) {
    // An action that already has an entry needs no new room, so the put can still succeed by
    // renaming it.
    if (std::optional<uint32_t> entry = indexed_map_find(set.reverse, action)) {
      indexed_map_values(set.reverse)[*entry] = stored;
      return {};
    }
    // Without room for a reverse entry the new leaf is taken out again. The removal may move the
    // last binding into this position, so the chain parent must not keep naming it.
    terminal::indexed_map_swap_remove(set.bindings, position);
    set.chain_parent.reset();
    return fail(Error::OutOfMemory);
  }
  Result<terminal::IndexedMapPut> entry = terminal::indexed_map_get_or_put(set.reverse, allocator, action);
  if (!entry) return fail(entry.error());  // cannot happen: room was made
  // Overwrites an existing entry, so the latest binding of an action wins.
  indexed_map_values(set.reverse)[entry->position] = stored;
  return {};
}

void binding_set_remove(BindingSet& set, const Allocator& allocator, const Trigger& trigger) {
  // Happens even when the trigger is not bound: a chain value after any unbind has nothing to
  // extend.
  set.chain_parent.reset();
  std::optional<uint32_t> position = indexed_map_find(set.bindings, trigger);
  if (!position) return;
  // Key and value are copied out because the removal moves the last entry into the gap: a, b, c
  // without a becomes c, b.
  const Trigger stored = indexed_map_keys(set.bindings)[*position];
  BindingValue value = indexed_map_values(set.bindings)[*position];
  terminal::indexed_map_swap_remove(set.bindings, *position);
  if (value.tag == BindingValueTag::leaf) {
    binding_set_reverse_forget(set, value.leaf.action, stored);
  } else {
    release_value(value, allocator);
  }
}

Result<void> binding_set_append_chain(BindingSet& set, const Allocator& allocator, const BindingAction& action) {
  if (!set.chain_parent) return fail(Error::NoChainParent);
  // The parent may sit in a nested set, so both its bindings and its reverse map are reached
  // through this reference and not through the argument.
  BindingSet& parent = *set.chain_parent->set;
  uint32_t position = set.chain_parent->position;
  BindingValue& value = indexed_map_values(parent.bindings)[position];
  if (value.tag == BindingValueTag::leaf) {
    auto* actions = static_cast<BindingAction*>(
        allocator.alloc(sizeof(BindingAction) * kFirstChainCapacity, alignof(BindingAction)));
    if (actions == nullptr) return fail(Error::OutOfMemory);
    // The leaf shares storage with the chain, so it is copied before the chain is written. The
    // allocation was checked earlier, which leaves the binding untouched on failure.
    BindingLeaf leaf = value.leaf;
    actions[0] = leaf.action;
    actions[1] = action;
    value.tag = BindingValueTag::leaf_chained;
    value.chain = BindingChain{actions, 2, kFirstChainCapacity, leaf.flags};
    // A chained binding no longer answers for its first action.
    binding_set_reverse_forget(parent, leaf.action, indexed_map_keys(parent.bindings)[position]);
    return {};
  }
  if (value.tag != BindingValueTag::leaf_chained) return fail(Error::NoChainParent);
  BindingChain& chain = value.chain;
  if (chain.count == chain.capacity) {
    uint32_t capacity = chain.capacity * 2;
    void* grown = allocator.realloc(chain.actions, sizeof(BindingAction) * chain.capacity, alignof(BindingAction),
                                    sizeof(BindingAction) * capacity);
    // The old block and capacity are still in place here, so the chain remains valid.
    if (grown == nullptr) return fail(Error::OutOfMemory);
    chain.actions = static_cast<BindingAction*>(grown);
    chain.capacity = capacity;
  }
  chain.actions[chain.count++] = action;
  return {};
}

void binding_set_deinit(BindingSet& set, const Allocator& allocator) {
  // Values are released while the map storage that holds their pointers still exists.
  for (BindingValue& value : indexed_map_values(set.bindings)) release_value(value, allocator);
  terminal::indexed_map_deinit(set.bindings, allocator);
  terminal::indexed_map_deinit(set.reverse, allocator);
  set.chain_parent.reset();
}

bool binding_set_equal(const BindingSet& a, const BindingSet& b) {
  // Triggers within a map are distinct, so equal counts and a one-way lookup are enough to prove
  // the same triggers on both sides.
  if (a.bindings.count != b.bindings.count) return false;
  std::span<const Trigger> triggers = indexed_map_keys(a.bindings);
  std::span<const BindingValue> values = indexed_map_values(a.bindings);
  for (uint32_t i = 0; i < a.bindings.count; ++i) {
    std::optional<uint32_t> other = indexed_map_find(b.bindings, triggers[i]);
    if (!other) return false;
    const BindingValue& x = values[i];
    const BindingValue& y = indexed_map_values(b.bindings)[*other];
    if (x.tag != y.tag) return false;
    switch (x.tag) {
      case BindingValueTag::leaf:
        if (!action_equal(x.leaf.action, y.leaf.action) || x.leaf.flags != y.leaf.flags) return false;
        break;
      case BindingValueTag::leaf_chained:
        if (x.chain.flags != y.chain.flags || x.chain.count != y.chain.count) return false;
        for (uint32_t k = 0; k < x.chain.count; ++k) {
          if (!action_equal(x.chain.actions[k], y.chain.actions[k])) return false;
        }
        break;
      case BindingValueTag::leader:
        if (!binding_set_equal(*x.leader, *y.leader)) return false;
        break;
    }
  }
  return true;
}

}  // namespace plinket::input
