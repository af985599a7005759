/* The engine's C interface: everything a host calls, and nothing else. */
#ifndef PLINKET_H
#define PLINKET_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLINKET_SUCCESS 0

/* Once per process, before any other engine call. 0 on success. */
int plinket_init(uintptr_t argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif /* PLINKET_H */
