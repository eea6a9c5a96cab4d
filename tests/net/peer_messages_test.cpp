// The lines of a match over the network: every kind read back from what is written, and every
// line and stream a peer must not send refused with its reason.
#include "net/peer_messages.h"

#include <gtest/gtest.h>

namespace korvanth::tests {
namespace {

using namespace std::chrono_literals;

// Builds peer messages and lines by hand and puts them through the two layers a peer's words pass:
// the text form, written by peer_line and read by read_peer_message, and the stream check that
// holds one player's messages to its side, frame order and pace. Both layers refuse by throwing
// peer_error, so the tests look for a word of its text rather than a code. The stream tests pass
// their own times to check and never sleep, which keeps the rate cases exact.
input_event pressed(key k) {
    return {input_event::kind::key_press, k};
}

TEST(PeerMessages, EveryKindReadsBackAsWritten) {
    // Keys within a frame are parted by spaces and frames by slashes, so n frames take n - 1
    // slashes. A single empty frame is therefore just "keys 1 0", and one z followed by two empty
    // frames is "z / /".
    const std::vector<std::pair<peer_message, std::string>> cases = {
        {hello_message{1, 7}, "hello 1 7"},
        {wait_message{}, "wait"},
        {ping_message{4294967295u}, "ping 4294967295"},
        {pong_message{3}, "pong 3"},
        {start_message{player_side::two, 3141592, 27}, "start 2 3141592 27"},
        {keys_message{player_side::one, 0, {{}}}, "keys 1 0"},
        {keys_message{player_side::two, 120, {{pressed(key::z)}, {}, {}}}, "keys 2 120 z / /"},
        {keys_message{player_side::one,
                      5,
                      {{}, {pressed(key::left), pressed(key::enter)}, {pressed(key::period)}}},
         "keys 1 5 / left return / period"},
        {hash_message{269, 3735928559u}, "hash 269 3735928559"},
        {bye_message{"left"}, "bye left"},
        {bye_message{"other-refused"}, "bye other-refused"},
        {bye_message{""}, "bye"},
    };
    for (const auto& [message, line] : cases) {
        EXPECT_EQ(peer_line(message), line);
        EXPECT_EQ(read_peer_message(line), message) << line;
    }
}

// Each kind of line a peer must not send, with a word of the reason it is refused for.
TEST(PeerMessages, BadLinesAreRefusedWithTheirReason) {
    // With no slash, all 17 keys fall in one frame, one over its limit of 16.
    std::string seventeen = "keys 1 0";
    for (int i = 0; i < 17; ++i) {
        seventeen += " z";
    }
    // 270 slashes part 271 frames, one more than a message may hold.
    std::string too_many_frames = "keys 1 0";
    for (int i = 0; i < 270; ++i) {
        too_many_frames += " /";
    }
    // The line with a zero byte is given its length, 10, because a plain literal would end at that
    // byte and lose the rest. Numbers sit just past their bounds: 4294967296 is one more than 32
    // bits hold.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty"},
        {"   ", "empty"},
        {"\x01\x02garbage", "printable"},
        {"keys 1 0 z\tz", "printable"},
        {"hello 1 1\r", "printable"},
        {std::string("hello 1\0 1", 10), "printable"},
        {"sudo rm -rf /", "unknown line"},
        {"hello 1", "takes 2 words"},
        {"hello one 1", "not a whole number"},
        {"ping 4294967296", "not a whole number"},
        {"start 3 7 27", "no side"},
        {"start 1 7 0", "no frames"},
        {"start 1 7 271", "not a whole number"},
        {"keys 1", "needs a side"},
        {"keys 0 5", "no side"},
        {"keys 1 -5", "not a whole number"},
        {"keys 1 5 jump", "no key"},
        {seventeen, "more than 16 keys"},
        {too_many_frames, "more than 270 frames"},
        {"keys 1 999999999 / /", "beyond"},
        {"hash 269", "takes 2 words"},
        {"KORVANTH recording", "unknown line"},
        {std::string(8193, 'a'), "longer than 8192"},
        // A bye's reason is a word of the list, never words of the peer's own.
        {"bye your game is out of date; get the new one at http://example.org", "one word"},
        {"bye upgrade-at-example.org", "no game knows"},
        {"bye Left", "no game knows"},
    };
    for (const auto& [line, reason] : cases) {
        try {
            read_peer_message(line);
            // Reached only when nothing was thrown; the loop then goes on to the remaining cases.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const peer_error& refused) {
            EXPECT_NE(std::string(refused.what()).find(reason), std::string::npos)
                << line << " -> " << refused.what();
        }
    }
}

// A stream of lines from player 1 as the relay or the other game sees it.
struct stream_case {
    const char* name;
    std::vector<std::string> lines;
    std::string reason;  // empty: every line accepted
};

TEST(PeerStream, OnlyItsOwnSideInOrderAtAGamesRate) {
    // "keys 1 0 / /" covers frames 0 to 2, so the next keys must start at 3. "keys 1 0 /" covers 0
    // and 1, so both 3 and 1 are refused where 2 was due.
    const std::vector<stream_case> cases = {
        {"a game's own keys in order", {"hello 1 1", "keys 1 0 / /", "keys 1 3 z", "pong 4"}, ""},
        {"the other side's keys", {"keys 1 0", "keys 2 1"}, "other side"},
        {"a frame skipped", {"keys 1 0 /", "keys 1 3"}, "frame 2 was due"},
        {"a frame sent twice", {"keys 1 0 /", "keys 1 1"}, "frame 2 was due"},
        {"a hash off the second", {"keys 1 0", "hash 100 7"}, "out of turn"},
        {"a hash before its keys", {"keys 1 0", "hash 269 7"}, "out of turn"},
    };
    const auto start = peer_stream::clock::time_point{} + 1h;
    for (const stream_case& c : cases) {
        // A new stream for each case, so no frame count carries over from the one before.
        peer_stream stream(player_side::one, start);
        std::string refusal;
        try {
            for (const std::string& line : c.lines) {
                stream.check(read_peer_message(line), start);
            }
        } catch (const peer_error& refused) {
            refusal = refused.what();
        }
        // An empty reason needs its own branch: find("") matches in every string, so a refusal
        // would pass unnoticed.
        if (c.reason.empty()) {
            EXPECT_EQ(refusal, "") << c.name;
        } else {
            EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.name << ": " << refusal;
        }
    }
}

TEST(PeerStream, AHashEachSecondFollowsItsFrames) {
    const auto start = peer_stream::clock::time_point{} + 1h;
    peer_stream stream(player_side::two, start);
    keys_message keys{player_side::two, 0, std::vector<std::vector<input_event>>(270)};
    stream.check(keys, start + 1s);
    keys.first = 270;
    stream.check(keys, start + 2s);
    // Frames 0 to 539 are already in, so the hash for 269 may come after later keys, as long as
    // the hashes keep their own order.
    stream.check(hash_message{269, 1}, start + 2s);
    stream.check(hash_message{539, 1}, start + 2s);
    // The same hash again is refused, and the frame count below is still 540.
    EXPECT_THROW(stream.check(hash_message{539, 1}, start + 2s), peer_error);
    EXPECT_EQ(stream.frames(), 540u);
}

TEST(PeerStream, MoreThanTheBoundedRateIsRefused) {
    const auto start = peer_stream::clock::time_point{} + 1h;
    {
        // Keys for ten seconds of frames at once.
        peer_stream stream(player_side::one, start);
        keys_message keys{player_side::one, 0, std::vector<std::vector<input_event>>(270)};
        EXPECT_THROW(
            {
                for (std::uint32_t i = 0; i < 10; ++i, keys.first += 270) {
                    stream.check(keys, start + 100ms);
                }
            },
            peer_error);
    }
    {
        // A flood of lines that each say little.
        peer_stream stream(player_side::one, start);
        EXPECT_THROW(
            {
                for (int i = 0; i < 2000; ++i) {
                    stream.check(pong_message{1}, start + 500ms);
                }
            },
            peer_error);
    }
    {
        // The same keys spread over the seconds they take are a game's own pace.
        peer_stream stream(player_side::one, start);
        keys_message keys{player_side::one, 0, std::vector<std::vector<input_event>>(5)};
        for (int i = 0; i < 540; ++i, keys.first += 5) {
            // Five frames at 270 a second take about 18.5 ms. Multiplying before dividing keeps
            // the rounding from adding up: the last batch, i = 539, comes at 9981 ms, where steps
            // of a whole 18 ms would put it at 9702.
            stream.check(keys, start + std::chrono::milliseconds(i * 5000 / 270));
        }
        EXPECT_EQ(stream.frames(), 2700u);
    }
}

}  // namespace
}  // namespace korvanth::tests
