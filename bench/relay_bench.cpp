// The relay's work for one second of a match, with two simulated games: 60 lines of keys a
// side (a picture's frames each, a key now and then), every line read, checked,
// passed on and recorded, and the referee playing the 270 frames. Matches per core is one
// second divided by the time per match-second. The sockets' own cost is measured apart, from
// a real relay's CPU time (docs/network.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "app/relay/match_referee.h"
#include "net/relay_match.h"
#include "records/match_hash.h"

namespace {

using namespace korvanth;

// A game's end of the connection: counts what the relay sends it.
struct counting_end : player_end {
    std::size_t bytes = 0;
    void send(const std::string& line) override { bytes += line.size(); }
    void close() override {}
};

// A match past its start, on a clock the benchmark moves.
struct simulated_match {
    counting_end one, two;
    relay_match match;
    relay_match::clock::time_point start{};
    relay_match::clock::time_point now{};
    std::uint64_t pictures = 0;
    std::uint32_t delay = 0;
    std::uint32_t next_frame = 0;

    explicit simulated_match(bool with_referee)
        : match(7, {.make_referee =
                        with_referee ? referee_maker(make_match_referee) : referee_maker()}) {
        match.join(one, now);
        match.join(two, now);
        const std::string hello =
            "hello " + std::to_string(protocol_version) + " " + std::to_string(rules_version);
        match.receive(0, hello, now);
        match.receive(1, hello, now);
        for (std::uint32_t ping = 1; ping <= 3; ++ping) {
            match.receive(0, "pong " + std::to_string(ping), now);
            match.receive(1, "pong " + std::to_string(ping), now);
        }
        if (!match.started()) {
            throw std::runtime_error("the simulated match did not start");  // no figure of it
        }
        delay = match.delay();
        next_frame = delay;
    }

    // One second of the match: 60 pictures of 4 or 5 frames from each side, in battle.
    void second() {
        for (int picture = 0; picture < 60; ++picture) {
            const std::uint32_t frames = picture % 2 == 0 ? 5 : 4;  // 270 a second
            now = start + std::chrono::nanoseconds(++pictures * 1'000'000'000 / 60);
            std::string line = "keys 1 " + std::to_string(next_frame);
            std::string other = "keys 2 " + std::to_string(next_frame);
            for (std::uint32_t f = 0; f < frames; ++f) {
                // Player 1 declares war in the first picture; the battle runs from then on.
                const char* key = pictures == 1 ? " return" : picture % 12 == 0 ? " right" : "";
                line += f == 0 ? key : " /";
                other += f == 0 ? "" : " /";
            }
            match.receive(0, line, now);
            match.receive(1, other, now);
            next_frame += frames;
        }
    }
};

void relay_match_second(benchmark::State& state) {
    simulated_match m(state.range(0) != 0);
    for (auto _ : state) {
        m.second();
        if (m.match.over()) {
            state.SkipWithError(("the match ended: " + m.match.ended_because()).c_str());
            break;
        }
    }
    state.counters["bytes_to_each_game_a_second"] = benchmark::Counter(
        static_cast<double>(m.one.bytes) / static_cast<double>(state.iterations()));
    // Match-seconds served per second of CPU: the matches one core holds.
    state.counters["matches_per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) != 0 ? "with the referee" : "lines only");
}
BENCHMARK(relay_match_second)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
