// A game's side of a match over the network.
#include "session/net_play.h"

#include <algorithm>
#include <thread>

#include "records/match_hash.h"
#include "records/match_state.h"
#include "replay/recording_file.h"

namespace korvanth {

namespace {

// About one line of keys per picture.
constexpr auto batch_period = std::chrono::microseconds(1000000 / 60);
constexpr auto poll_period = std::chrono::milliseconds(1);

bool has_quit(const std::vector<input_event>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const input_event& e) { return e.type == input_event::kind::quit; });
}

}  // namespace

game_turn side_played(const start_message& start) {
    return start.side == player_side::one ? game_turn::player_1 : game_turn::player_2;
}

std::string side_line(const start_message& start) {
    return side_played(start) == game_turn::player_1
               ? "you play player 1, the upper left board, and take the first turn"
               : "you play player 2, the lower right board; player 1 takes the first turn";
}

// The hello goes out as the joiner is made, and the silence that poll measures counts from that
// moment.
match_joiner::match_joiner(peer_link& link)
    : link_(link), last_heard_(std::chrono::steady_clock::now()) {
    link_.send(peer_line(hello_message{protocol_version, rules_version}));
}

// Lines are dealt with in the order they came, and before the link's own state, so a start or a
// bye that arrived just before the link closed still counts.
std::optional<start_message> match_joiner::poll(const say_function& say) {
    std::vector<std::string> lines = link_.take_lines();
    for (auto line_at = lines.begin(); line_at != lines.end(); ++line_at) {
        const std::string& line = *line_at;
        // Any line is a sign of life. Once a wait message has switched the silence limit off, the
        // next line sets a real time here and switches it on again.
        last_heard_ = std::chrono::steady_clock::now();
        peer_message message;
        try {
            message = read_peer_message(line);
        } catch (const peer_error& refused) {
            throw net_failure(std::string("the relay sent a line this game refuses: ") +
                              refused.what());
        }
        if (const auto* start = std::get_if<start_message>(&message)) {
            // What came after the start is the match's: the other game's first keys.
            link_.put_back(std::vector<std::string>(line_at + 1, lines.end()));
            // The rest had to go back first: `lines` ends with this call, and
            // net_match::take_lines reads the link anew.
            return *start;
        }
        if (const auto* ping = std::get_if<ping_message>(&message)) {
            link_.send(peer_line(pong_message{ping->number}));
        } else if (const auto* bye = std::get_if<bye_message>(&message)) {
            throw net_failure(bye->reason.empty() ? "the relay ended the match"
                                                  : bye_words(bye->reason));
        } else if (std::holds_alternative<wait_message>(message) && !said_wait_) {
            say("waiting for the other player to join");
            said_wait_ = true;
            // The largest time stands for no limit: a friend may take long to join, and the
            // silence check below passes over this value.
            last_heard_ = std::chrono::steady_clock::time_point::max();
        }
    }
    const std::string closed = link_.closed();
    if (!closed.empty()) {
        throw net_failure(closed);
    }
    // Before the wait begins and once both have come, the relay answers at once.
    if (last_heard_ != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() - last_heard_ > silence_ends_after) {
        throw net_failure("the relay does not answer");
    }
    return std::nullopt;
}

start_message join_match(peer_link& link, const say_function& say) {
    match_joiner joiner(link);
    for (;;) {
        if (std::optional<start_message> start = joiner.poll(say)) {
            return *start;
        }
        std::this_thread::sleep_for(poll_period);
    }
}

std::vector<input_event> lockstep_media::take_events() {
    std::vector<input_event> events;
    // The swap leaves events_ empty, so a frame's events are handed out once; a second call before
    // the next give() gets none.
    events.swap(events_);
    return events;
}

net_match::net_match(peer_link& link, const start_message& start,
                     std::function<std::vector<input_event>()> own_keys)
    : link_(link),
      own_(start.side),
      step_(start.side, start.delay, clock::now()),
      other_(start.side == player_side::one ? player_side::two : player_side::one, clock::now(),
             start.delay),
      own_keys_(std::move(own_keys)),
      last_sent_(clock::now()) {}

// other_ checks each message before step_ takes it in, so one that the check refuses never reaches
// the lockstep. The first refused line ends the match, and the lines after it are dropped.
void net_match::take_lines(clock::time_point now) {
    for (const std::string& line : link_.take_lines()) {
        try {
            const peer_message message = read_peer_message(line);
            other_.check(message, now);
            step_.receive(message, now);
        } catch (const peer_error& refused) {
            leave(std::string("the other game sent a line this game refuses: ") + refused.what(),
                  "rejected");
            return;
        }
    }
    // The frames whose keys came before the link closed still run.
    link_gone_ = link_.closed();
}

