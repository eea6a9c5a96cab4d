// The lines of a match over the network: reading them, writing them, and checking one side's
// stream of them.
#include "net/peer_messages.h"

#include <optional>

#include "replay/recording_file.h"

namespace korvanth {

namespace {

// Turns a broken rule into a peer_error; the relay's receive() catches it and ends the match. The
// [[noreturn]] mark lets side_of and read_peer_message end in a call to it without a return value
// after it.
[[noreturn]] void refuse(const std::string& what) {
    throw peer_error(what);
}

// number_word does the parsing and keeps the upper bound; `what` only names the field in the
// error. The range starts at 0 here, so a field that may not be zero, such as the delay of a
// start, needs a check of its own after this one.
std::uint32_t number(std::string_view word, std::uint32_t most, const char* what) {
    const std::optional<std::uint32_t> value = number_word(word, most);
    if (!value) {
        refuse(std::string(what) + " " + shown_word(word) + " is not a whole number from 0 to " +
               std::to_string(most));
    }
    return *value;
}

player_side side_of(std::string_view word) {
    if (word == "1") {
        return player_side::one;
    }
    if (word == "2") {
        return player_side::two;
    }
    refuse("no side " + shown_word(word));
}

// `count` includes the kind itself, while the error counts only what follows it: "hello 2" against
// 3 reads "takes 2 words, not 1". `words` must not be empty, which read_peer_message makes sure of
// before any kind is looked at.
void expect_words(const std::vector<std::string_view>& words, std::size_t count) {
    if (words.size() != count) {
        refuse("\"" + std::string(words[0]) + "\" takes " + std::to_string(count - 1) +
               " words, not " + std::to_string(words.size() - 1));
    }
}

// Builds the batch in one pass: a key goes to the last frame, a "/" opens the next. "keys 1 40 z /
// / left right" gives three frames, 40 with z, 41 with none and 42 with two keys.
keys_message keys_of(const std::vector<std::string_view>& words) {
    if (words.size() < 3) {
        refuse("\"keys\" needs a side and a first frame");
    }
    keys_message keys{.side = side_of(words[1]),
                      .first = number(words[2], most_match_frames - 1, "the first frame")};
    // The first frame has no "/" before it, so it is opened here. "keys 1 40" with nothing after
    // it is therefore one empty frame, and a batch never holds none.
    keys.frames.emplace_back();
    for (std::size_t i = 3; i < words.size(); ++i) {
        if (words[i] == "/") {
            // Tested before the new frame is added, so a batch of exactly most_frames_in_batch
            // frames passes and the next "/" is refused.
            if (keys.frames.size() == most_frames_in_batch) {
                refuse("more than " + std::to_string(most_frames_in_batch) + " frames in a line");
            }
            keys.frames.emplace_back();
            continue;
        }
        const std::optional<input_event> event = word_event(words[i]);
        if (!event) {
            refuse("no key " + shown_word(words[i]));
        }
        if (keys.frames.back().size() == most_keys_in_frame) {
            refuse("more than " + std::to_string(most_keys_in_frame) + " keys in a frame");
        }
        keys.frames.back().push_back(*event);
    }
    // Keeps the last frame of the batch below most_match_frames: from 999999998 two frames fit and
    // three do not. The batch limit above is far smaller than most_match_frames, so the
    // subtraction cannot wrap below zero.
    if (keys.first > most_match_frames - keys.frames.size()) {
        refuse("frames beyond " + std::to_string(most_match_frames));
    }
    return keys;
}

// Every reason a bye carries, and how the game that hears it says it.
struct bye_reason {
    std::string_view word;
    std::string_view said;
};
// The word travels on the wire and the sentence is what a player sees. A reason the relay sends
// needs its row here, or the game that hears it refuses the line in bye_of.
constexpr bye_reason bye_reasons[] = {
    {"left", "the other player left the match"},
    {"gone", "the other player's game is gone"},
    {"ended", "the other player's game ended the match"},
    {"differs", "the two games differ: the match stops here"},
    {"rejected", "the other player's game refused a line from this game"},
    {"refused", "the relay refused a line from this game"},
    {"other-refused", "the relay refused a line from the other player's game"},
    {"silent", "the other player has not answered for 5 seconds"},
    {"unanswered", "the other player's game does not answer"},
    {"version", "the relay plays another version of the game; both players need the same"},
    {"full", "the relay is full; try later"},
    {"taken", "that match has its two players"},
    {"nobody", "nobody joined the match in time"},
    {"busy", "too many connections from your address wait at the relay; try later"},
};

bye_message bye_of(const std::vector<std::string_view>& words) {
    if (words.size() > 2) {
        refuse("\"bye\" takes one word of reason, not " + std::to_string(words.size() - 1));
    }
    // bye_words gives "" for an unknown word, which works as a test only while every row of the
    // table has a sentence.
    if (words.size() == 2 && bye_words(words[1]).empty()) {
        refuse("a bye for a reason no game knows");  // its words are not shown
    }
    return {words.size() == 2 ? std::string(words[1]) : ""};
}

}  // namespace

peer_message read_peer_message(std::string_view line) {
    // Length comes first, so that the byte scan and the split below work on a bounded line.
    if (line.size() > longest_peer_line) {
        refuse("a line longer than " + std::to_string(longest_peer_line) + " bytes");
    }
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Only 0x20 to 0x7e pass. A tab, a newline left on the line and every byte of a non-ASCII
        // UTF-8 character are refused, so the words below hold plain ASCII only.
        if (byte < 0x20 || byte >= 0x7f) {
            refuse("a byte that is not printable text in " + shown_word(line));
        }
    }
    const std::vector<std::string_view> words = line_words(line);
    // words[0] is read just below and in expect_words, so at least one word has to be there.
    if (words.empty()) {
        refuse("an empty line");
    }
    const std::string_view kind = words[0];
    if (kind == "hello") {
        expect_words(words, 3);
        return hello_message{number(words[1], UINT32_MAX, "the protocol"),
                             number(words[2], UINT32_MAX, "the rules")};
    }
    if (kind == "wait") {
        expect_words(words, 1);
        return wait_message{};
    }
    if (kind == "ping" || kind == "pong") {
        expect_words(words, 2);
        const std::uint32_t n = number(words[1], UINT32_MAX, "the ping");
        return kind == "ping" ? peer_message{ping_message{n}} : peer_message{pong_message{n}};
    }
    if (kind == "start") {
        expect_words(words, 4);
        const start_message start{side_of(words[1]), number(words[2], UINT32_MAX, "the seed"),
                                  number(words[3], most_delay, "the delay")};
        // number() lets 0 through; with this check a start carries a delay from 1 to most_delay.
        if (start.delay == 0) {
            refuse("an input delay of no frames");
        }
        return start;
    }
    if (kind == "keys") {
        return keys_of(words);
    }
    if (kind == "hash") {
        expect_words(words, 3);
        // Only the range is checked here. Whether a hash is due at that frame depends on what came
        // before, which peer_stream::check knows and this reader does not.
        return hash_message{number(words[1], most_match_frames - 1, "the frame"),
                            number(words[2], UINT32_MAX, "the hash")};
    }
    if (kind == "bye") {
        return bye_of(words);
    }
    refuse("an unknown line " + shown_word(line));
}

