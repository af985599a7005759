/* The records' layout as a C compiler sees it. */
#include <stddef.h>

#include "engine/configuration/capi/layout_fields.h"
#include "engine/plinket.h"

#define PLINKET_C_SIZE(type) sizeof(type), _Alignof(type),
#define PLINKET_C_FIELD(type, field) offsetof(type, field),

const size_t plinket_c_layout[] = {PLINKET_LAYOUT_FIELDS(PLINKET_C_SIZE, PLINKET_C_FIELD)};
const size_t plinket_c_layout_count = sizeof plinket_c_layout / sizeof plinket_c_layout[0];
