// The lines two games and their relay send each other during a match over the network, one
// line to a message, in the words of the recording format. Whatever arrives is outside input:
// the reader bounds and checks every line, and a peer's stream is checked as a whole (its side,
// its frames in order, its rate) before the game or the relay acts on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/frame_rate.h"
#include "platform/media.h"

namespace korvanth {

// Raise it whenever a line's meaning changes: games of two versions do not meet.
inline constexpr std::uint32_t protocol_version = 2;

enum class player_side : std::uint8_t { one = 1, two = 2 };

// What one line may hold: a second of frames at most, and nobody presses 16 keys in one. The
// page refuses a longer line too, by the figure it is handed.
inline constexpr std::size_t longest_peer_line = 8192;
inline constexpr std::size_t most_keys_in_frame = 16;
inline constexpr std::uint32_t most_frames_in_batch = frames_per_second;
inline constexpr std::uint32_t most_delay = frames_per_second;  // frames: a second
// A hash of the match record goes with every frame whose number plus one is a multiple of this:
// the games send it and check the other's, the relay checks both.
inline constexpr std::uint32_t frames_between_hashes = frames_per_second;
inline constexpr std::uint32_t most_match_frames = 1'000'000'000;

// game to relay, first: "hello PROTOCOL RULES"
struct hello_message {
    std::uint32_t protocol = protocol_version;
    std::uint32_t rules = 0;
    friend bool operator==(const hello_message&, const hello_message&) = default;
};
// relay to game: "wait", the other player has not come yet
struct wait_message {
    friend bool operator==(const wait_message&, const wait_message&) = default;
};
// relay to game, answered by pong with the same number: "ping N"
struct ping_message {
    std::uint32_t number = 0;
    friend bool operator==(const ping_message&, const ping_message&) = default;
};
struct pong_message {
    std::uint32_t number = 0;
    friend bool operator==(const pong_message&, const pong_message&) = default;
};
// relay to both games: their side, the match's seed and the input delay both keep:
// "start SIDE SEED DELAY"
struct start_message {
    player_side side = player_side::one;
    std::uint32_t seed = 0;
    std::uint32_t delay = 0;
    friend bool operator==(const start_message&, const start_message&) = default;
};
// One side's keys for the frames from `first` on, an empty frame too, batched per picture:
// "keys SIDE FIRST z / / left right" holds frames FIRST (z), FIRST+1 (none), FIRST+2.
struct keys_message {
    player_side side = player_side::one;
    std::uint32_t first = 0;
    std::vector<std::vector<input_event>> frames;
    friend bool operator==(const keys_message&, const keys_message&) = default;
};
// The match record's hash after frame FRAME has run: "hash FRAME HASH"
struct hash_message {
    std::uint32_t frame = 0;
    std::uint32_t hash = 0;
    friend bool operator==(const hash_message&, const hash_message&) = default;
};
// Leaving, and why: "bye left". The reason is a word of a fixed list that each game says in its
// own words (bye_words), so that nothing a peer writes reaches the other player's screen; "bye"
// alone is a player who left.
struct bye_message {
    std::string reason;
    friend bool operator==(const bye_message&, const bye_message&) = default;
};
// What the game says for a bye's reason ("left": "the other player left the match"); "" for a
// word that is none of the list.
std::string bye_words(std::string_view reason);

using peer_message = std::variant<hello_message, wait_message, ping_message, pong_message,
                                  start_message, keys_message, hash_message, bye_message>;

// A line or a stream that breaks the rules; the message says why, for the player and the log.
struct peer_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one line (without its newline). Throws peer_error.
peer_message read_peer_message(std::string_view line);
// The line of a message; what the reader reads back to the same message.
std::string peer_line(const peer_message& message);

// Checks what one side sends over a match, line after line: keys of its own side only, frames
// in order with none missing, and no more than a game can send. Used by the relay on each
// player and by a game on the other side's lines.
class peer_stream {
  public:
    using clock = std::chrono::steady_clock;

    // The sender's keys begin at `first_frame`: the frames before the input delay have none.
    peer_stream(player_side sender, clock::time_point start, std::uint32_t first_frame = 0)
        : sender_(sender), start_(start), next_frame_(first_frame) {}

    // Throws peer_error when `message`, arriving at `now`, breaks the stream's rules.
    void check(const peer_message& message, clock::time_point now);

    // The frames whose keys have come so far.
    std::uint32_t frames() const { return next_frame_; }

  private:
    player_side sender_;
    clock::time_point start_;
    std::uint32_t next_frame_ = 0;
    std::uint64_t messages_ = 0;
    std::uint32_t last_hash_frame_ = 0;
    bool hashed_ = false;
};

}  // namespace korvanth
