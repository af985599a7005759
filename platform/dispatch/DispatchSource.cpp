/*
 * Watches one descriptor through a GLib source on the default main context and runs a handler when
 * it is ready. The shared state has a source attached only while its suspension count is zero and
 * it is not cancelled; resuming and suspending move that count, and cancelling ends the watch for
 * good. The GLib callback reaches the state through a weak pointer and checks both conditions
 * again before it runs the handler.
 */
#include "platform/dispatch/DispatchSource.h"

#include <glib-unix.h>
#include <glib.h>

#include <utility>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

struct DispatchSource::State {
  int descriptor = -1;
  Kind kind = Kind::read;
  std::function<void()> handler;
  std::function<void()> cancelHandler;
  // Starts at one, so the first resume() brings it to zero and attaches the watch; two suspend()
  // calls then need two resume() calls.
  int suspensions = 1;
  bool cancelled = false;
  GSource* source = nullptr;

  void attach(const std::shared_ptr<State>& self);
  void detach();
};

namespace {

// The GSource keeps a weak hold: a handler that drops the last owner of the
// source ends the watch without leaving the callback a dangling state.
struct Hold {
  std::weak_ptr<DispatchSource::State> state;
};

gboolean dispatchReady(gint, GIOCondition, gpointer data) {
  std::shared_ptr<DispatchSource::State> state = static_cast<Hold*>(data)->state.lock();
  if (!state || state->cancelled || state->suspensions > 0) return G_SOURCE_CONTINUE;
  // A copy: the handler may replace itself or cancel the source.
  std::function<void()> handler = state->handler;
  if (handler) handler();
  return G_SOURCE_CONTINUE;
}

void freeHold(gpointer data) { delete static_cast<Hold*>(data); }

}  // namespace

void DispatchSource::State::attach(const std::shared_ptr<State>& self) {
  if (source || cancelled || suspensions > 0) return;
  const int events = kind == Kind::read ? (G_IO_IN | G_IO_HUP | G_IO_ERR) : (G_IO_OUT | G_IO_HUP | G_IO_ERR);
  source = g_unix_fd_source_new(descriptor, static_cast<GIOCondition>(events));
  // GLib's own cast for a descriptor source's callback.
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&dispatchReady)),
                        new Hold{self}, freeHold);
  g_source_attach(source, g_main_context_default());
}

void DispatchSource::State::detach() {
  if (!source) return;
  // Destroying takes the source out of the context, which drops the context's reference; the unref
  // gives back the one from g_unix_fd_source_new().
  g_source_destroy(source);
  g_source_unref(source);
  source = nullptr;
}

DispatchSource::DispatchSource(int descriptor, Kind kind, std::function<void()> handler)
    : state_(std::make_shared<State>()) {
  state_->descriptor = descriptor;
  state_->kind = kind;
  state_->handler = std::move(handler);
}

DispatchSource::~DispatchSource() { cancel(); }

void DispatchSource::setCancelHandler(std::function<void()> handler) {
  state_->cancelHandler = std::move(handler);
}

void DispatchSource::resume() {
  // Stops at zero, so a surplus resume() does not offset a later suspend().
  if (state_->suspensions > 0) --state_->suspensions;
  state_->attach(state_);
}

void DispatchSource::suspend() {
  ++state_->suspensions;
  state_->detach();
}

void DispatchSource::cancel() {
  if (state_->cancelled) return;
  state_->cancelled = true;
  state_->detach();
  state_->handler = nullptr;
  // Moved into the queued work, the cancel handler can still run after this object is gone, as the
  // destructor cancels too.
  if (std::function<void()> handler = std::exchange(state_->cancelHandler, nullptr))
    DispatchQueue::main().async([handler = std::move(handler)] { handler(); });
}

bool DispatchSource::isCancelled() const { return state_->cancelled; }
bool DispatchSource::isSuspended() const { return state_->suspensions > 0; }

}  // namespace orvane::platform
