// Two games in lockstep, in one process: their lines pass through a queue that holds them back,
// and both must run every frame with the same keys, wait when the other is late, and stop on a
// difference, a bye or silence.
#include "net/lockstep.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace korvanth::tests {
namespace {

using namespace std::chrono_literals;
using clock = lockstep::clock;

input_event pressed(key k) {
    return {input_event::kind::key_press, k};
}

// One game: its scheduler, the keys its player presses by frame, and what it ran.
struct game {
    lockstep step;
    std::map<std::uint32_t, std::vector<input_event>> presses;
    std::vector<frame_keys> ran;
    peer_stream other;
};

// The lines on their way from one game to the other, each with the time it arrives.
using wire = std::deque<std::pair<clock::time_point, std::string>>;

void deliver(game& to, wire& lines, clock::time_point now) {
    while (!lines.empty() && lines.front().first <= now) {
        const peer_message message = read_peer_message(lines.front().second);
        to.other.check(message, now);
        to.step.receive(message, now);
        lines.pop_front();
    }
}

// Runs one game's frame when it can, and sends its keys as one picture's batch.
void tick(game& g, wire& out, clock::time_point now, std::chrono::milliseconds latency) {
    if (g.step.watch(now) != lockstep::state::running) {
        return;
    }
    const std::uint32_t frame = g.step.next_frame();
    g.ran.push_back(g.step.take_frame(g.presses[frame]));
    if (auto batch = g.step.take_batch()) {
        out.emplace_back(now + latency, peer_line(*batch));
    }
    if (auto hash = g.step.frame_ran(frame, frame * 7)) {
        out.emplace_back(now + latency, peer_line(*hash));
    }
}

struct match {
    clock::time_point start = clock::time_point{} + 1h;
    game one{
        lockstep(player_side::one, 27, start), {}, {}, peer_stream(player_side::two, start, 27)};
    game two{
        lockstep(player_side::two, 27, start), {}, {}, peer_stream(player_side::one, start, 27)};
    wire to_one, to_two;

