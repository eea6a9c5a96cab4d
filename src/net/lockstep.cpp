// Two games in lockstep: whose keys are here for which frame, what goes out, and when to wait.
#include "net/lockstep.h"

#include <algorithm>
#include <utility>

namespace korvanth {

// Keeps two games on the same frame by queueing each side's keys per frame and releasing a frame
// only when both queues have one. The caller asks watch or ready first, then take_frame, sends
// what take_batch gives, and reports the result through frame_ran. Lines from the other game enter
// through receive, which fills its key queue or its hash queue. The first reason given to end
// stops the match, and ready stays false from then on.
std::vector<input_event> events_of_frame(const frame_keys& keys) {
    // A versus match: each side's keys act on its own turn only; a quit from either ends it.
    std::vector<input_event> events;
    // Quits are held back and merged: if both sides quit in one frame, the rules see a single
    // quit, after the other events.
    bool quit = false;
    const auto add = [&](const std::vector<input_event>& keys, input_side side) {
        for (input_event event : keys) {
            if (event.type == input_event::kind::quit) {
                quit = true;
                continue;
            }
            event.side = side;
            events.push_back(event);
        }
    };
    // Player 1's keys go first in both games, whichever side is local, so both apply the events in
    // the same order.
    add(keys.one, input_side::player_1);
    add(keys.two, input_side::player_2);
    if (quit) {
        events.push_back({input_event::kind::quit, key::other});
    }
    return events;
}

// Both queues start with delay_ empty frames, since no key can act sooner. With a delay of 3,
// frames 0 to 2 run without keys and the first frame sent is 3. The queues are sized from the
// clamped delay_, which must stay declared before them.
lockstep::lockstep(player_side own, std::uint32_t delay, clock::time_point now)
    : own_(own),
      delay_(std::clamp<std::uint32_t>(delay, 1, most_delay)),
      own_keys_(delay_),
      other_keys_(delay_),
      unsent_{.side = own, .first = delay_},
      last_heard_(now) {}

bool lockstep::ready() const {
    return ended_because_.empty() && !own_keys_.empty() && !other_keys_.empty();
}

// Both queues must hold a frame, because their fronts are taken unchecked. With next_ at 10 and a
// delay of 3, the own queue holds frames 10 to 12; the new keys become frame 13 and frame 10 is
// returned.
frame_keys lockstep::take_frame(std::vector<input_event> own_keys) {
    // The line says whose keys they are: a controller's own side goes with it.
    for (input_event& event : own_keys) {
        event.side = input_side::on_turn;
    }
    // New keys join behind those left over, so keys act in the order they were pressed.
    overflow_.insert(overflow_.end(), own_keys.begin(), own_keys.end());
    const std::size_t now = std::min(overflow_.size(), most_keys_in_frame);
    std::vector<input_event> acting(overflow_.begin(), overflow_.begin() + now);
    overflow_.erase(overflow_.begin(), overflow_.begin() + now);
    // An empty frame is queued too: the other game needs an entry for each frame before it can run
    // it.
    unsent_.frames.push_back(acting);
    own_keys_.push_back(std::move(acting));

    std::vector<input_event> own = std::move(own_keys_.front());
    std::vector<input_event> other = std::move(other_keys_.front());
    own_keys_.pop_front();
    other_keys_.pop_front();
    ++next_;
    return own_ == player_side::one ? frame_keys{std::move(own), std::move(other)}
                                    : frame_keys{std::move(other), std::move(own)};
}

std::optional<keys_message> lockstep::take_batch() {
    if (unsent_.frames.empty()) {
        return std::nullopt;
    }
    keys_message batch = std::move(unsent_);
    // The next batch starts where this one stops: first 3 with 2 frames gives 5.
    unsent_ = keys_message{.side = own_,
                           .first = batch.first + static_cast<std::uint32_t>(batch.frames.size())};
    return batch;
}

void lockstep::receive(const peer_message& message, clock::time_point now) {
    // A message of whatever kind proves the other game is alive and restarts the silence count.
    last_heard_ = now;
    if (const auto* keys = std::get_if<keys_message>(&message)) {
        // Frames must join on without a gap or repeat: with next_ at 10 and 2 frames queued, only
        // a batch starting at 12 is taken.
        if (keys->first != next_ + other_keys_.size()) {
            end("the other game's keys came out of order");
            return;
        }
        other_keys_.insert(other_keys_.end(), keys->frames.begin(), keys->frames.end());
    } else if (const auto* hash = std::get_if<hash_message>(&message)) {
        other_hashes_.push_back(*hash);
        compare_hashes();
    } else if (const auto* bye = std::get_if<bye_message>(&message)) {
        end(bye->reason.empty() ? "the other player left" : bye_words(bye->reason));
    }
}

std::optional<hash_message> lockstep::frame_ran(std::uint32_t frame, std::uint32_t hash) {
    // Counting from frame 0, the last frame of each interval is hashed: an interval of 60 would
    // give 59, 119 and so on.
    if ((frame + 1) % frames_between_hashes != 0) {
        return std::nullopt;
    }
    own_hashes_.push_back({frame, hash});
    compare_hashes();
    return hash_message{frame, hash};
}

// Either game may be ahead, so hashes wait in their queues until both have one. The older of two
// unequal frames is dropped, as its partner can no longer come.
void lockstep::compare_hashes() {
    while (!own_hashes_.empty() && !other_hashes_.empty()) {
        const hash_message ours = own_hashes_.front();
        const hash_message theirs = other_hashes_.front();
        if (ours.frame < theirs.frame) {
            own_hashes_.pop_front();
        } else if (theirs.frame < ours.frame) {
            other_hashes_.pop_front();
        } else {
            own_hashes_.pop_front();
            other_hashes_.pop_front();
            if (ours.hash != theirs.hash) {
                end("the two games differ at frame " + std::to_string(ours.frame) +
                    ": the match stops here");
            }
        }
    }
}

lockstep::state lockstep::watch(clock::time_point now) {
    if (!ended_because_.empty()) {
        return state::ended;
    }
    // Tested before ready, so a silent peer ends the match even while some of its frames are still
    // queued.
    if (now - last_heard_ >= silence_ends_after) {
        end("the other player has not answered for 5 seconds");
        return state::ended;
    }
    if (ready()) {
        waiting_since_.reset();
        return state::running;
    }
    // The first stalled call starts the count and later ones keep it; a frame that can run clears
    // it, so each stall is timed alone.
    if (!waiting_since_) {
        waiting_since_ = now;
    }
    return now - *waiting_since_ >= waiting_shown_after ? state::waiting_shown : state::waiting;
}

void lockstep::end(const std::string& reason) {
    if (ended_because_.empty()) {
        ended_because_ = reason;
    }
}

}  // namespace korvanth