// One look at the match, in a fixed order: the link's lines, the player's new events, then what
// the lockstep makes of them. It may be called many times for one frame; frame_asked_ keeps the
// time of the first call until the frame is handed out.
net_match::readiness net_match::poll_frame(lockstep_media& frame_layer, const say_function& say) {
    const clock::time_point now = clock::now();
    if (!frame_asked_) {
        frame_asked_ = now;
        said_ = false;
    }
    take_lines(now);
    // The player's events are fetched on every look, also during a wait, and gather in pending_
    // until take_frame carries them off, so a key pressed while waiting is kept.
    std::vector<input_event> live = own_keys_();
    pending_.insert(pending_.end(), live.begin(), live.end());
    switch (step_.watch(now)) {
        // After a refused line the bye has already gone out as "rejected"; said_bye_ keeps the
        // call below from sending a second one.
        case lockstep::state::ended:
            // The other side is told a difference as such; any other end is this game's.
            leave(step_.ended_because(), step_.ended_because().rfind("the two games differ", 0) == 0
                                             ? "differs"
                                             : "ended");
            return readiness::ended;
        case lockstep::state::running: {
            waited_ = now - *frame_asked_;
            frame_asked_.reset();
            said_ = false;
            // Looked up before the move below takes the events away. The flag stays set, so a quit
            // already handed to the lockstep still ends a later long wait.
            quit_sent_ = quit_sent_ || has_quit(pending_);
            const frame_keys keys = step_.take_frame(std::move(pending_));
            pending_.clear();
            other_left_ = has_quit(own_ == player_side::one ? keys.two : keys.one);
            frame_layer.give(events_of_frame(keys));
            return readiness::ready;
        }
        case lockstep::state::waiting_shown:
            if (!said_) {
                say("waiting for the other player");
                said_ = true;
            }
            // A player who leaves while the other keeps this game waiting goes at once;
            // a short wait lets the quit end both games at the same frame.
            if (quit_sent_ || has_quit(pending_)) {
                leave("you left the match", "left");
                return readiness::ended;
            }
            [[fallthrough]];
        case lockstep::state::waiting:
            // A closed link ends the match only here, where a frame lacks keys; frames that can
            // still run never come this way.
            if (!link_gone_.empty()) {
                leave(link_gone_, "ended");
                return readiness::ended;
            }
            // No frame runs during a wait, so frame_ran sends nothing. Keys held back since the
            // last batch must go from here, or both games could wait for each other.
            send_keys();
            break;
    }
    return readiness::waiting;
}

bool net_match::next_frame(lockstep_media& frame_layer, const say_function& say) {
    for (;;) {
        switch (poll_frame(frame_layer, say)) {
            case readiness::ready:
                return true;
            case readiness::ended:
                return false;
            case readiness::waiting:
                std::this_thread::sleep_for(poll_period);
                break;
        }
    }
}

// Call it after the rules have run a frame that poll_frame gave out: next_frame() already names
// the one after it, hence the minus one.
void net_match::frame_ran(std::uint32_t hash) {
    const std::uint32_t frame = step_.next_frame() - 1;
    const std::optional<hash_message> compared = step_.frame_ran(frame, hash);
    // batch_period comes to 16666 microseconds, so frames that run faster than that share a line
    // of keys. A due hash does not wait for it: the keys go at once, ahead of the hash.
    if (compared || clock::now() - last_sent_ >= batch_period) {
        send_keys();
    }
    if (compared) {
        link_.send(peer_line(*compared));
    }
}

void net_match::send_keys() {
    if (std::optional<keys_message> batch = step_.take_batch()) {
        link_.send(peer_line(*batch));
        last_sent_ = clock::now();
    }
}

// It may run more than once for one match; the other game gets only the first call's bye.
void net_match::leave(const std::string& why, const std::string& told) {
    step_.end(why);
    if (!said_bye_) {
        said_bye_ = true;
        link_.send(peer_line(bye_message{told}));
    }
}

// The player's events go from the real layer straight to net_, while the rules read lockstep_,
// which holds only what poll_frame gave it. `real` and `link` are kept by reference and must
// outlive this object.
network_keys::network_keys(media& real, peer_link& link, const start_message& start, bool blocking,
                           say_function say)
    : lockstep_(real),
      net_(link, start, [&real] { return real.take_events(); }),
      blocking_(blocking),
      say_(std::move(say)) {}

// An ended match becomes failed. not_yet comes only without blocking, and the caller then has to
// ask again before it runs the frame.
input_source::readiness network_keys::next_frame() {
    if (blocking_) {
        if (!net_.next_frame(lockstep_, say_)) {
            return readiness::failed;
        }
    } else {
        switch (net_.poll_frame(lockstep_, say_)) {
            case net_match::readiness::waiting:
                return readiness::not_yet;
            case net_match::readiness::ended:
                return readiness::failed;
            case net_match::readiness::ready:
                break;
        }
    }
    // The frame with the other side's quit is still reported as ready, so the rules run it like
    // any other.
    if (net_.other_left()) {
        say_("the other player left the match");
    }
    return readiness::ready;
}

void network_keys::frame_ran() {
    net_.frame_ran(match_hash(match));
}

}  // namespace korvanth
