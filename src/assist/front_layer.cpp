// The player's side of the game's media layer: pointing, held frames and the assist.
#include "assist/front_layer.h"

#include <utility>

namespace korvanth {

namespace {
// More points than this waiting are clicks nobody will wait for.
constexpr std::size_t most_points = 16;
}  // namespace

front_layer::front_layer(media& device, std::optional<assist_model> assist,
                         const frame_sight& frames)
    : media_decorator(device), assist_(std::move(assist)), frames_(frames) {
    if (assist_) {
        strip_ = assist_->strip();
    }
}

std::vector<input_event> front_layer::take_events() {
    std::vector<input_event> events = std::exchange(kept_, {});
    for (const input_event& event : inner().take_events()) {
        events.push_back(event);
    }
    if (!points_.empty()) {
        const pointed p = points_.front();
        points_.pop_front();
        for (const key pressed : keys_for_point(match, p.x, p.y, p.button)) {
            events.push_back({.type = input_event::kind::key_press, .key = pressed});
        }
    } else if (hover_) {
        // After any click: a click's keys are read against the item the last hover chose.
        for (const key pressed : keys_for_hover(match, hover_->x, hover_->y)) {
            events.push_back({.type = input_event::kind::key_press, .key = pressed});
        }
    }
    hover_.reset();
    return assist_ ? assist_->keys_taken(std::move(events)) : events;
}

void front_layer::present() {
    if (assist_) {
        assist_->frame_ended(frames_);
        strip_ = assist_->strip();
        if (strip_shown_) {
            strip_shown_(strip_);
        }
    }
    inner().present();
}

void front_layer::point(double x, double y, pointer_button button) {
    if (assist_ && points_.size() < most_points) {
        points_.push_back({x, y, button});
    }
}

void front_layer::hover(double x, double y) {
    if (assist_) {
        hover_ = pointed{x, y, pointer_button::primary};
    }
}

bool front_layer::take_held_events() {
    bool quit = false;
    for (const input_event& event : inner().take_events()) {
        if (event.type == input_event::kind::quit) {
            kept_.push_back(event);
            quit = true;
        }
    }
    points_.clear();  // a click on the card is not one on the game
    hover_.reset();
    return quit;
}

void front_layer::set_note(std::string note) {
    if (assist_) {
        assist_->set_note(std::move(note));
        strip_ = assist_->strip();
    }
}

}  // namespace korvanth
