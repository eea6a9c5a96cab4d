// One match at the relay: two players paired by a code, the input delay measured for both,
// every line checked before it is passed on, the match played by a referee and recorded.
// Plain code: the sockets live in net/ws/relay_server, the clock is handed in.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "net/peer_messages.h"
#include "replay/recording_file.h"

namespace korvanth {

// Plays the match's frames as the games do, with no screen: the hash of the match record
// after each frame.
class referee {
  public:
    virtual ~referee() = default;
    virtual std::uint32_t run_frame(const std::vector<input_event>& events) = 0;
};
using referee_maker = std::function<std::unique_ptr<referee>(std::uint32_t seed)>;

// Where a player's lines go: the socket, or a test's list.
class player_end {
  public:
    virtual ~player_end() = default;
    virtual void send(const std::string& line) = 0;
    // Closes the connection once what was sent has gone.
    virtual void close() = 0;
};

struct relay_match_settings {
    std::string recording_path;  // empty: the match is not kept
    referee_maker make_referee;  // empty: no referee
    // A connection says hello this soon after it came, or goes; a code waits this long for
    // its second player, and then its first is told and let go.
    std::chrono::steady_clock::duration hello_limit = std::chrono::seconds(5);
    std::chrono::steady_clock::duration wait_limit = std::chrono::minutes(5);
};

class relay_match {
  public:
    using clock = std::chrono::steady_clock;

    relay_match(std::uint32_t seed, relay_match_settings settings);
    ~relay_match();
    relay_match(const relay_match&) = delete;
    relay_match& operator=(const relay_match&) = delete;

    // Both places are taken.
    bool full() const { return players_[1].end != nullptr; }
    // A player comes (its connection opened at `came`): player 1 first, then player 2. Only
    // when not full().
    void join(player_end& end, clock::time_point came);
    // A line from player `index` (0 or 1).
    void receive(int index, std::string_view line, clock::time_point now);
    // Player `index` sent what is no line (a binary message, one too long): refused as a
    // line that breaks the rules is, for `why`.
    void refuse(int index, const std::string& why);
    // Both players are here and the match has begun.
    bool started() const { return stage_ == stage::playing; }
    // Player `index`'s connection is gone.
    void leave(int index, clock::time_point now);
    // Ends what has waited too long.
    void tick(clock::time_point now);
    // The match is over and both connections closed or asked to close.
    bool over() const { return over_; }
    // Why it ended.
    const std::string& ended_because() const { return ended_because_; }
    // Why the match's recording could not be kept, or kept whole; "" when nothing went wrong.
    const std::string& recording_problem() const { return recording_problem_; }
    std::uint32_t frames_played() const { return frames_; }
    // Where the match is recorded; "" when it is not.
    const std::string& recording_path() const { return settings_.recording_path; }
    std::uint32_t delay() const { return delay_; }
    // What each game sent during play, in bytes a second of the match (the lines' own bytes;
    // each WebSocket message adds 6 to 8 more).
    std::array<double, 2> bytes_a_second() const;

  private:
    struct player {
        player_end* end = nullptr;
        bool greeted = false;
        clock::time_point came;
        std::uint32_t lines_before_start = 0;
        std::uint32_t pongs = 0;
        clock::duration slowest{};
        clock::time_point last_heard;
        std::optional<peer_stream> stream;
        std::deque<std::vector<input_event>> keys;
        std::deque<hash_message> hashes;
    };

    void greet(int index, const peer_message& message, clock::time_point now);
    // Ends what has waited too long before the start.
    void tick_before_start(clock::time_point now);
    void ping(int index, clock::time_point now);
    void pong(int index, std::uint32_t number, clock::time_point now);
    void start(clock::time_point now);
    void play(int index, std::string_view line, const peer_message& message);
    void run_frames();
    void compare_hashes();
    // Ends the match: each player still here is told the bye's reason and let go; `why` is
    // the relay's own account, for its log.
    void finish(const std::string& to_one, const std::string& to_two, const std::string& why);
    // Finishes the recording, or lets it go when no frame was played.
    void keep_recording();

    std::uint32_t seed_;
    relay_match_settings settings_;
    std::array<player, 2> players_;
    enum class stage { gathering, measuring, playing } stage_ = stage::gathering;
    clock::time_point measuring_since_;
    clock::time_point waiting_since_;
    std::array<clock::time_point, 2> ping_sent_{};  // one ping in flight per player
    std::uint32_t delay_ = 0;
    std::uint32_t frames_ = 0;  // frames whose keys both sides have sent
    std::array<std::uint64_t, 2> bytes_in_{};
    clock::time_point started_;
    clock::time_point last_line_;
    std::unique_ptr<referee> referee_;
    std::deque<hash_message> referee_hashes_;
    std::optional<recording_writer> writer_;
    bool over_ = false;
    std::string ended_because_;
    std::string recording_problem_;
};

// The input delay for two games whose slowest round trips to the relay took `one` and `two`:
// a tenth of a second at least, and the way from one game to the other with room to spare.
std::uint32_t input_delay_for(std::chrono::steady_clock::duration one,
                              std::chrono::steady_clock::duration two);

}  // namespace korvanth
