// A game's side of a match over the network: joining it through the relay, and before every
// frame waiting for both sides' keys, which then reach the rules as the frame's events.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "net/peer_link.h"
#include "replay/replay_media.h"
#include "session/game_session.h"

namespace korvanth {

// A match that cannot start or go on; the message says why.
struct net_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using say_function = std::function<void(const std::string&)>;

// The side the relay gave this game, as the rules name it.
game_turn side_played(const start_message& start);

// The line that tells the player which side this game plays, at the start of a match.
std::string side_line(const start_message& start);

// Joins a match: says hello, answers the relay's pings, and looks now and then for the start.
class match_joiner {
  public:
    explicit match_joiner(peer_link& link);
    // Takes what came; the start once it has. `say` tells the player what the game waits for.
    // Throws net_failure.
    std::optional<start_message> poll(const say_function& say);

  private:
    peer_link& link_;
    std::chrono::steady_clock::time_point last_heard_;
    bool said_wait_ = false;
};

// Says hello and waits for the relay to start the match. Throws net_failure.
start_message join_match(peer_link& link, const say_function& say);

// Hands the rules the events that the lockstep gives each frame, never the player's own:
// those go to the other game first.
class lockstep_media : public media_decorator {
  public:
    using media_decorator::media_decorator;
    std::vector<input_event> take_events() override;
    void give(std::vector<input_event> events) { events_ = std::move(events); }

  private:
    std::vector<input_event> events_;
};

class net_match {
  public:
    using clock = std::chrono::steady_clock;

    // `own_keys` gives the player's events since it was last asked (the real layer's).
    net_match(peer_link& link, const start_message& start,
              std::function<std::vector<input_event>()> own_keys);

    enum class readiness { ready, waiting, ended };
    // Before a frame: takes what came, and gives the frame's events to `frame_layer` once both
    // sides' keys for it are here. `say` tells the player once a wait passes half a second.
    // ended: the match ends instead (ended_because() says why).
    readiness poll_frame(lockstep_media& frame_layer, const say_function& say);
    // The same, waiting until the keys come or the match ends: false when it ends.
    bool next_frame(lockstep_media& frame_layer, const say_function& say);
    // After a frame: sends this game's keys now and then, and the match's hash when due.
    void frame_ran(std::uint32_t hash);

    // How long the last frame that ran waited for the other game.
    clock::duration waited() const { return waited_; }
    // The game waits, and has said so.
    bool waiting_shown() const { return said_; }
    const std::string& ended_because() const { return step_.ended_because(); }
    // The frame that ran last had a quit from the other side in it.
    bool other_left() const { return other_left_; }
    std::uint32_t delay() const { return step_.delay(); }

  private:
    void take_lines(clock::time_point now);
    void send_keys();
    // Ends the match for `why`, and tells the other game the bye's reason `told`.
    void leave(const std::string& why, const std::string& told);

    peer_link& link_;
    player_side own_;
    lockstep step_;
    peer_stream other_;
    std::function<std::vector<input_event>()> own_keys_;
    std::vector<input_event> pending_;
    clock::time_point last_sent_;
    clock::duration waited_{};
    std::optional<clock::time_point> frame_asked_;  // since when the next frame waits
    bool said_ = false;
    std::string link_gone_;  // why the link closed, once it has
    bool quit_sent_ = false;
    bool other_left_ = false;
    bool said_bye_ = false;
};

// The keys of a match over the network, for the game session: both sides' keys, the player's
// own sent to the other game first. The desktop's game waits for a frame's keys; the page's
// looks again at its next animation frame.
class network_keys : public input_source {
  public:
    network_keys(media& real, peer_link& link, const start_message& start, bool blocking,
                 say_function say);

    media& layer() override { return lockstep_; }
    readiness next_frame() override;
    // The desktop's wait was inside the frame; the page's was between its animation frames,
    // where its pace started afresh.
    std::chrono::steady_clock::duration waited() const override {
        return blocking_ ? net_.waited() : std::chrono::steady_clock::duration{};
    }
    void frame_ran() override;
    std::string end_note() const override { return net_.ended_because(); }
    bool may_hold_frames() const override { return false; }  // the other game plays on

    bool waiting_shown() const { return net_.waiting_shown(); }
    // The last frame held the other player's leaving.
    bool other_left() const { return net_.other_left(); }

  private:
    lockstep_media lockstep_;
    net_match net_;
    bool blocking_;
    say_function say_;
};

}  // namespace korvanth
