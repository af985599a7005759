/* The runtime's records as a C compiler lays them out. */
#include <stddef.h>

#include "engine/plinket.h"
#include "engine/runtime/runtime_layout_fields.h"

#define PLINKET_C_SIZE(type) sizeof(type), _Alignof(type),
#define PLINKET_C_FIELD(type, field) offsetof(type, field),

const size_t plinket_runtime_c_layout[] = {PLINKET_RUNTIME_LAYOUT_FIELDS(PLINKET_C_SIZE, PLINKET_C_FIELD)};
const size_t plinket_runtime_c_layout_count = sizeof plinket_runtime_c_layout / sizeof plinket_runtime_c_layout[0];
