/*
 * Builds a heap-allocated inspector and takes it apart again; its shared part and its recording
 * handler both point back at it, so it must keep its address until it is freed.
 */
#include "engine/inspector/inspector.h"

#include "engine/termio/termio_stream.h"

namespace plinket::inspector {

Result<Inspector*> inspector_create(const Allocator& allocator) {
  Inspector* inspector = allocator.create<Inspector>();
  if (inspector == nullptr) return fail(Error::OutOfMemory);
  inspector->allocator = allocator;
  inspector->shared.userdata = inspector;
  inspector->shared.record_vt_byte = vt_recorder_feed;
  inspector->recording.handler.inspector = inspector;
  terminal::OscParser& osc = inspector->recording.parser.osc_parser;
  osc.alloc = allocator;
  osc.capture_max_bytes = termio::kOscCaptureMaxBytes;
  // The wiring is done before this step, so on failure inspector_free can undo the record like a
  // finished one.
  if (auto ring = circular_buffer_resize(inspector->vt_events, allocator, kVtRingInitial); !ring) {
    inspector_free(inspector);
    return fail(ring.error());
  }
  return inspector;
}

void inspector_deinit(Inspector& inspector) {
  runtime::inspector_key_ring_deinit(inspector.shared.key_events, inspector.allocator);
  // Clears the events while the ring that holds them still has its storage.
  vt_ring_clear(inspector.vt_events);
  circular_buffer_deinit(inspector.vt_events, inspector.allocator);
  terminal::stream_deinit(inspector.recording);
}

void inspector_free(Inspector* inspector) {
  if (inspector == nullptr) return;
  inspector_deinit(*inspector);
  // Copied out first, because destroy ends the record that holds the allocator.
  Allocator allocator = inspector->allocator;
  allocator.destroy(inspector);
}

bool inspector_kind_excluded(const Inspector& inspector, terminal::ParserActionTag tag) {
  return inspector.excluded_kinds.test(size_t(tag));
}

void inspector_set_kind_excluded(Inspector& inspector, terminal::ParserActionTag tag, bool excluded) {
  inspector.excluded_kinds.set(size_t(tag), excluded);
}

}  // namespace plinket::inspector
