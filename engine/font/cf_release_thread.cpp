#include "engine/font/cf_release_thread.h"

#include <cerrno>

#include "engine/base/log.h"
#include "engine/base/signal_stack.h"

namespace plinket::font {

namespace {

constexpr std::string_view kScope = "cf_release_thread";
constexpr std::string_view kShaperScope = "font_shaper";
constexpr size_t kStackBytes = 16 << 20;
constexpr size_t kGuardBytes = 16 << 10;

struct ThreadArgument {
  CfReleaseThread* thread = nullptr;
};

CallbackAction on_stop(void* userdata, Loop* loop, Completion*, CompletionResult) {
  auto* thread = static_cast<CfReleaseThread*>(userdata);
  async_eventfd_drain(&thread->stop);
  loop_stop(loop);
  return CallbackAction::disarm;
}

Completion eventfd_wait(Async* async, CfReleaseThread* thread, CompletionCallback callback) {
  return Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(async)}},
                    .userdata = thread,
                    .callback = callback};
}

}  // namespace

Result<CfReleaseThread*> cf_release_thread_create(Allocator allocator) {
  auto* thread = allocator.create<CfReleaseThread>();
  if (thread == nullptr) return fail(Error::OutOfMemory);
  thread->allocator = allocator;
  Result<void> made = loop_init(&thread->loop);
  if (!made) {
    allocator.destroy(thread);
    return fail(made.error());
  }
  made = async_init(&thread->wakeup);
  if (made) {
    made = async_init(&thread->stop);
    if (!made) async_deinit(&thread->wakeup);
  }
  if (made) {
    thread->mailbox = allocator.create<ReleaseMailbox>();
    if (thread->mailbox == nullptr) {
      async_deinit(&thread->stop);
      async_deinit(&thread->wakeup);
      made = fail(Error::OutOfMemory);
    }
  }
  if (!made) {
    loop_deinit(&thread->loop);
    allocator.destroy(thread);
    return fail(made.error());
  }
  thread->wakeup_completion = eventfd_wait(&thread->wakeup, thread, cf_release_wakeup_callback);
  thread->stop_completion = eventfd_wait(&thread->stop, thread, on_stop);
  return thread;
}

void cf_release_thread_destroy(CfReleaseThread* thread) {
  cf_release_thread_deinit(thread);
  Allocator allocator = thread->allocator;
  allocator.destroy(thread);
}

Result<pthread_t> cf_release_thread_spawn(CfReleaseThread* thread) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return fail(Error::SystemResources);
  if (pthread_attr_setstacksize(&attributes, kStackBytes) != 0 ||
      pthread_attr_setguardsize(&attributes, kGuardBytes) != 0) {
    pthread_attr_destroy(&attributes);
    return fail(Error::SystemResources);
  }
  auto* argument = thread->allocator.create<ThreadArgument>(ThreadArgument{thread});
  if (argument == nullptr) {
    pthread_attr_destroy(&attributes);
    return fail(Error::OutOfMemory);
  }
  pthread_t handle{};
  const int status = pthread_create(&handle, &attributes, cf_release_thread_main, argument);
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    thread->allocator.destroy(argument);
    return fail(status == EAGAIN ? Error::SystemResources : Error::Unexpected);
  }
  return handle;
}

namespace {

Result<void> run(CfReleaseThread* thread) { return loop_run_until_done(&thread->loop); }

}  // namespace

Result<CfReleaseThreadStart> cf_release_thread_start(Allocator allocator) {
  Result<CfReleaseThread*> thread = cf_release_thread_create(allocator);
  if (!thread) return fail(thread.error());
  Result<pthread_t> handle = cf_release_thread_spawn(*thread);
  if (!handle) {
    cf_release_thread_destroy(*thread);
    return fail(handle.error());
  }
  return CfReleaseThreadStart{*thread, *handle};
}

void cf_release_thread_stop(CfReleaseThreadStart start) {
  if (Result<void> notified = async_notify(&start.thread->stop); !notified) {
    log_error(kShaperScope, "error notifying cf release thread to stop, may stall err={}", notified.error());
  }
  pthread_join(start.handle, nullptr);
  cf_release_thread_destroy(start.thread);
}

void release_message_release(ReleaseMessage message) {
  for (size_t i = 0; i < message.count; ++i) coretext::object_release(message.objects[i]);
  message.allocator.free_array(std::span<coretext::Object>(message.objects, message.count));
}

void cf_release_thread_hand_over(CfReleaseThread* thread, ReleaseMessage message) {
  if (blocking_queue_push(thread->mailbox, message, kPushForever) == 0) {
    release_message_release(message);
    return;
  }
  if (Result<void> notified = async_notify(&thread->wakeup); !notified) {
    log_warn(kShaperScope, "error notifying cf release thread to wake up, may stall err={}", notified.error());
  }
}

void* cf_release_thread_main(void* argument_block) {
  auto* argument = static_cast<ThreadArgument*>(argument_block);
  CfReleaseThread* thread = argument->thread;
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "cf_release");
  loop_add(&thread->loop, &thread->wakeup_completion);
  loop_add(&thread->loop, &thread->stop_completion);
  Result<void> ran = run(thread);
  if (!ran) log_warn(kScope, "error in cf release thread err={}", ran.error());
  if (!thread->loop.flags.stopped) {
    log_warn(kScope, "abrupt exit of the cf release thread detected, starting libmurl event loop again to drain "
                     "the mailbox");
    thread->drain = true;
    if (Result<void> drained = run(thread); !drained) {
      log_error(kScope, "failed to start libmurl event loop for draining err={}", drained.error());
    }
  }
  signal_stack_remove(signal_stack);
  thread->allocator.destroy(argument);
  return nullptr;
}

CallbackAction cf_release_wakeup_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto* thread = static_cast<CfReleaseThread*>(userdata);
  async_eventfd_drain(&thread->wakeup);
  if (!result.value) {
    log_error(kScope, "error in wakeup err={}", result.value.error());
    return CallbackAction::rearm;
  }
  while (std::optional<ReleaseMessage> message = cf_release_mailbox_pop(thread->mailbox)) {
    if (thread->drain) continue;
    release_message_release(*message);
  }
  return CallbackAction::rearm;
}

std::optional<ReleaseMessage> cf_release_mailbox_pop(ReleaseMailbox* mailbox) { return mailbox_pop(mailbox); }

void cf_release_thread_deinit(CfReleaseThread* thread) {
  async_deinit(&thread->stop);
  async_deinit(&thread->wakeup);
  loop_deinit(&thread->loop);
  thread->allocator.destroy(thread->mailbox);
  thread->mailbox = nullptr;
}

}  // namespace plinket::font
