// Two games in lockstep: a frame runs when both sides' keys for it are here. Each game's keys
// act a fixed number of frames after they were pressed (the input delay), so they reach the
// other game in time and nothing is guessed or undone. Plain code: the clock is handed in, and
// the lines go out and come in through the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "net/peer_messages.h"

namespace korvanth {

// Both sides' keys for one frame.
struct frame_keys {
    std::vector<input_event> one;
    std::vector<input_event> two;
    friend bool operator==(const frame_keys&, const frame_keys&) = default;
};

// The events the rules see in a frame, made of both sides' keys.
std::vector<input_event> events_of_frame(const frame_keys& keys);

// How long a game waits before it says so, and before it gives the other one up.
inline constexpr std::chrono::milliseconds waiting_shown_after{500};
inline constexpr std::chrono::milliseconds silence_ends_after{5000};

class lockstep {
  public:
    using clock = std::chrono::steady_clock;

    // `delay` frames of input delay, agreed by both (1 to most_delay).
    lockstep(player_side own, std::uint32_t delay, clock::time_point now);

    // The frame that runs next.
    std::uint32_t next_frame() const { return next_; }
    // Both sides' keys for the next frame are here.
    bool ready() const;

    // Runs the next frame's bookkeeping: this game's keys taken now act `delay` frames later
    // (at most most_keys_in_frame; more wait for the frames after). Returns both sides' keys
    // for the frame that runs now. Only when ready().
    frame_keys take_frame(std::vector<input_event> own_keys);

    // This game's keys not sent yet, one line for the frames since the last; none if none.
    std::optional<keys_message> take_batch();

    // A line from the other side, already read and checked. A bye ends the match; a hash that
    // differs from this game's stops it.
    void receive(const peer_message& message, clock::time_point now);

    // After the frame numbered `frame` ran, the match record's hash: the line to send when the
    // frame is one of those compared.
    std::optional<hash_message> frame_ran(std::uint32_t frame, std::uint32_t hash);

    // What the game is doing at `now` when the next frame is due.
    enum class state { running, waiting, waiting_shown, ended };
    state watch(clock::time_point now);

    // Why the match ended (a bye, a difference, silence); empty while it goes on.
    const std::string& ended_because() const { return ended_because_; }
    // The match ends here, for a reason of this side's (a quit, a lost connection).
    void end(const std::string& reason);

    std::uint32_t delay() const { return delay_; }

  private:
    void compare_hashes();

    player_side own_;
    std::uint32_t delay_;
    std::uint32_t next_ = 0;
    // Keys by frame from next_ on: this side's are known to next_ + delay_, the other's as
    // far as its lines have come.
    std::deque<std::vector<input_event>> own_keys_;
    std::deque<std::vector<input_event>> other_keys_;
    std::vector<input_event> overflow_;  // this side's keys beyond a frame's bound
    keys_message unsent_;
    std::deque<hash_message> own_hashes_;
    std::deque<hash_message> other_hashes_;
    clock::time_point last_heard_;
    std::optional<clock::time_point> waiting_since_;
    std::string ended_because_;
};

}  // namespace korvanth
