// The one active media layer.
#include "platform/media.h"

namespace korvanth {

namespace {
media* active_layer = nullptr;
}

media& media_layer() {
    if (active_layer == nullptr) {
        throw media_error("the media layer has not been started");
    }
    return *active_layer;
}

void set_media_layer(media* layer) {
    active_layer = layer;
}

}  // namespace korvanth