namespace {

std::string side_word(player_side side) {
    return side == player_side::one ? "1" : "2";
}

// One overload for each alternative of peer_message: std::visit does not compile when one is
// missing, so a new kind of message needs its line here as well as its branch in the reader.
// Nothing is bounded on the way out; a message beyond the limits becomes a line that
// read_peer_message refuses.
struct line_of {
    std::string operator()(const hello_message& m) const {
        return "hello " + std::to_string(m.protocol) + " " + std::to_string(m.rules);
    }
    std::string operator()(const wait_message&) const { return "wait"; }
    std::string operator()(const ping_message& m) const {
        return "ping " + std::to_string(m.number);
    }
    std::string operator()(const pong_message& m) const {
        return "pong " + std::to_string(m.number);
    }
    std::string operator()(const start_message& m) const {
        return "start " + side_word(m.side) + " " + std::to_string(m.seed) + " " +
               std::to_string(m.delay);
    }
    std::string operator()(const keys_message& m) const {
        std::string line = "keys " + side_word(m.side) + " " + std::to_string(m.first);
        for (std::size_t i = 0; i < m.frames.size(); ++i) {
            // The slash stands between frames, not after them: three frames give two slashes,
            // which is how keys_of counts them back.
            if (i > 0) {
                line += " /";
            }
            for (const input_event& event : m.frames[i]) {
                line += ' ';
                line += event_word(event);
            }
        }
        return line;
    }
    std::string operator()(const hash_message& m) const {
        return "hash " + std::to_string(m.frame) + " " + std::to_string(m.hash);
    }
    std::string operator()(const bye_message& m) const {
        return m.reason.empty() ? "bye" : "bye " + m.reason;
    }
};

}  // namespace

