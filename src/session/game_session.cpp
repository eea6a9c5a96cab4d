// One game's session: the keys, the recording and the frames, the same in every front end.
#include "session/game_session.h"

#include <chrono>
#include <utility>

#include "assist/front_layer.h"
#include "platform/frame_rate.h"
#include "platform/random.h"
#include "records/match_state.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

// The layer given is the real one itself, so events reach the game unchanged and a frame never has
// to wait for them.
class live_keys : public input_source {
  public:
    explicit live_keys(media& real) : real_(real) {}
    media& layer() override { return real_; }
    readiness next_frame() override { return readiness::ready; }

  private:
    media& real_;
};

// Puts a replayer round the real layer and hands that out as the layer, so the presents that pass
// through it count the frames. With an end of 3, frames 0, 1 and 2 run; the third present brings
// the count to 3 and the next check gives over.
class recorded_keys : public input_source {
  public:
    recorded_keys(media& real, recording played) : replayer_(real, std::move(played)) {}
    media& layer() override { return replayer_; }
    // Checked before each frame: a recording of no frames runs none.
    readiness next_frame() override {
        return replayer_.finished() ? readiness::over : readiness::ready;
    }
    std::string end_note() const override {
        return replayer_.cut()
                   ? "cut short at frame " + std::to_string(replayer_.end()) + " (no end line)"
                   : "";
    }
    bool replayed() const override { return true; }

  private:
    event_replayer replayer_;
};

}  // namespace

std::unique_ptr<input_source> player_keys(media& real) {
    return std::make_unique<live_keys>(real);
}

std::unique_ptr<input_source> replayed_keys(media& real, recording played) {
    return std::make_unique<recorded_keys>(real, std::move(played));
}

game_session::game_session(const session_options& chosen) : preferences_(chosen.preferences) {
    if (!chosen.replay_path.empty()) {
        played_ = load_recording(chosen.replay_path);
    }
    // A recording's seed and versus flag override the options, since its keys only fit the game
    // they were played in. Without a recording, a chosen seed comes before one from the system.
    seed_ = played_ ? played_->seed : chosen.seed ? *chosen.seed : seed_from_system();
    versus_ = played_ ? played_->versus : chosen.versus;
    assist_ = chosen.assist;
}

game_session::~game_session() {
    if (layer_ != nullptr) {
        set_media_layer(nullptr);  // the layers go with the session
    }
}

// The recording's header is written from these values as soon as record_to runs, so a later call
// would leave it with the wrong seed.
void game_session::join_match(std::uint32_t seed, game_turn side) {
    seed_ = seed;
    versus_ = true;
    own_side_ = side;
}

void game_session::record_to(const std::string& path) {
    writer_.emplace(path, seed_, versus_);
}

// Builds the layers from the device outwards: front layer, source, then the recorder if there is a
// writer. Being outermost, the recorder sees what the source hands out, including keys the front
// layer made from clicks. The screen is kept as a pointer and must outlive the stepping.
bool game_session::start(media& real, paced_screen& screen, const source_maker& source) {
    seed_random(seed_);
    screen_ = &screen;
    std::optional<assist_model> assist;
    if (assist_) {
        // Depends on played_, so it has to come before the recording is moved into its source.
        assist.emplace(/*hold_keys=*/!played_, own_side_);
    }
    front_ = std::make_unique<front_layer>(real, std::move(assist), sight_);
    if (source) {
        source_ = source(*front_);
    } else if (played_) {
        source_ = replayed_keys(*front_, std::move(*played_));
    } else {
        source_ = player_keys(*front_);
    }
    // Moving the recording out leaves the optional engaged; without the reset, replaying() would
    // go by it and not by the source.
    played_.reset();
    layer_ = &source_->layer();
    if (writer_) {
        recorder_ = std::make_unique<event_recorder>(*layer_, *writer_);
        layer_ = recorder_.get();
    }
    set_media_layer(layer_);
    try {
        start_up(*layer_);
        match.versus = versus_;
    } catch (const media_error& failure) {
        fail(failure);
        return false;
    }
    // Made only once start-up has succeeded; until then run_due gives failed.
    pacer_.emplace(frames_per_second, time_);
    return true;
}

