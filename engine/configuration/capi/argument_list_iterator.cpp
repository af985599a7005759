#include "engine/configuration/capi/argument_list_iterator.h"

namespace plinket::config {

ArgumentSource argument_list_iterator_source(ArgumentListIterator& iterator) {
  return {
      .ctx = &iterator,
      .next = [](void* ctx) -> std::optional<std::string_view> {
        auto& list = *static_cast<ArgumentListIterator*>(ctx);
        if (list.index >= list.arguments.size()) return std::nullopt;
        return list.arguments[list.index++];
      },
      .location = argument_source_no_location,
  };
}

}  // namespace plinket::config