std::string bye_words(std::string_view reason) {
    for (const bye_reason& known : bye_reasons) {
        if (known.word == reason) {
            return std::string(known.said);
        }
    }
    // A plain "bye" has an empty reason and gets "" too, so the result alone does not tell it from
    // an unknown word.
    return "";
}

std::string peer_line(const peer_message& message) {
    return std::visit(line_of{}, message);
}

// Called once for each message in order of arrival, since every call moves the counters. They may
// have moved before an exception is thrown, so a stream is finished with after its first
// peer_error. Kinds other than keys and hashes only count towards the rate.
void peer_stream::check(const peer_message& message, clock::time_point now) {
    ++messages_;
    // The allowance grows with the time since the start. The added second and the 64 lines on top
    // leave room for lines that were held up and arrive together, even at second 0.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // A game sends a line per picture and a few more; never more than two a frame.
    if (static_cast<double>(messages_) > 2.0 * frames_per_second * (seconds + 1.0) + 64.0) {
        refuse("more lines than a game sends");
    }
    if (const auto* keys = std::get_if<keys_message>(&message)) {
        if (keys->side != sender_) {
            refuse("keys of the other side");
        }
        // Equality rules out gaps, repeats and overlaps at once: after five frames from 100 the
        // next line must begin at 105. The very first must begin at the constructor's first_frame.
        if (keys->first != next_frame_) {
            refuse("keys for frame " + std::to_string(keys->first) + " where frame " +
                   std::to_string(next_frame_) + " was due");
        }
        // The batch is counted before the rate is judged, so its last frame has to fit the
        // allowance as well. The reader's bound on frames keeps the sum within 32 bits.
        next_frame_ += static_cast<std::uint32_t>(keys->frames.size());
        // A game runs no faster than its frames a second, and sends its keys a delay ahead.
        if (next_frame_ > most_delay + frames_per_second * (seconds + 1.0)) {
            refuse("keys for frames faster than the game runs");
        }
        return;
    }
    if (const auto* hash = std::get_if<hash_message>(&message)) {
        // A hash must be for a due frame, later than the last one and among the frames whose keys
        // this side has sent. With an interval of F the due frames are F-1, 2F-1 and so on; one
        // that is left out is not refused here.
        if ((hash->frame + 1) % frames_between_hashes != 0 ||
            (hashed_ && hash->frame <= last_hash_frame_) || hash->frame >= next_frame_) {
            refuse("a hash for frame " + std::to_string(hash->frame) + " out of turn");
        }
        // Tells "no hash yet" from a last hash at frame 0, the initial value of last_hash_frame_.
        hashed_ = true;
        last_hash_frame_ = hash->frame;
    }
}

}  // namespace korvanth
