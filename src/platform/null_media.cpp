// The media layer with nothing behind it. Every image is a handle of its own, as the rules
// compare handles.
#include "platform/null_media.h"

namespace korvanth {

const image* null_media::load_image(const std::string&) {
    images_.push_back(std::make_unique<image>());
    return images_.back().get();
}

const image* null_media::mirror_image(const image* source) {
    images_.push_back(std::make_unique<image>(*source));
    return images_.back().get();
}

const font* null_media::open_font(const std::string&, int point_size) {
    fonts_.push_back(std::make_unique<font>());
    fonts_.back()->point_size = point_size;
    return fonts_.back().get();
}

std::vector<input_event> null_media::take_events() {
    std::vector<input_event> events;
    events.swap(events_);
    return events;
}

}  // namespace korvanth