// Asks in turn whether frames are held, whether the source has keys and only then runs a frame. A
// waiting step leaves the frame count as it was, so it can simply be called again. Media errors
// from the frame, the source or the recorder's writes all end the game through fail().
game_step game_session::step() {
    if (ended_ || layer_ == nullptr) {
        return game_step::failed;
    }
    try {
        // The keys card: no frame runs while the player reads it, unless the window is closed.
        if ((held_ || screen_->frames_held()) && source_->may_hold_frames() &&
            !front_->take_held_events()) {
            return game_step::waiting;
        }
        switch (source_->next_frame()) {
            case input_source::readiness::not_yet:
                return game_step::waiting;
            case input_source::readiness::over:
                end_note_ = source_->end_note();
                return end(game_step::over);
            case input_source::readiness::failed:
                // The source's end note becomes the failure message, so it goes to failure() and
                // not to end_note().
                return fail(media_error(source_->end_note()));
            case input_source::readiness::ready:
                break;
        }
        if (pacer_) {
            pacer_->delay_schedule(source_->waited());  // the wait was for the keys, not late
        }
        // A frame that quits returns before the count and before the source hears of it: quitting
        // in the 42nd frame leaves frames() at 41.
        if (run_frame(sight_, preferences_) == frame_end::quit) {
            return end(game_step::quit);
        }
        ++frames_;
        source_->frame_ran();
        return game_step::ran;
    } catch (const media_error& failure) {
        return fail(failure);
    }
}

// Needs a start() that returned true, as the pacer is used unchecked. A waiting step also goes
// through the pacer's wait, so the loop doesn't spin while keys are missing.
game_step game_session::run_paced(double pictures_per_second) {
    pacer_->limit_pictures(pictures_per_second);
    for (;;) {
        const game_step how = step();
        if (how != game_step::ran && how != game_step::waiting) {
            return how;
        }
        // A warning's wait belongs to its frame and comes on top of the pace.
        pacer_->delay_schedule(std::chrono::milliseconds(screen_->take_waited_ms()));
        screen_->show_frame(pacer_->wait_for_next_frame());
    }
}

game_step game_session::run_due(int most) {
    if (ended_ || !pacer_) {
        return game_step::failed;
    }
    // Read once, so frames that fall due while these run are left for the next call.
    const auto now = time_.now();
    for (int run = 0; run < most && pacer_->frame_due(now); ++run) {
        pacer_->take_frame(now);
        // The current frame is already taken, so frame_due asks about the one after it. With three
        // due and most at 5, the third is shown; with most at 2, the second is.
        screen_->show_frame(run + 1 == most || !pacer_->frame_due(now));
        const game_step how = step();
        if (how == game_step::waiting) {
            pacer_->start_afresh(now);  // the keys may come by the next animation frame
        }
        if (how != game_step::ran) {
            return how;
        }
        // The browser cannot sleep inside a frame: a warning's wait moves the schedule.
        pacer_->delay_schedule(std::chrono::milliseconds(screen_->take_waited_ms()));
    }
    return game_step::ran;
}

bool game_session::assisted() const {
    return front_ && front_->assisted();
}

const strip_text& game_session::strip() const {
    static const strip_text none;
    return front_ ? front_->strip() : none;
}

void game_session::on_strip(std::function<void(const strip_text&)> shown) {
    // Before start() there is no front layer and the callback is dropped, not kept for later.
    if (front_) {
        front_->on_strip(std::move(shown));
    }
}

void game_session::point(double x, double y, pointer_button button) {
    if (front_ && !ended_) {
        front_->point(x, y, button);
    }
}

void game_session::hover(double x, double y) {
    if (front_ && !ended_) {
        front_->hover(x, y);
    }
}

void game_session::set_note(std::string note) {
    if (front_) {
        front_->set_note(std::move(note));
    }
}

std::string game_session::recorded_path() const {
    return writer_ ? writer_->recorded_path() : std::string();
}

// Sets ended_ first, so later steps give failed whatever ended the game. If the end line can't be
// written, the result turns from quit or over into failed.
game_step game_session::end(game_step how) {
    ended_ = true;
    try {
        layer_->shut_down();  // the recorder writes its end line on the way
    } catch (const media_error& failure) {
        return fail(failure);
    }
    return how;
}

// Collects messages instead of throwing, so a second error can't hide the first. Coming from
// end(), this shuts the layers down a second time, which they must bear; the recorder then skips
// its end line.
game_step game_session::fail(const media_error& failure) {
    ended_ = true;
    failure_.emplace_back(failure.what());
    try {
        layer_->shut_down();
    } catch (const media_error& also) {
        failure_.emplace_back(also.what());
    }
    return game_step::failed;
}

}  // namespace korvanth
