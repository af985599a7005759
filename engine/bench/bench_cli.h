// The engine's benchmark command, exported for a driver process: runs one
// named benchmark with its option string on the calling thread. Needs
// plinket_init first (the global allocator and the log targets).
#pragma once

extern "C" {

// True when the benchmark ran and succeeded; failures are logged under the
// scope "benchmark". Neither argument may be null; `args` may be empty.
bool plinket_benchmark_cli(const char* name, const char* args);
}
