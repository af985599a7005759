// Futex sleeps for the mutex and the condition. The condition never loses a
// signal: a signal is counted in the state word before the epoch moves, and a
// sleeper consumes exactly one.
#include "engine/base/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace plinket {
namespace {

constexpr uint32_t kUnlocked = 0;
constexpr uint32_t kLocked = 1;
// An unlock that finds this value has to wake a sleeper; after kLocked it can skip the system
// call.
constexpr uint32_t kContended = 2;
constexpr uint32_t kOneWaiter = 1;
// Adding or subtracting this changes the signal count and leaves the waiter half alone: 0x00000002
// (two waiters) plus one signal is 0x00010002.
constexpr uint32_t kOneSignal = 1u << 16;

// The system call wants the address of a bare 32-bit word, not of an atomic.
uint32_t* word_of(std::atomic<uint32_t>* word) { return reinterpret_cast<uint32_t*>(word); }

// Returns false when the absolute monotonic deadline passed.
bool futex_wait(std::atomic<uint32_t>* word, uint32_t expected, const uint64_t* deadline_ns) {
  timespec deadline{};
  timespec* timeout = nullptr;
  if (deadline_ns != nullptr) {
    // The kernel wants seconds and a remainder below one second: 2'500'000'000 ns becomes 2 s and
    // 500'000'000 ns.
    deadline.tv_sec = static_cast<time_t>(*deadline_ns / 1'000'000'000u);
    deadline.tv_nsec = static_cast<long>(*deadline_ns % 1'000'000'000u);
    timeout = &deadline;
  }
  // The bitset form takes an absolute time on the monotonic clock.
  const long rc = syscall(SYS_futex, word_of(word), FUTEX_WAIT_BITSET_PRIVATE, expected, timeout,
                          nullptr, FUTEX_BITSET_MATCH_ANY);
  // Only a time-out gives false. A wake, an interruption and a word that no longer held `expected`
  // all give true, so callers must look at their own state again.
  return !(rc == -1 && errno == ETIMEDOUT);
}

// Wakes at most `count` threads asleep on the word; with none asleep it has no effect.
void futex_wake(std::atomic<uint32_t>* word, int count) {
  syscall(SYS_futex, word_of(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Uses the same clock the kernel measures the deadline against, so changes to the wall clock do
// not stretch or cut a wait.
uint64_t monotonic_now_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

uint32_t waiters_of(uint32_t state) { return state & 0xffffu; }
uint32_t signals_of(uint32_t state) { return state >> 16; }

// Takes one pending signal together with its waiter registration.
bool consume_signal(FutexCondition* condition) {
  uint32_t state = condition->state.load(std::memory_order_acquire);
  // A failed exchange reloads `state`, so the test runs on fresh counts and ends once other
  // waiters have taken the signals. From 0x00010002 a success leaves 0x00000001: one waiter, no
  // signal.
  while (signals_of(state) != 0) {
    if (condition->state.compare_exchange_weak(state, state - kOneSignal - kOneWaiter,
                                               std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

// A sleeper that timed out leaves; a signal that raced with the time-out is
// still taken, so that it is not lost for another waiter's count.
bool withdraw_waiter(FutexCondition* condition) {
  uint32_t state = condition->state.load(std::memory_order_acquire);
  while (true) {
    // The registration goes either way; a pending signal goes with it in the same exchange, which
    // keeps signals from outnumbering waiters.
    const uint32_t next =
        signals_of(state) != 0 ? state - kOneSignal - kOneWaiter : state - kOneWaiter;
    if (condition->state.compare_exchange_weak(state, next, std::memory_order_acq_rel)) {
      // `state` still holds the value that was replaced, so this tells whether a signal was taken
      // along.
      return signals_of(state) != 0;
    }
  }
}

// Sleeps without the mutex and takes it back before returning, after a time-out too. Coming back
// from the futex is only a hint: the wait counts as signalled once a pending signal has been
// consumed, so a stray wake goes round again. All rounds share one absolute deadline, so repeats
// do not lengthen the wait.
bool condition_wait(FutexCondition* condition, FutexMutex* mutex, const uint64_t* deadline_ns) {
  condition->state.fetch_add(kOneWaiter, std::memory_order_relaxed);
  uint32_t epoch = condition->epoch.load(std::memory_order_acquire);
  futex_mutex_unlock(mutex);
  bool signalled = false;
  while (true) {
    if (!futex_wait(&condition->epoch, epoch, deadline_ns)) {
      // Without a deadline the futex cannot time out, so this branch belongs to the timed wait. It
      // can still report true, when a signal arrived along with the time-out.
      signalled = withdraw_waiter(condition);
      break;
    }
    if (consume_signal(condition)) {
      signalled = true;
      break;
    }
    epoch = condition->epoch.load(std::memory_order_acquire);
  }
  futex_mutex_lock(mutex);
  return signalled;
}

}  // namespace

void futex_mutex_lock(FutexMutex* mutex) {
  uint32_t expected = kUnlocked;
  if (mutex->state.compare_exchange_strong(expected, kLocked, std::memory_order_acquire)) return;
  // Marks the mutex contended even when this exchange is the one that takes it, since other
  // threads may still be asleep. The price is at most a needless wake at unlock; taking it as
  // plain kLocked could leave a sleeper unwoken.
  while (mutex->state.exchange(kContended, std::memory_order_acquire) != kUnlocked) {
    futex_wait(&mutex->state, kContended, nullptr);
  }
}

bool futex_mutex_try_lock(FutexMutex* mutex) {
  uint32_t expected = kUnlocked;
  return mutex->state.compare_exchange_strong(expected, kLocked, std::memory_order_acquire);
}

void futex_mutex_unlock(FutexMutex* mutex) {
  // One exchange both frees the mutex and learns whether anyone may be asleep. The woken thread is
  // not handed the lock; it competes for it in the loop of futex_mutex_lock.
  if (mutex->state.exchange(kUnlocked, std::memory_order_release) == kContended) {
    futex_wake(&mutex->state, 1);
  }
}

void futex_condition_wait(FutexCondition* condition, FutexMutex* mutex) {
  condition_wait(condition, mutex, nullptr);
}

bool futex_condition_timed_wait(FutexCondition* condition, FutexMutex* mutex,
                                uint64_t timeout_ns) {
  // Made absolute once, before the mutex is released, so the time spent on stray wakes counts
  // against the timeout.
  const uint64_t deadline_ns = monotonic_now_ns() + timeout_ns;
  return condition_wait(condition, mutex, &deadline_ns);
}

void futex_condition_signal(FutexCondition* condition) {
  uint32_t state = condition->state.load(std::memory_order_relaxed);
  // Signals are capped at the number of waiters: with nobody registered, or a signal already
  // pending for each waiter, the call does nothing and is not remembered.
  while (signals_of(state) < waiters_of(state)) {
    if (condition->state.compare_exchange_weak(state, state + kOneSignal,
                                               std::memory_order_release)) {
      // A thread about to sleep on the old epoch is turned back by the kernel, because the word no
      // longer matches.
      condition->epoch.fetch_add(1, std::memory_order_release);
      futex_wake(&condition->epoch, 1);
      return;
    }
  }
}

bool futex_word_wait(std::atomic<uint32_t>* word, uint32_t expected, uint64_t timeout_ns) {
  const uint64_t deadline_ns = monotonic_now_ns() + timeout_ns;
  // A single wait with no loop: true does not prove that the word changed, so the caller has to
  // read it again.
  return futex_wait(word, expected, &deadline_ns);
}

void futex_word_wake_all(std::atomic<uint32_t>* word) { futex_wake(word, INT32_MAX); }

}  // namespace plinket
