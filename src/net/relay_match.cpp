// One match at the relay, from the first player's hello to the last line.
#include "net/relay_match.h"

#include <algorithm>
#include <cmath>

namespace korvanth {

namespace {

// Each player answers this many pings, one after the other, and the slowest answer counts.
constexpr std::uint32_t pings = 3;
constexpr std::uint32_t least_delay = 27;  // a tenth of a second
constexpr auto longest_start = std::chrono::seconds(10);
// Before the start a game says hello and answers three pings: a few lines, not a stream.
constexpr std::uint32_t most_lines_before_start = 16;

std::string bye(const std::string& reason) {
    return peer_line(bye_message{reason});
}

// What a game's own bye tells the other: a word a game may say, or that it ended the match.
std::string passed_on(const std::string& reason) {
    if (reason.empty()) {
        return "left";
    }
    // A game cannot speak with the relay's voice: "full" or "silent" from a game goes on as
    // "ended".
    for (const char* ours : {"left", "differs", "rejected", "ended"}) {
        if (reason == ours) {
            return reason;
        }
    }
    return "ended";
}

// "5 seconds", "5 minutes": how a limit is said.
std::string seconds_of(std::chrono::steady_clock::duration limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    // Minutes are said from two up and only when they come out whole: 300 seconds is "5 minutes",
    // 90 stays "90 seconds" and 60 stays "60 seconds".
    if (seconds % 60 == 0 && seconds >= 120) {
        return std::to_string(seconds / 60) + " minutes";
    }
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

player_side side_of(int index) {
    return index == 0 ? player_side::one : player_side::two;
}

}  // namespace

std::uint32_t input_delay_for(std::chrono::steady_clock::duration one,
                              std::chrono::steady_clock::duration two) {
    // Both arguments are round trips to the relay. Keys travel half of the one and half of the
    // other, so two trips of 100 ms make 0.1 s one way, and 0.15 s with the margin below.
    const double one_way = std::chrono::duration<double>(one + two).count() / 2;
    // Half as much again for the jitter, and a picture's frames for the batching.
    const double frames = std::ceil(one_way * 1.5 * frames_per_second) + 5;
    // Clamped while still a double, since converting one too large for 32 bits is undefined. The
    // bounds also keep the delay within what the reader of "start" accepts.
    return static_cast<std::uint32_t>(std::clamp<double>(frames, least_delay, most_delay));
}

relay_match::relay_match(std::uint32_t seed, relay_match_settings settings)
    : seed_(seed), settings_(std::move(settings)) {}

// Closes the recording of a match destroyed while under way; after finish() the writer is gone and
// this does nothing.
relay_match::~relay_match() {
    keep_recording();
}

void relay_match::join(player_end& end, clock::time_point came) {
    // The first to come is player one, the next player two. `end` is borrowed: the match uses it
    // until leave() or finish() drops the pointer.
    const int index = players_[0].end == nullptr ? 0 : 1;
    players_[index].end = &end;
    players_[index].came = came;
    players_[index].last_heard = came;
    if (index == 0) {
        waiting_since_ = came;
        end.send(peer_line(wait_message{}));
    }
}

// The player at `index` hears "refused" and the other "other-refused". Once the match is over the
// first reason stands.
void relay_match::refuse(int index, const std::string& why) {
    if (over_) {
        return;
    }
    const std::string who = index == 0 ? "player 1" : "player 2";
    finish(index == 0 ? "refused" : "other-refused", index == 1 ? "refused" : "other-refused",
           who + " refused: " + why);
}

void relay_match::receive(int index, std::string_view line, clock::time_point now) {
    if (over_) {
        return;
    }
    player& from = players_[index];
    // Any line counts as a sign of life for the silence limit in tick(), whatever becomes of it
    // below.
    from.last_heard = now;
    if (stage_ == stage::playing) {
        bytes_in_[index] += line.size();
        last_line_ = now;
    } else if (++from.lines_before_start > most_lines_before_start) {
        // Reached at the 17th line, as the count goes up before it is compared. Hello, pongs and
        // late pongs all count.
        refuse(index, "more lines than a game sends before the match");
        return;
    }
    peer_message message;
    try {
        message = read_peer_message(line);
        // The stream exists only from start() on; until then a line is checked by the reader
        // alone.
        if (from.stream) {
            from.stream->check(message, now);
        }
    } catch (const peer_error& refused) {
        refuse(index, refused.what());
        return;
    }
    // A bye is taken at any stage, even before hello. The other player is told first, because
    // finish() drops both ends; its empty words then only close the links.
    if (const auto* leaving = std::get_if<bye_message>(&message)) {
        if (player_end* other = players_[1 - index].end) {
            other->send(bye(passed_on(leaving->reason)));
        }
        finish("", "", "player " + std::to_string(index + 1) + " said bye");
        return;
    }
    if (!from.greeted) {
        greet(index, message, now);
    } else if (stage_ == stage::playing) {
        play(index, line, message);
    } else if (const auto* answer = std::get_if<pong_message>(&message)) {
        pong(index, answer->number, now);
    } else {
        // Between hello and start only a pong is taken, so a second hello ends here too.
        refuse(index, shown_word(line_words(line).front()) + " before the match started");
    }
}

void relay_match::greet(int index, const peer_message& message, clock::time_point now) {
    const auto* hello = std::get_if<hello_message>(&message);
    if (hello == nullptr) {
        refuse(index, "no hello first");
        return;
    }
    // The player with the wrong version hears "version"; the other, if there is one, only that its
    // partner does not answer.
    if (hello->protocol != protocol_version || hello->rules != rules_version) {
        finish(index == 0 ? "version" : "unanswered", index == 1 ? "version" : "unanswered",
               "player " + std::to_string(index + 1) + " speaks protocol " +
                   std::to_string(hello->protocol) + " and plays rules " +
                   std::to_string(hello->rules));
        return;
    }
    players_[index].greeted = true;
    // Whichever hello comes second starts the measuring for both, since the delay needs both
    // trips.
    if (players_[0].greeted && players_[1].greeted) {
        stage_ = stage::measuring;
        measuring_since_ = now;
        ping(0, now);
        ping(1, now);
    }
}

void relay_match::ping(int index, clock::time_point now) {
    // Numbers run 1, 2, 3, each sent once the one before is answered, so one send time per player
    // is enough.
    const std::uint32_t number = players_[index].pongs + 1;
    ping_sent_[static_cast<std::size_t>(index)] = now;
    players_[index].end->send(peer_line(ping_message{number}));
}

void relay_match::pong(int index, std::uint32_t number, clock::time_point now) {
    player& from = players_[index];
    // Skipped without a refusal: a pong from outside the measuring or with another number is no
    // offence, but it would be timed against the wrong ping.
    if (stage_ != stage::measuring || number != from.pongs + 1) {
        return;  // a late answer measures nothing
    }
    // The worst trip is kept, not the average, because the delay has to cover slow ones too.
    from.slowest = std::max(from.slowest, now - ping_sent_[static_cast<std::size_t>(index)]);
    if (++from.pongs < pings) {
        ping(index, now);
        return;
    }
    // The players measure at their own pace; the one who finishes last sets off the start.
    if (players_[0].pongs == pings && players_[1].pongs == pings) {
        start(now);
    }
}

void relay_match::start(clock::time_point now) {
    delay_ = input_delay_for(players_[0].slowest, players_[1].slowest);
    for (int index = 0; index < 2; ++index) {
        player& p = players_[index];
        p.stream.emplace(side_of(index), now, delay_);
        // Must agree with the first frame given to the stream above. With a delay of 27, frames 0
        // to 26 are queued empty here and the first keys line has to begin at 27.
        p.keys.assign(delay_, {});
        p.end->send(peer_line(start_message{side_of(index), seed_, delay_}));
    }
    stage_ = stage::playing;
    started_ = now;
    last_line_ = now;
    if (!settings_.recording_path.empty()) {
        try {
            writer_.emplace(settings_.recording_path, seed_, true);
        } catch (const std::exception& failure) {
            recording_problem_ = failure.what();  // the match is played all the same
        }
    }
    // Without a referee the relay still passes hashes on but compares none itself.
    if (settings_.make_referee) {
        referee_ = settings_.make_referee(seed_);
    }
}

void relay_match::play(int index, std::string_view line, const peer_message& message) {
    player& from = players_[index];
    player& other = players_[1 - index];
    if (const auto* keys = std::get_if<keys_message>(&message)) {
        // receive() has already checked that this batch follows the last one, so it can go
        // straight to the end of the queue.
        from.keys.insert(from.keys.end(), keys->frames.begin(), keys->frames.end());
        // Passed on before run_frames(), which may end the match and leave other.end null. The
        // hash below goes out before compare_hashes() for the same reason.
        other.end->send(std::string(line));
        run_frames();
    } else if (const auto* hash = std::get_if<hash_message>(&message)) {
        from.hashes.push_back(*hash);
        other.end->send(std::string(line));
        compare_hashes();
    } else {
        // Only keys, hashes and bye belong to a match under way.
        refuse(index, shown_word(line_words(line).front()) + " during the match");
    }
}

void relay_match::run_frames() {
    std::deque<std::vector<input_event>>& one = players_[0].keys;
    std::deque<std::vector<input_event>>& two = players_[1].keys;
    // A frame runs only when both sides' keys for it are there, so the slower player sets the
    // pace. over_ is tested each time because a quit inside the loop ends the match.
    while (!over_ && !one.empty() && !two.empty()) {
        const std::vector<input_event> events = events_of_frame({one.front(), two.front()});
        one.pop_front();
        two.pop_front();
        // `frame` is the number of this frame, while frames_ is from here on the count of frames
        // run, one more.
        const std::uint32_t frame = frames_++;
        try {
            // Frames without keys are not written; the total given to the writer's finish()
            // accounts for them.
            if (writer_ && !events.empty()) {
                writer_->write_frame(frame, events);
            }
        } catch (const std::exception& failure) {
            recording_problem_ = failure.what();
            // Dropping the writer stops further attempts, and keep_recording() then finds nothing
            // to close.
            writer_.reset();  // the partial recording keeps what was written
        }
        if (referee_) {
            const std::uint32_t hash = referee_->run_frame(events);
            // The same frames for which peer_stream::check accepts a game's hash, so each can find
            // its counterpart.
            if ((frame + 1) % frames_between_hashes == 0) {
                referee_hashes_.push_back({frame, hash});
            }
        }
        const bool quit = std::any_of(events.begin(), events.end(), [](const input_event& e) {
            return e.type == input_event::kind::quit;
        });
        // The frame with the quit has been recorded and run by now; frames queued behind it are
        // left alone.
        if (quit) {
            finish("", "", "the match ended at frame " + std::to_string(frames_));
        }
    }
    // A game's hash can arrive before the referee has reached its frame, so those waiting are
    // looked at again after the frames have run.
    compare_hashes();
}

// Each game's hash against the referee's for the same frame (the games compare their own).
void relay_match::compare_hashes() {
    if (!referee_) {
        return;
    }
    for (int index = 0; index < 2 && !over_; ++index) {
        std::deque<hash_message>& game = players_[index].hashes;
        while (!game.empty()) {
            const auto found =
                std::find_if(referee_hashes_.begin(), referee_hashes_.end(),
                             [&](const hash_message& h) { return h.frame == game.front().frame; });
            // The referee is not there yet: the hash stays at the front for a later call, and
            // those behind it are for later frames still.
            if (found == referee_hashes_.end()) {
                break;
            }
            if (found->hash != game.front().hash) {
                finish("differs", "differs",
                       "player " + std::to_string(index + 1) +
                           "'s game differs from the referee's at frame " +
                           std::to_string(found->frame));
                return;
            }
            game.pop_front();
        }
    }
    // A game's hash comes within a second of the referee's frame.
    while (referee_hashes_.size() > 8) {
        referee_hashes_.pop_front();
    }
}

std::array<double, 2> relay_match::bytes_a_second() const {
    // Measured up to the last line received, not up to now, so the figure does not sink after the
    // match. With no time between start and last line it is zero rather than a division by zero.
    const double seconds = std::chrono::duration<double>(last_line_ - started_).count();
    if (seconds <= 0) {
        return {0, 0};
    }
    return {static_cast<double>(bytes_in_[0]) / seconds,
            static_cast<double>(bytes_in_[1]) / seconds};
}

void relay_match::leave(int index, clock::time_point now) {
    (void)now;
    // Cleared before finish(), which would otherwise close an end that has already gone.
    players_[index].end = nullptr;
    if (!over_) {
        finish(index == 1 ? "gone" : "", index == 0 ? "gone" : "",
               "player " + std::to_string(index + 1) + " left");
    }
}

void relay_match::tick_before_start(clock::time_point now) {
    for (int index = 0; index < 2 && !over_; ++index) {
        const player& p = players_[index];
        // Each player's limit runs from its own arrival, not from the first player's.
        if (p.end != nullptr && !p.greeted && now - p.came >= settings_.hello_limit) {
            finish(index == 0 ? "refused" : "unanswered", index == 1 ? "refused" : "unanswered",
                   "player " + std::to_string(index + 1) + " said no hello in " +
                       seconds_of(settings_.hello_limit));
        }
    }
    // Holds only while the second place is empty; once somebody has come, the hello limit above
    // takes over.
    if (!over_ && stage_ == stage::gathering && players_[1].end == nullptr &&
        now - waiting_since_ >= settings_.wait_limit) {
        finish("nobody", "", "nobody joined in " + seconds_of(settings_.wait_limit));
    }
}

void relay_match::tick(clock::time_point now) {
    if (over_) {
        return;
    }
    tick_before_start(now);
    if (over_) {
        return;
    }
    // Covers a player who said hello and then leaves a ping unanswered, which neither the hello
    // limit nor the silence limit catches.
    if (stage_ == stage::measuring && now - measuring_since_ > longest_start) {
        finish("unanswered", "unanswered", "no answer to the pings");
        return;
    }
    for (int index = 0; index < 2; ++index) {
        const player& p = players_[index];
        if (stage_ == stage::playing && p.end != nullptr &&
            now - p.last_heard >= silence_ends_after) {
            // Only the other player is told why; the silent one's link is closed without a word.
            finish(index == 1 ? "silent" : "", index == 0 ? "silent" : "",
                   "player " + std::to_string(index + 1) + " silent");
            return;
        }
    }
}

void relay_match::finish(const std::string& to_one, const std::string& to_two,
                         const std::string& why) {
    // Set before the links are touched, so that a call reaching the match while they close finds
    // it over and does not end it twice.
    over_ = true;
    ended_because_ = why;
    const std::array<const std::string*, 2> told = {&to_one, &to_two};
    for (int index = 0; index < 2; ++index) {
        player_end* end = players_[index].end;
        if (end == nullptr) {
            continue;
        }
        // An empty word means there is nothing to say to that player; the link closes all the
        // same. The bye has to go before close().
        if (!told[index]->empty()) {
            end->send(bye(*told[index]));
        }
        end->close();
        players_[index].end = nullptr;
    }
    keep_recording();
}

void relay_match::keep_recording() {
    if (!writer_) {
        return;
    }
    try {
        // frames_ counts frames run, so a match that ended while gathering or measuring leaves no
        // recording.
        if (frames_ == 0) {
            writer_->abandon();  // a match of no frames is nothing to keep
        } else {
            writer_->finish(frames_);
        }
    } catch (const std::exception& failure) {
        recording_problem_ = failure.what();  // the partial recording stays
    }
    // Makes a second call harmless: finish() and later the destructor both come here.
    writer_.reset();
}

}  // namespace korvanth
