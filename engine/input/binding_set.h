// A binding set answers which binding a trigger selects. Each trigger maps
// to a single action with flags, a chain of actions, or a leader: a nested
// set that the next key of a sequence is looked up in, so sequences such as
// ctrl+a>n form a tree of sets. Beside it every set keeps a reverse map from
// an action to the trigger most recently bound to it (what a menu shows as
// the action's shortcut) and a chain parent, the binding that a following
// "chain" value extends.
//
// Reverse entries always name a stored trigger of a single-action binding
// of their action in the same set; every operation below keeps that true.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/input/trigger.h"
#include "engine/terminal/containers/indexed_map.h"

namespace plinket::input {

using BindingFlags = uint8_t;
// The key's own encoding is not sent when the binding fires.
inline constexpr BindingFlags kBindingConsumed = 0x1;
// Applies to all surfaces.
inline constexpr BindingFlags kBindingAll = 0x2;
// Works while the application is not focused.
inline constexpr BindingFlags kBindingGlobal = 0x4;
// Consumed only when the action can be performed; never a reverse entry.
inline constexpr BindingFlags kBindingPerformable = 0x8;
inline constexpr BindingFlags kBindingFlagMask = 0xF;

struct BindingSet;

enum class BindingValueTag : uint8_t { leader = 0, leaf = 1, leaf_chained = 2 };

struct BindingLeaf {
  BindingAction action;
  BindingFlags flags = kBindingConsumed;
};

// The actions in the order they are performed; owned by the set.
struct BindingChain {
  BindingAction* actions = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  BindingFlags flags = kBindingConsumed;
};

struct BindingValue {
  BindingValueTag tag;
  union {
    BindingSet* leader;  // owned, one allocation of its own
    BindingLeaf leaf;
    BindingChain chain;
  };

  BindingValue() : tag(BindingValueTag::leaf), leader(nullptr) {}
};

struct ActionKeyFunctions {
  static uint64_t hash(const BindingAction& action) { return action_hash(action); }
  static bool equal(const BindingAction& a, const BindingAction& b) { return action_equal(a, b); }
};

using BindingMap = terminal::IndexedMap<Trigger, BindingValue, TriggerKeyFunctions>;
using ReverseMap = terminal::IndexedMap<BindingAction, Trigger, ActionKeyFunctions>;

// One entry of the bindings of `set` (this set or a nested one); valid only
// while that set's bindings are unchanged.
struct ChainParent {
  BindingSet* set = nullptr;
  uint32_t position = 0;
};

// Owns its maps, its nested sets and its chains, not the texts inside its
// actions. Trivially copyable so that it can sit in a map itself.
struct BindingSet {
  BindingMap bindings;
  ReverseMap reverse;
  std::optional<ChainParent> chain_parent;
};

// One step of a keybind value, as its reader gives it.
enum class BindingElementKind : uint8_t { leader, leaf, chained };

struct BindingElement {
  BindingElementKind kind = BindingElementKind::leaf;
  Trigger trigger;        // leader and leaf
  BindingAction action;   // leaf and chained
  BindingFlags flags = kBindingConsumed;  // leaf
};

// Where binding_set_put_sequence pulls the elements of one value from; none
// when the value is exhausted.
struct BindingElementSource {
  void* ctx = nullptr;
  std::optional<BindingElement> (*next)(void* ctx) = nullptr;
};

// The position of the trigger's entry in `bindings`, or none.
std::optional<uint32_t> binding_set_get(const BindingMap& bindings, const Trigger& trigger);

// Binds the trigger to one action with flags; OutOfMemory leaves the
// trigger unbound or as it was.
Result<void> binding_set_put(BindingSet& set, const Allocator& allocator, const Trigger& trigger,
                             const BindingAction& action, BindingFlags flags);

void binding_set_remove(BindingSet& set, const Allocator& allocator, const Trigger& trigger);

// Appends to the chain parent's binding; NoChainParent or OutOfMemory, the
// binding unchanged on failure.
Result<void> binding_set_append_chain(BindingSet& set, const Allocator& allocator, const BindingAction& action);

// The position of the action's reverse entry, or none.
std::optional<uint32_t> binding_set_reverse_index_of(const ReverseMap& reverse, const BindingAction& action);

// After the binding of `trigger` stopped being a single-action binding of
// `action`: moves the action's reverse entry, when it names exactly this
// trigger, to the first other leaf of the action, or drops it.
void binding_set_reverse_forget(BindingSet& set, const BindingAction& action, const Trigger& trigger);

// Applies one keybind value pulled from `source`. Gives the set whose chain
// parent names the value's final binding, or null (an unbind, or an unbind
// under a leader that restored what was there). Errors: SequenceUnbind
// (the value removed what it named: a signal, not a failure),
// UnexpectedEndOfInput, NoChainParent, InvalidChainAction, OutOfMemory.
Result<BindingSet*> binding_set_put_sequence(BindingSet& set, const Allocator& allocator, BindingElementSource source);

void binding_set_deinit(BindingSet& set, const Allocator& allocator);

// Every binding, nested set, chain and reverse entry copied, with the
// actions' texts; the chain parent names the source's bindings, so the copy
// has none. OutOfMemory frees what the copy took, its texts excepted.
Result<BindingSet> binding_set_clone(const BindingSet& set, const Allocator& allocator);

// The same triggers bound the same way; order, reverse maps and chain
// parents are not compared.
bool binding_set_equal(const BindingSet& a, const BindingSet& b);

}  // namespace plinket::input
