#include "platform/appkit/GraphicsContext.h"

namespace orvane::platform {

namespace {

// Drawing happens on the main thread; thread_local keeps a stray draw on
// another thread from reaching the main thread's context.
thread_local GraphicsContextSource* t_source = nullptr;

}  // namespace

cairo_t* GraphicsContext::current() { return t_source != nullptr ? t_source->graphicsContext() : nullptr; }

GraphicsContext::Scope::Scope(GraphicsContextSource* source) : previous_(t_source) { t_source = source; }

GraphicsContext::Scope::~Scope() { t_source = previous_; }

}  // namespace orvane::platform
