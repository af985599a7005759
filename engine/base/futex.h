// A mutex and a condition built on Linux futex words, for the mailboxes that
// threads of the engine share. Both are plain words that never move while in
// use and need no initialisation beyond zero.
#pragma once

#include <atomic>
#include <cstdint>

namespace plinket {

// 0 unlocked, 1 locked, 2 locked with sleepers.
struct FutexMutex {
  std::atomic<uint32_t> state{0};
};

void futex_mutex_lock(FutexMutex* mutex);
bool futex_mutex_try_lock(FutexMutex* mutex);
void futex_mutex_unlock(FutexMutex* mutex);

// `state`: low 16 bits the registered waiters, high 16 bits the pending
// signals. Sleepers wait on `epoch`, which every signal advances.
struct FutexCondition {
  std::atomic<uint32_t> state{0};
  std::atomic<uint32_t> epoch{0};
};

// Both are entered and left with `mutex` held. The timed wait ends
// `timeout_ns` after it began on the monotonic clock; it returns false when it
// timed out without a signal.
void futex_condition_wait(FutexCondition* condition, FutexMutex* mutex);
bool futex_condition_timed_wait(FutexCondition* condition, FutexMutex* mutex, uint64_t timeout_ns);
void futex_condition_signal(FutexCondition* condition);

// A wait on a plain counter word: sleeps while `word` holds `expected`, at
// most `timeout_ns`; false when the time ran out. The writer of the word
// changes it, then wakes every sleeper.
bool futex_word_wait(std::atomic<uint32_t>* word, uint32_t expected, uint64_t timeout_ns);
void futex_word_wake_all(std::atomic<uint32_t>* word);

}  // namespace plinket
