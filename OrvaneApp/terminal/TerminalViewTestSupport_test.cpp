// The shared pieces of the terminal view's tests (TerminalViewTestSupport.h).
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane::testing {

namespace fs = std::filesystem;

// Wraps the engine calls a view makes, and builds the engine app and the view that the tests run
// on. A recorder swaps entries of the global call table for functions that note the call and then
// pass it to the real engine, so the view behaves as it would without one. Those functions capture
// nothing and find their recorder through this pointer, so the lifetimes of two recorders must not
// overlap. The app is made on first use, shared by the suite and freed after the last test.
CallRecorder* CallRecorder::current = nullptr;

namespace {

// Drops the call when no recorder is alive.
void record(Call call) {
  if (CallRecorder::current != nullptr) CallRecorder::current->calls.push_back(std::move(call));
}

// A default-made table holds the engine's own functions. Forwarding through terminalSurfaceCalls()
// instead would call the recorder again without end.
const TerminalSurfaceCalls kReal{};

bool recordKey(plinket_surface_t s, plinket_input_key_s key) {
  // A null text and an empty one both end up as an empty string in the record, so keyHadText keeps
  // them apart.
  Call call{.name = "key", .key = key, .keyHadText = key.text != nullptr};
  if (key.text != nullptr) call.text = key.text;
  // The text belongs to the caller and may be gone when a test looks, so the record keeps a string
  // and no pointer. The engine still gets the untouched key.
  call.key.text = nullptr;
  record(std::move(call));
  return kReal.key(s, key);
}

}  // namespace

// The table is copied before an entry changes, so the destructor can put it back whole. Entries
// not replaced here, such as read_selection, keep working but leave no record.
CallRecorder::CallRecorder() : saved_(terminalSurfaceCalls()) {
  current = this;
  TerminalSurfaceCalls& t = terminalSurfaceCalls();
  t.set_focus = [](plinket_surface_t s, bool v) {
    // Flags are kept as numbers: true is 1 and false is 0, which is what tests compare with c.
    record({.name = "focus", .c = v});
    kReal.set_focus(s, v);
  };
  t.set_occlusion = [](plinket_surface_t s, bool v) {
    record({.name = "occlusion", .c = v});
    kReal.set_occlusion(s, v);
  };
  t.set_content_scale = [](plinket_surface_t s, double x, double y) {
    record({.name = "scale", .a = x, .b = y});
    kReal.set_content_scale(s, x, y);
  };
  t.set_size = [](plinket_surface_t s, uint32_t w, uint32_t h) {
    record({.name = "size", .a = double(w), .b = double(h)});
    kReal.set_size(s, w, h);
  };
  t.set_display_id = [](plinket_surface_t s, uint32_t id) {
    record({.name = "display", .c = id});
    kReal.set_display_id(s, id);
  };
  t.refresh = [](plinket_surface_t s) {
    record({.name = "refresh"});
    kReal.refresh(s);
  };
  t.draw = [](plinket_surface_t s) {
    record({.name = "draw"});
    kReal.draw(s);
  };
  t.set_color_scheme = [](plinket_surface_t s, uint32_t v) {
    record({.name = "scheme", .c = v});
    kReal.set_color_scheme(s, v);
  };
  t.key = recordKey;
  t.text = [](plinket_surface_t s, const char* text, uintptr_t len) {
    // The length is passed on its own, so the copy does not rely on a terminating zero.
    record({.name = "text", .text = std::string(text, len)});
    kReal.text(s, text, len);
  };
  t.preedit = [](plinket_surface_t s, const char* text, uintptr_t len) {
    // A null pointer is recorded as empty text, but the engine is still handed the null.
    record({.name = "preedit", .text = text ? std::string(text, len) : std::string()});
    kReal.preedit(s, text, len);
  };
  t.mouse_pos = [](plinket_surface_t s, double x, double y, plinket_input_mods_e mods) {
    record({.name = "pos", .a = x, .b = y, .c = uint32_t(mods)});
    kReal.mouse_pos(s, x, y, mods);
  };
  t.mouse_button = [](plinket_surface_t s, plinket_input_mouse_state_e state, plinket_input_mouse_button_e button,
                      plinket_input_mods_e mods) {
    record({.name = "button", .a = double(state), .b = double(button), .c = uint32_t(mods)});
    return kReal.mouse_button(s, state, button, mods);
  };
  t.binding_action = [](plinket_surface_t s, const char* action, uintptr_t len) {
    record({.name = "binding", .text = std::string(action, len)});
    // The engine's answer is returned as it is, since the view may act on it.
    return kReal.binding_action(s, action, len);
  };
  t.paste_text = [](plinket_surface_t s, const char* text, uintptr_t len) {
    record({.name = "paste", .text = std::string(text, len)});
    kReal.paste_text(s, text, len);
  };
  t.read_text = [](plinket_surface_t s, const plinket_text_range_s* range, plinket_text_result_s* result) {
    // Noted before the read, so the record holds no range and no text.
    record({.name = "read"});
    return kReal.read_text(s, range, result);
  };
  t.mouse_scroll = [](plinket_surface_t s, double dx, double dy, plinket_input_scroll_mods_t mods) {
    record({.name = "scroll", .a = dx, .b = dy, .c = uint32_t(mods)});
    kReal.mouse_scroll(s, dx, dy, mods);
  };
}

CallRecorder::~CallRecorder() {
  terminalSurfaceCalls() = saved_;
  current = nullptr;
}

// Returns copies in call order, which stay valid after clear() or further calls.
std::vector<Call> CallRecorder::named(std::string_view name) const {
  std::vector<Call> found;
  for (const Call& call : calls) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

std::vector<std::string> CallRecorder::texts(std::string_view name) const {
  std::vector<std::string> found;
  for (const Call& call : named(name)) found.push_back(call.text);
  return found;
}

namespace {

plinket_app_t suiteApp = nullptr;

// Frees the suite's app after the last test, so that nothing it holds is
// left for the leak check.
class EngineAppEnvironment : public ::testing::Environment {
 public:
  // The app stays null when no test asked for it, and then there is nothing to free.
  void TearDown() override {
    if (suiteApp != nullptr) plinket_app_free(suiteApp);
    suiteApp = nullptr;
  }
};

// Registered during static initialization, before the tests run. The test library takes ownership
// of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kEngineAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineAppEnvironment);

}  // namespace

plinket_app_t testEngineApp() {
  if (suiteApp != nullptr) return suiteApp;
  suiteApp = [] {
    // Writing to a pipe whose reader has gone now fails with an error instead of ending the whole
    // test process.
    signal(SIGPIPE, SIG_IGN);
    plinket_config_t config = plinket_config_new();
    plinket_config_finalize(config);
    plinket_host_runtime_s runtime{};
    // A wakeup does nothing here, so the engine's app moves on when a test ticks it, as tickUntil
    // does.
    runtime.wakeup_cb = [](void*) {};
    runtime.action_cb = [](plinket_app_t, plinket_target_s, plinket_action_s) { return false; };
    plinket_app_t made = plinket_app_new(&runtime, config);
    plinket_config_free(config);
    return made;
  }();
  return suiteApp;
}

// Checks the condition before the first tick, so one that already holds costs no wait. False means
// the time ran out.
bool tickUntil(plinket_app_t app, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    plinket_app_tick(app);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes unchanged.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ViewFixture::ViewFixture(std::optional<std::string> command, std::function<void(TerminalView::Options&)> adjust) {
  settings->fallbackShell = std::move(command);
  TerminalView::Options options{.frame = platform::makeRect(0, 0, 400, 300),
                                .app = testEngineApp(),
                                .settings = settings,
                                .terminalID = TerminalUUID::random(),
                                .environment = environment};
  // Runs after the defaults are filled in and before the view is made, so a test can replace any
  // of them, even the app with null.
  if (adjust) adjust(options);
  view = TerminalView::make(std::move(options));
}

ViewFixture::~ViewFixture() {
  // Shutdown comes first, while the window and settings still exist; draining the main loop then
  // lets queued work run before the members are destroyed. A test may already have shut the view
  // down.
  view->shutdown();
  view->removeFromSuperview();
  platform::MainLoop::runUntilIdle();
}

// Kept apart from the constructor so that a test can set the scale, screen or callbacks before the
// surface exists.
void ViewFixture::enter() { window->contentView()->addSubview(view); }

}  // namespace orvane::testing

