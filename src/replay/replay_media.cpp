// Recording and playing back the events of a game, frame by frame.
#include "replay/replay_media.h"

#include <algorithm>
#include <utility>

namespace korvanth {

// Both arguments are kept as references, so the inner layer and the writer must outlive the
// recorder.
event_recorder::event_recorder(media& inner, recording_writer& writer)
    : media_decorator(inner), writer_(writer) {}

std::vector<input_event> event_recorder::take_events() {
    std::vector<input_event> live = inner().take_events();
    // Held events go out before newer ones, so keys keep their order. With none held and 1200
    // live, this frame gets 1000 and the next begins with the other 200.
    held_.insert(held_.end(), live.begin(), live.end());
    const auto cut =
        held_.begin() + static_cast<std::ptrdiff_t>(std::min(held_.size(), most_events_in_frame));
    std::vector<input_event> events(held_.begin(), cut);
    held_.erase(held_.begin(), cut);
    if (!events.empty()) {
        writer_.write_frame(frame_, events);
    }
    frame_begun_ = true;
    return events;
}

void event_recorder::present() {
    inner().present();
    ++frame_;
    frame_begun_ = false;
}

void event_recorder::shut_down() {
    if (!finished_) {
        // Set before writing, so a repeated call after a failed write goes straight to the inner
        // layer.
        finished_ = true;
        try {
            if (frame_ == 0 && !frame_begun_) {
                writer_.abandon();
            } else {
                // A frame that took its events but was never presented still counts: quitting in
                // frame 41 gives 42, which keeps that frame's line below the end.
                writer_.finish(frame_begun_ ? frame_ + 1 : frame_);
            }
        } catch (...) {
            inner().shut_down();
            throw;
        }
    }
    inner().shut_down();
}

event_replayer::event_replayer(media& inner, recording played)
    : media_decorator(inner), recording_(std::move(played)) {}

std::vector<input_event> event_replayer::take_events() {
    const std::vector<input_event> live = inner().take_events();
    const bool quit = std::any_of(live.begin(), live.end(), [](const input_event& e) {
        return e.type == input_event::kind::quit;
    });
    if (quit) {
        // Returns before next_ moves, so the quit replaces this frame's recorded events.
        return {{input_event::kind::quit, key::other}};
    }
    if (next_ < recording_.frames.size() && recording_.frames[next_].number == frame_) {
        return recording_.frames[next_++].events;
    }
    return {};
}

void event_replayer::present() {
    inner().present();
    ++frame_;
    // A frame that never took its events (none of the game's) still moves past its line.
    while (next_ < recording_.frames.size() && recording_.frames[next_].number < frame_) {
        ++next_;
    }
}

}  // namespace korvanth