    // Both games at 270 frames a second for `frames` frames of the clock.
    void play(std::uint32_t frames, std::chrono::milliseconds latency) {
        for (std::uint32_t i = 0; i < frames; ++i) {
            const clock::time_point now = start + std::chrono::microseconds(i * 1000000ll / 270);
            deliver(one, to_one, now);
            deliver(two, to_two, now);
            tick(one, to_two, now, latency);
            tick(two, to_one, now, latency);
        }
    }
};

TEST(Lockstep, BothGamesRunEveryFrameWithTheSameKeysADelayAfterTheyWerePressed) {
    match m;
    m.one.presses[0] = {pressed(key::enter)};
    m.one.presses[100] = {pressed(key::z), pressed(key::left)};
    m.two.presses[100] = {pressed(key::right)};
    m.two.presses[500] = {pressed(key::p)};
    m.play(1000, 40ms);  // about 11 frames on the way, within the delay of 27

    ASSERT_GT(m.one.ran.size(), 900u);
    EXPECT_EQ(m.one.ran.size(), m.two.ran.size());
    EXPECT_EQ(m.one.ran, m.two.ran);
    EXPECT_EQ(m.one.ran[27], (frame_keys{{pressed(key::enter)}, {}}));
    EXPECT_EQ(m.one.ran[127],
              (frame_keys{{pressed(key::z), pressed(key::left)}, {pressed(key::right)}}));
    EXPECT_EQ(m.one.ran[527], (frame_keys{{}, {pressed(key::p)}}));
    for (std::uint32_t f = 0; f < m.one.ran.size(); ++f) {
        if (f != 27 && f != 127 && f != 527) {
            EXPECT_EQ(m.one.ran[f], frame_keys{}) << f;
        }
    }
    EXPECT_EQ(m.one.step.ended_because(), "");
}

TEST(Lockstep, ALateGameIsWaitedForAndSaidSoAfterHalfASecond) {
    match m;
    // A second and a half on the way: every frame past the delay waits.
    m.play(27, 1500ms);
    EXPECT_EQ(m.one.ran.size(), 27u);
    const clock::time_point now = m.start + 100ms;
    EXPECT_EQ(m.one.step.watch(now), lockstep::state::waiting);
    EXPECT_EQ(m.one.step.watch(now + 499ms), lockstep::state::waiting);
    EXPECT_EQ(m.one.step.watch(now + 500ms), lockstep::state::waiting_shown);
    // The keys come: it runs again, and a later wait starts its half second afresh.
    deliver(m.one, m.to_one, m.start + 1600ms);
    EXPECT_EQ(m.one.step.watch(m.start + 1600ms), lockstep::state::running);
    m.one.ran.push_back(m.one.step.take_frame({}));
    EXPECT_EQ(m.one.step.watch(m.start + 1700ms), lockstep::state::running);
}

TEST(Lockstep, FiveSecondsOfSilenceEndTheMatch) {
    match m;
    m.play(10, 10ms);
    deliver(m.one, m.to_one, m.start + 1s);
    EXPECT_NE(m.one.step.watch(m.start + 5s), lockstep::state::ended);
    EXPECT_EQ(m.one.step.watch(m.start + 1s + 5s), lockstep::state::ended);
    EXPECT_EQ(m.one.step.ended_because(), "the other player has not answered for 5 seconds");
    EXPECT_FALSE(m.one.step.ready());
}

TEST(Lockstep, HashesAreComparedEverySecondAndADifferenceStops) {
    match m;
    m.play(600, 20ms);  // frames 269 and 539 compared, equal
    EXPECT_EQ(m.one.step.ended_because(), "");
    EXPECT_EQ(m.one.step.frame_ran(808, 1), std::nullopt);
    m.one.step.receive(hash_message{809, 12345}, m.start + 3s);
    EXPECT_EQ(m.one.step.ended_because(), "");
    EXPECT_EQ(m.one.step.frame_ran(809, 54321), (hash_message{809, 54321}));
    EXPECT_EQ(m.one.step.ended_because(),
              "the two games differ at frame 809: the match stops here");
    EXPECT_EQ(m.one.step.watch(m.start + 3s), lockstep::state::ended);
}

TEST(Lockstep, AByeEndsTheMatchWithItsReason) {
    match m;
    m.play(50, 10ms);
    m.one.step.receive(read_peer_message("bye left"), m.start + 1s);
    EXPECT_EQ(m.one.step.watch(m.start + 1s), lockstep::state::ended);
    EXPECT_EQ(m.one.step.ended_because(), "the other player left the match");
}

TEST(Lockstep, KeysBeyondAFramesBoundActInTheFramesAfter) {
    lockstep step(player_side::two, 1, clock::time_point{});
    step.receive(keys_message{player_side::one, 1, {{}, {}, {}}}, clock::time_point{});
    step.take_frame(std::vector<input_event>(most_keys_in_frame + 3, pressed(key::z)));
    EXPECT_EQ(step.take_frame({}).two.size(), most_keys_in_frame);
    EXPECT_EQ(step.take_frame({}).two.size(), 3u);
    const std::optional<keys_message> sent = step.take_batch();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->first, 1u);
    EXPECT_EQ(sent->frames.size(), 3u);
    EXPECT_EQ(sent->side, player_side::two);
}

TEST(Lockstep, KeysThatSkipFramesEndTheMatch) {
    lockstep step(player_side::one, 3, clock::time_point{});
    step.receive(keys_message{player_side::two, 4, {{}}}, clock::time_point{});
    EXPECT_EQ(step.watch(clock::time_point{}), lockstep::state::ended);
    EXPECT_EQ(step.ended_because(), "the other game's keys came out of order");
}

TEST(Lockstep, EachSidesKeysReachTheRulesAsThatSidesAndAQuitFromEitherEndsTheMatch) {
    const input_event quit{input_event::kind::quit, key::other};
    const auto sided = [](key k, input_side side) {
        return input_event{input_event::kind::key_press, k, side};
    };
    EXPECT_EQ(events_of_frame({{pressed(key::z)}, {pressed(key::left), pressed(key::enter)}}),
              (std::vector<input_event>{sided(key::z, input_side::player_1),
                                        sided(key::left, input_side::player_2),
                                        sided(key::enter, input_side::player_2)}));
    EXPECT_EQ(events_of_frame({{}, {quit, pressed(key::z)}}),
              (std::vector<input_event>{sided(key::z, input_side::player_2), quit}));
    EXPECT_EQ(events_of_frame({{quit}, {quit}}), std::vector<input_event>{quit});
    // A controller's own side does not travel: the line's side is the key's.
    lockstep step(player_side::two, 1, clock::time_point{});
    step.take_frame({sided(key::z, input_side::player_1)});
    EXPECT_EQ(peer_line(*step.take_batch()), "keys 2 1 z");
}

}  // namespace
}  // namespace korvanth::tests
