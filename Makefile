# Entry points: `make test` runs every test, `make run` starts the application,
# `make bench` runs the benchmarks (those of the staged application in a
# virtual display), `make install` installs the release build
# into PREFIX (DESTDIR applies), `make deb` builds its Debian package and
# `make deb-test` checks that package. Each installs missing packages first
# (`make test` those of the build first, the tests' once the build is done).
BUILD_TEST ?= build/test
BUILD_RELEASE ?= build/release
BUILD_TSAN ?= build/tsan
JOBS ?= $(shell nproc)
# CTest's slots: two more than the cores, so that on two cores the display
# tests, which mostly wait, run four at a time; a CPU-bound unit test shard
# takes two slots. On a large machine more display tests starting together
# than that only slow one another down past their waits.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))

PREFIX ?= /usr/local

.PHONY: setup setup-build test build-test test-tsan run build-release bench install deb deb-test clean

# SETUP=desktop adds the desktop services' packages (CI's run).
SETUP ?=
setup:
	@bash scripts/setup $(SETUP)

# The build needs only its own packages; the tests' are installed once it is
# done, or by then (CI installs them while it compiles).
setup-build:
	@bash scripts/setup build

# The test build compiles the application's and the tests' files in batches,
# which saves a third of a cold build; UNITY=OFF builds them one by one.
UNITY ?= ON
$(BUILD_TEST)/build.ninja:
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLINKET_SANITIZE=ON -DPLINKET_UNITY=$(UNITY)

build-test: setup $(BUILD_TEST)/build.ninja
	cmake --build $(BUILD_TEST) -j $(JOBS)

# The ThreadSanitizer build runs beside the sanitizer build and its tests at
# idle priority: it takes only the CPU they leave (links, the waits of the
# display tests), and is mostly done by the time its own tests run. It stays
# in this session: in a session of its own the kernel would give it a fair
# share whatever its priority. Once the tests are done it gets a normal
# priority back, since beside other work at normal priority an idle build
# would never end; a failure stops it. Its processes are found as children,
# since make's shell has no job control and so no group of its own for it.
test: setup-build $(BUILD_TEST)/build.ninja $(BUILD_TSAN)/build.ninja
	@if chrt --idle 0 true 2>/dev/null; then idle="chrt --idle 0"; else idle="nice -n 19"; fi; \
	  tree() { for p in $$(ps -o pid= --ppid $$1); do tree $$p; done; echo $$1; }; \
	  $$idle cmake --build $(BUILD_TSAN) --target $(TSAN_TARGETS) -j $(JOBS) </dev/null >$(BUILD_TSAN)/beside.log 2>&1 & \
	  beside=$$!; \
	  cmake --build $(BUILD_TEST) -j $(JOBS) && bash scripts/setup $(SETUP) && \
	    (cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1 ctest -j $(TEST_JOBS) --output-on-failure --timeout 300); \
	  status=$$?; \
	  if [ $$status -ne 0 ]; then kill $$(tree $$beside) 2>/dev/null; \
	  else for p in $$(tree $$beside); do chrt -o -p 0 $$p 2>/dev/null || renice -n 0 -p $$p >/dev/null 2>&1; done; fi; \
	  wait $$beside; exit $$status
	@$(MAKE) --no-print-directory test-tsan

# The engine's thread, loop and wake-up tests, the search thread's and the pty
# reader's under ThreadSanitizer; its libraries compile in batches too.
$(BUILD_TSAN)/build.ninja:
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLINKET_TSAN=ON -DPLINKET_BENCHMARKS=OFF -DPLINKET_UNITY=$(UNITY)

TSAN_TARGETS = plinket_base_tsan_test plinket_runtime_tsan_test plinket_termio_tsan_test plinket_renderer_tsan_test \
  plinket_tui_tsan_test plinket_surface_tsan_test platform_dispatch_tsan_test

test-tsan: setup $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_TSAN) --target $(TSAN_TARGETS) -j $(JOBS)
	cd $(BUILD_TSAN) && TSAN_OPTIONS=suppressions=$(CURDIR)/cmake/tsan.supp ctest -L tsan -j $(JOBS) --output-on-failure

# The release build's default target is the application and what it runs;
# its tests and benchmarks build only when named (`make bench`).
$(BUILD_RELEASE)/build.ninja:
	cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLINKET_TESTS=OFF

build-release: setup $(BUILD_RELEASE)/build.ninja
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

run: build-release
	$(BUILD_RELEASE)/stage/bin/orvane

# The staged application's benchmarks run on the display tests' session bus,
# which starts none of the desktop's portals. Every benchmark executable is
# found at whatever depth its folder puts it, the application's last.
bench: build-release
	cmake --build $(BUILD_RELEASE) --target plinket_benches -j $(JOBS)
	@bus="dbus-run-session"; [ -f $(BUILD_RELEASE)/display_test_bus.conf ] && bus="$$bus --config-file=$(BUILD_RELEASE)/display_test_bus.conf"; \
	for b in $$(find $(BUILD_RELEASE) -path '*/CMakeFiles' -prune -o -type f -name '*_bench' -perm -u+x -print | LC_ALL=C sort -r); do \
	  echo "== $$b"; \
	  case "$$b" in *display_bench) run="env GDK_BACKEND=x11 bash cmake/run_in_virtual_display.sh $$bus --";; *) run="";; esac; \
	  $$run "$$b" || exit 1; done; true

install: build-release
	cmake --install $(BUILD_RELEASE) --prefix $(PREFIX)

deb: build-release
	bash scripts/deb $(BUILD_RELEASE)

deb-test: deb
	bash scripts/deb_test $(BUILD_RELEASE)

clean:
	rm -rf build
