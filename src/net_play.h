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

namespace korvanth {

// A match that cannot start or go on; the message says why.
struct net_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Says hello and waits for the relay to start the match, answering its pings; `say` tells the
// player what it waits for. Throws net_failure.
start_message join_match(peer_link& link, const std::function<void(const std::string&)>& say);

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

    // Before a frame: waits until both sides' keys for it are here, and gives the frame's
    // events to `frame_layer`. `say` tells the player (once a wait passes half a second).
    // False when the match ends instead (ended_because() says why).
    bool next_frame(lockstep_media& frame_layer,
                    const std::function<void(const std::string&)>& say);
    // After a frame: sends this game's keys now and then, and the match's hash when due.
    void frame_ran(std::uint32_t hash);

    // How long the last next_frame() waited for the other game.
    clock::duration waited() const { return waited_; }
    const std::string& ended_because() const { return step_.ended_because(); }
    // The frame that ran last had a quit from the other side in it.
    bool other_left() const { return other_left_; }
    std::uint32_t delay() const { return step_.delay(); }

  private:
    void take_lines(clock::time_point now);
    void send_keys();
    // Ends the match for `why`, and tells the other game `told` (or `why` itself).
    void leave(const std::string& why, const std::string& told = "");

    peer_link& link_;
    player_side own_;
    lockstep step_;
    peer_stream other_;
    std::function<std::vector<input_event>()> own_keys_;
    std::vector<input_event> pending_;
    clock::time_point last_sent_;
    clock::duration waited_{};
    std::string link_gone_;  // why the link closed, once it has
    bool quit_sent_ = false;
    bool other_left_ = false;
    bool said_bye_ = false;
};

}  // namespace korvanth
