// A game's side of a match over the network.
#include "net_play.h"

#include <algorithm>
#include <thread>

#include "replay/recording_file.h"

namespace korvanth {

namespace {

// About one line of keys per picture.
constexpr auto batch_period = std::chrono::microseconds(1000000 / 60);
// The pause between two looks at the link, so that waiting does not keep a processor busy.
constexpr auto poll_period = std::chrono::milliseconds(1);

bool has_quit(const std::vector<input_event>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const input_event& e) { return e.type == input_event::kind::quit; });
}

}  // namespace

// Says hello, then polls the link until the relay sends the start, which is returned. Everything
// else that ends the wait is thrown as net_failure: a refused line, a bye, a closed link or too
// long a silence.
start_message join_match(peer_link& link, const std::function<void(const std::string&)>& say) {
    link.send(peer_line(hello_message{protocol_version, rules_version}));
    bool said_wait = false;
    auto last_heard = std::chrono::steady_clock::now();
    for (;;) {
        for (const std::string& line : link.take_lines()) {
            last_heard = std::chrono::steady_clock::now();
            peer_message message;
            try {
                message = read_peer_message(line);
            } catch (const peer_error& refused) {
                throw net_failure(std::string("the relay sent a line this game refuses: ") +
                                  refused.what());
            }
            if (const auto* start = std::get_if<start_message>(&message)) {
                return *start;
            }
            if (const auto* ping = std::get_if<ping_message>(&message)) {
                link.send(peer_line(pong_message{ping->number}));
            } else if (const auto* bye = std::get_if<bye_message>(&message)) {
                // The reason comes from the other end and will be shown, so it is cut to 200
                // characters.
                throw net_failure(bye->reason.empty() ? "the relay ended the match"
                                                      : bye->reason.substr(0, 200));
            } else if (std::holds_alternative<wait_message>(message) && !said_wait) {
                say("waiting for the other player to join");
                said_wait = true;
                // The far-off time point switches the silence check off, as the other player may
                // take minutes to come. The next line of any kind, a ping too, sets last_heard to
                // now and switches it on again.
                last_heard = std::chrono::steady_clock::time_point::max();
            }
        }
        // Asked after the lines are handled, so a bye that came before the close gives its own
        // reason rather than the link's.
        const std::string closed = link.closed();
        if (!closed.empty()) {
            throw net_failure(closed);
        }
        // Before the wait begins and once both have come, the relay answers at once.
        if (last_heard != std::chrono::steady_clock::time_point::max() &&
            std::chrono::steady_clock::now() - last_heard > silence_ends_after) {
            throw net_failure("the relay does not answer");
        }
        std::this_thread::sleep_for(poll_period);
    }
}

std::vector<input_event> lockstep_media::take_events() {
    std::vector<input_event> events;
    // The swap leaves events_ empty, so each event is handed out once and a second call gets none
    // until the next give().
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

void net_match::take_lines(clock::time_point now) {
    for (const std::string& line : link_.take_lines()) {
        try {
            const peer_message message = read_peer_message(line);
            // The check comes first, so that a line it refuses never reaches the lockstep.
            other_.check(message, now);
            step_.receive(message, now);
        } catch (const peer_error& refused) {
            leave(std::string("the other game sent a line this game refuses: ") + refused.what(),
                  std::string("the other game refused a line of yours: ") + refused.what());
            // The rest of the batch is dropped, since the match has ended.
            return;
        }
    }
    // The frames whose keys came before the link closed still run.
    link_gone_ = link_.closed();
}

// Blocks until the next frame can run and gives its events to frame_layer (true), or until the
// match is over (false). Each turn of the loop takes the lines that came, gathers this player's
// keys and asks the lockstep what to do.
bool net_match::next_frame(lockstep_media& frame_layer,
                           const std::function<void(const std::string&)>& say) {
    const clock::time_point began = clock::now();
    bool said = false;
    for (;;) {
        const clock::time_point now = clock::now();
        take_lines(now);
        std::vector<input_event> live = own_keys_();
        // Keys pressed while the game waits pile up here over many turns and all go into the next
        // frame taken.
        pending_.insert(pending_.end(), live.begin(), live.end());
        switch (step_.watch(now)) {
            case lockstep::state::ended:
                // The other side is told why, but a reason of its own comes back as its own.
                leave(step_.ended_because(), step_.ended_because().rfind("the other", 0) == 0
                                                 ? "the other player's game ended the match"
                                                 : "");
                return false;
            case lockstep::state::running: {
                waited_ = now - began;
                // Has to be noted before pending_ is moved away on the next line.
                quit_sent_ = quit_sent_ || has_quit(pending_);
                const frame_keys keys = step_.take_frame(std::move(pending_));
                pending_.clear();
                // Looks at the other side's keys only: player one reads keys.two, player two
                // keys.one.
                other_left_ = has_quit(own_ == player_side::one ? keys.two : keys.one);
                frame_layer.give(events_of_frame(keys));
                return true;
            }
            case lockstep::state::waiting_shown:
                if (!said) {
                    say("waiting for the other player");
                    said = true;
                }
                // A player who leaves while the other keeps this game waiting goes at once;
                // a short wait lets the quit end both games at the same frame.
                if (quit_sent_ || has_quit(pending_)) {
                    leave("you left the match", "the other player left the match");
                    return false;
                }
                [[fallthrough]];
            case lockstep::state::waiting:
                // A closed link ends the match only here, when a frame is missing keys that can no
                // longer come.
                if (!link_gone_.empty()) {
                    leave(link_gone_);
                    return false;
                }
                // The other game may be waiting for exactly these keys; if they were held back
                // until a frame ran, both could wait for each other.
                send_keys();
                std::this_thread::sleep_for(poll_period);
                break;
        }
    }
}

void net_match::frame_ran(std::uint32_t hash) {
    // Taking the frame has already moved the count on: with next_frame() at 8, the frame that just
    // ran is 7.
    const std::uint32_t frame = step_.next_frame() - 1;
    const std::optional<hash_message> compared = step_.frame_ran(frame, hash);
    // Keys are batched to one line per period of about 16.7 ms: a frame 10 ms after the last batch
    // sends nothing, one at 17 ms does. A hash that is due sends them early, so that the keys go
    // out ahead of it.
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
        // Moved only when something went out, so an empty batch does not delay the next one.
        last_sent_ = clock::now();
    }
}

// Can be called more than once, as when a refused line ends the match and next_frame() then finds
// it ended. The bye goes out only the first time, with the wording that call gave; an empty told
// sends why itself.
void net_match::leave(const std::string& why, const std::string& told) {
    step_.end(why);
    if (!said_bye_) {
        said_bye_ = true;
        link_.send(peer_line(bye_message{told.empty() ? why : told}));
    }
}

}  // namespace korvanth
