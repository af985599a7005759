/* The C records of the host's text reads: a position in a surface's
 * terminal, the range plinket_surface_read_text reads, and the result both
 * readers fill. They belong with the rest of the C interface; this header
 * holds them exactly as the host sees them. */
#ifndef PLINKET_TEXT_RESULT_H
#define PLINKET_TEXT_RESULT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The coordinate space; only the two low bits are read. Active: the grid's
 * rows at the bottom of the screen; viewport: what is on screen now;
 * screen: every row, scrollback included; history: the scrollback rows. */
typedef enum {
  PLINKET_POINT_ACTIVE = 0,
  PLINKET_POINT_VIEWPORT = 1,
  PLINKET_POINT_SCREEN = 2,
  PLINKET_POINT_HISTORY = 3,
} plinket_point_tag_e;

/* The exact cell (x, y), or a corner of the space (x and y ignored); any
 * value other than 0 and 1 is the bottom-right corner. */
typedef enum {
  PLINKET_POINT_COORD_EXACT = 0,
  PLINKET_POINT_COORD_TOP_LEFT = 1,
  PLINKET_POINT_COORD_BOTTOM_RIGHT = 2,
} plinket_point_coord_e;

typedef struct {
  plinket_point_tag_e tag;
  plinket_point_coord_e coord;
  uint32_t x;
  uint32_t y;
} plinket_point_s;

/* With `rectangle` the range is a block of columns, not running text. */
typedef struct {
  plinket_point_s start;
  plinket_point_s end;
  bool rectangle;
} plinket_text_range_s;

/* top_left_x and top_left_y are in points (y from the top of the surface,
 * at the baseline of the text's first row), -1 when the text lies wholly
 * outside the viewport. offset_start is the viewport cell index (row *
 * columns + column) of the text's first cell, offset_length that of its
 * last cell minus offset_start. `text` is UTF-8 followed by a NUL, owned by
 * the host until it hands the record to plinket_surface_free_text. */
typedef struct {
  double top_left_x;
  double top_left_y;
  uint32_t offset_start;
  uint32_t offset_length;
  const char* text;
  uintptr_t text_length;
} plinket_text_result_s;

#ifdef __cplusplus
}
#endif

#endif
