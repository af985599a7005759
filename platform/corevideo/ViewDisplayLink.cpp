#include "platform/corevideo/ViewDisplayLink.h"

#include <gtk/gtk.h>

#include <atomic>
#include <mutex>

#include "platform/appkit/Window.h"
#include "platform/corevideo/DisplayLink.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

namespace {

struct Link : std::enable_shared_from_this<Link> {
  std::weak_ptr<View> view;
  std::mutex mutex;  // the output, set and cleared on the renderer's thread
  void (*output)(void*) = nullptr;
  void* context = nullptr;
  // What the renderer asked for, and whether a frame clock ticks for it.
  std::atomic<bool> wanted{false};
  std::atomic<bool> running{false};
  // Main thread only.
  std::unique_ptr<DisplayLink> clock;

  GtkWidget* viewWidget() const {
    auto shown = view.lock();
    Window* window = shown ? shown->window() : nullptr;
    return window != nullptr && window->backend() != nullptr ? window->backend()->widget() : nullptr;
  }

  void tick() {
    // The view went to another window: its clock takes over.
    if (clock && viewWidget() != clock->widget()) {
      DispatchQueue::main().async([weak = weak_from_this()] {
        if (auto link = weak.lock()) link->apply();
      });
      return;
    }
    void (*out)(void*) = nullptr;
    void* ctx = nullptr;
    {
      std::lock_guard lock(mutex);
      out = output;
      ctx = context;
    }
    if (out != nullptr) out(ctx);
  }

  // On the main thread: the clock follows what the renderer wants.
  void apply() {
    if (!wanted.load()) {
      if (clock) clock->stop();
      running.store(false);
      return;
    }
    auto shown = view.lock();
    Window* window = shown ? shown->window() : nullptr;
    if (clock && (window == nullptr || viewWidget() != clock->widget())) clock.reset();
    if (!clock && window != nullptr) clock = DisplayLink::create(*window, [this] { tick(); });
    if (clock) clock->start();
    // A clock ticks only while its window is on screen.
    running.store(clock != nullptr && gtk_widget_get_mapped(clock->widget()));
  }
};

// What the renderer holds: it owns the link until it releases it, and
// work queued for the main thread holds it no longer than that.
struct Held {
  std::shared_ptr<Link> link;
};

Link* linkOf(void* held) { return static_cast<Held*>(held)->link.get(); }

// The renderer may ask from its own thread; the clock is the main thread's.
void applyOnMain(Link* link) {
  if (DispatchQueue::main().isCurrent()) {
    link->apply();
  } else {
    DispatchQueue::main().async([weak = link->weak_from_this()] {
      if (auto held = weak.lock()) held->apply();
    });
  }
}

}  // namespace

void* ViewDisplayLink::create(void* ctx) {
  auto* held = new Held{std::make_shared<Link>()};
  held->link->view = static_cast<ViewDisplayLink*>(ctx)->view_;
  return held;
}

int ViewDisplayLink::setOutput(void*, void* link, void (*output)(void*), void* context) {
  std::lock_guard lock(linkOf(link)->mutex);
  linkOf(link)->output = output;
  linkOf(link)->context = context;
  return 0;
}

void ViewDisplayLink::release(void*, void* link) {
  auto* held = static_cast<Held*>(link);
  {
    std::lock_guard lock(held->link->mutex);
    held->link->output = nullptr;
  }
  held->link->wanted.store(false);
  held->link->running.store(false);
  // The clock is let go on the main thread.
  DispatchQueue::main().async([held] { delete held; });
}

bool ViewDisplayLink::isRunning(void*, void* link) { return linkOf(link)->running.load(); }

int ViewDisplayLink::start(void*, void* link) {
  linkOf(link)->wanted.store(true);
  applyOnMain(linkOf(link));
  return linkOf(link)->running.load() || !DispatchQueue::main().isCurrent() ? 0 : -1;
}

int ViewDisplayLink::stop(void*, void* link) {
  linkOf(link)->wanted.store(false);
  linkOf(link)->running.store(false);
  applyOnMain(linkOf(link));
  return 0;
}

int ViewDisplayLink::setDisplay(void*, void*, uint32_t) { return 0; }

void ViewDisplayLink::dispatchMain(void*, void (*task)(void*), void* arg) {
  DispatchQueue::main().async([task, arg] { task(arg); });
}

}  // namespace orvane::platform
