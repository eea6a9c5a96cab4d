// The relay over real WebSockets on loopback: two games paired by their code and started with
// one seed and delay, their keys passed on and recorded, and every peer that breaks the rules,
// a full relay and a dead peer answered with a reason.
#include "net/ws/relay_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "net/ws/ws_link.h"

namespace korvanth::tests {
namespace {

using namespace std::chrono_literals;

// A relay on a free loopback port, served on a thread of its own.
struct running_relay {
    relay_server server;
    std::thread serving;
    explicit running_relay(relay_settings settings) : server(std::move(settings)) {
        serving = std::thread([this] { server.run(); });
    }
    ~running_relay() {
        server.stop();
        serving.join();
    }
    std::unique_ptr<peer_link> join(const std::string& code) {
        return connect_to_relay({"127.0.0.1", server.port(), code});
    }
};

// The next line from `link`, waiting up to two seconds; empty if none came.
std::string next_line(peer_link& link, std::vector<std::string>& held) {
    for (int i = 0; i < 200 && held.empty(); ++i) {
        for (std::string& line : link.take_lines()) {
            held.push_back(std::move(line));
        }
        if (held.empty()) {
            std::this_thread::sleep_for(10ms);
        }
    }
    if (held.empty()) {
        return "";
    }
    std::string line = held.front();
    held.erase(held.begin());
    return line;
}

// A game as the relay sees it: it says hello and answers the pings until the start.
struct test_game {
    std::unique_ptr<peer_link> link;
    std::vector<std::string> held;
    std::string line() { return next_line(*link, held); }
};

// Player 1 joins `code` and waits, then player 2 joins: both games, started; their start
// lines in `starts`.
std::pair<start_message, start_message> start_both(test_game& one, test_game& two);

struct test_match {
    test_game one;
    test_game two;
    start_message first, second;
    test_match(running_relay& relay, const std::string& code) {
        one.link = relay.join(code);
        one.link->send("hello 1 " + std::to_string(rules_version));
        EXPECT_EQ(one.line(), "wait");
        two.link = relay.join(code);
        std::tie(first, second) = start_both(one, two);
    }
};

std::pair<start_message, start_message> start_both(test_game& one, test_game& two) {
    two.link->send("hello 1 " + std::to_string(rules_version));
    std::optional<start_message> starts[2];
    test_game* games[2] = {&one, &two};
    // Both answer their pings as they come, as two games do.
    for (int i = 0; i < 300 && !(starts[0] && starts[1]); ++i) {
        for (int g = 0; g < 2; ++g) {
            for (const std::string& line : games[g]->link->take_lines()) {
                const peer_message m = read_peer_message(line);
                if (const auto* ping = std::get_if<ping_message>(&m)) {
                    games[g]->link->send(peer_line(pong_message{ping->number}));
                } else if (const auto* start = std::get_if<start_message>(&m)) {
                    starts[g] = *start;
                }
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(starts[0] && starts[1]);
    return {starts[0].value_or(start_message{}), starts[1].value_or(start_message{})};
}

// The game's lines up to its bye, which it returns; empty if none came.
std::string until_bye(test_game& game) {
    for (std::string line = game.line(); !line.empty(); line = game.line()) {
        if (line.rfind("bye", 0) == 0) {
            return line;
        }
    }
    return "";
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Relay, PairsTwoGamesByCodePassesTheirKeysAndRecordsTheMatch) {
    const std::string folder = ::testing::TempDir() + "relay_recordings";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/pair1.krec");
    running_relay relay({.recordings = folder});
    test_match m(relay, "pair1");
    test_game &one = m.one, &two = m.two;
    const start_message first = m.first, second = m.second;
    EXPECT_EQ(first.side, player_side::one);
    EXPECT_EQ(second.side, player_side::two);
    EXPECT_EQ(first.seed, second.seed);
    EXPECT_EQ(first.delay, second.delay);
    EXPECT_GE(first.delay, 27u);  // a tenth of a second at least

    const std::uint32_t d = first.delay;
    one.link->send(peer_line(
        keys_message{player_side::one, d, {{}, {{input_event::kind::key_press, key::enter}}}}));
    EXPECT_EQ(two.line(), "keys 1 " + std::to_string(d) + " / return");
    two.link->send(peer_line(keys_message{player_side::two, d, {{}, {}}}));
    EXPECT_EQ(one.line(), "keys 2 " + std::to_string(d) + " /");
    // Player 2 leaves by a quit in its keys: the match ends at that frame for both.
    one.link->send(peer_line(keys_message{player_side::one, d + 2, {{}}}));
    two.link->send(peer_line(
        keys_message{player_side::two, d + 2, {{{input_event::kind::quit, key::other}}}}));
    EXPECT_EQ(two.line(), "keys 1 " + std::to_string(d + 2));
    EXPECT_EQ(one.line(), "keys 2 " + std::to_string(d + 2) + " quit");
    for (int i = 0; i < 200 && relay.server.matches() > 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(relay.server.matches(), 0u);
    EXPECT_EQ(file_text(folder + "/pair1.krec"),
              "KORVANTH recording\nrules " + std::to_string(rules_version) + "\nversus " +
                  std::to_string(versus_version) + "\nseed " + std::to_string(first.seed) + "\n" +
                  std::to_string(d + 1) + " p1:return\n" + std::to_string(d + 2) + " quit\nend " +
                  std::to_string(d + 3) + "\n");
}

// Each line a game must not send ends the match: the sender is told why, the other that it
// was refused, and the relay holds no match any more.
TEST(Relay, ARematchOnTheSameCodeKeepsTheRecordingOfTheMatchBefore) {
    const std::string folder = ::testing::TempDir() + "relay_rematches";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    running_relay relay({.recordings = folder});
    std::vector<std::uint32_t> seeds;
    for (int match = 0; match < 2; ++match) {
        test_match m(relay, "again");
        seeds.push_back(m.first.seed);
        const std::uint32_t d = m.first.delay;
        m.one.link->send(peer_line(keys_message{player_side::one, d, {{}}}));
        m.two.link->send(peer_line(
            keys_message{player_side::two, d, {{{input_event::kind::quit, key::other}}}}));
        for (int i = 0; i < 200 && relay.server.matches() > 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(relay.server.matches(), 0u);
    }
    EXPECT_NE(file_text(folder + "/again.krec").find("seed " + std::to_string(seeds[0]) + "\n"),
              std::string::npos);
    EXPECT_NE(file_text(folder + "/again-2.krec").find("seed " + std::to_string(seeds[1]) + "\n"),
              std::string::npos);
}

TEST(Relay, APeerBreakingTheRulesIsDisconnectedWithItsReason) {
    struct bad_case {
        const char* name;
        std::string line;  // sent by player 1 after the start; DELAY stands for the delay
        std::string reason;
    };
    const std::vector<bad_case> cases = {
        {"garbage", "\x01\x02\x03", "printable"},
        {"the other side's keys", "keys 2 DELAY", "keys of the other side"},
        {"frames out of order", "keys 1 5", "where frame DELAY was due"},
        {"an over-long line", std::string(9000, 'k'), "relay closed"},
        {"more than the bounded rate", "RATE", "faster than the game runs"},
    };
    running_relay relay({});
    int n = 0;
    for (const bad_case& c : cases) {
        const std::string code = "bad" + std::to_string(n++);
        test_match m(relay, code);
        test_game &one = m.one, &two = m.two;
        const std::uint32_t delay = m.first.delay;
        const auto with_delay = [delay](std::string text) {
            const std::size_t at = text.find("DELAY");
            return at == std::string::npos ? text : text.replace(at, 5, std::to_string(delay));
        };
        if (c.line == "RATE") {
            for (std::uint32_t first = delay; first < delay + 270 * 10; first += 270) {
                one.link->send(peer_line(keys_message{player_side::one, first,
                                                      std::vector<std::vector<input_event>>(270)}));
            }
        } else {
            one.link->send(with_delay(c.line));
        }
        std::string told = until_bye(one);
        if (told.empty()) {
            told = one.link->closed();
        }
        EXPECT_NE(told.find(with_delay(c.reason)), std::string::npos) << c.name << ": " << told;
        const std::string other = until_bye(two);
        EXPECT_EQ(other.rfind("bye ", 0), 0u) << c.name << ": " << other;
    }
    for (int i = 0; i < 200 && relay.server.matches() > 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(relay.server.matches(), 0u);
}

TEST(Relay, AFullRelayAndAFullMatchRefuseClearly) {
    running_relay relay({.most_matches = 1});
    test_match m(relay, "only");
    test_game third{relay.join("only")};
    EXPECT_EQ(third.line(), "bye that match has its two players");
    test_game other{relay.join("another")};
    EXPECT_EQ(other.line(), "bye the relay is full: it holds 1 matches; try later");
}

TEST(Relay, AGameThatDiesIsToldToTheOtherAtOnce) {
    running_relay relay({});
    test_match m(relay, "gone");
    m.two.link.reset();  // its socket closes as a killed game's does
    EXPECT_EQ(m.one.line(), "bye the other player's game is gone");
}

TEST(Relay, AnotherVersionIsRefusedBeforeTheMatch) {
    running_relay relay({});
    test_game one{relay.join("old")};
    one.link->send("hello 0 1");
    EXPECT_EQ(one.line(), "wait");
    EXPECT_EQ(one.line(), "bye refused: this relay speaks protocol 1 and plays rules " +
                              std::to_string(rules_version));
}

// The status line a relay answers a WebSocket upgrade with, sent from `origin` ("" for none).
std::string upgrade_answer(std::uint16_t port, const std::string& origin) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || ::connect(sock, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        if (sock >= 0) {
            ::close(sock);
        }
        return "";
    }
    const std::string request =
        "GET /code1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
        "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
        "Sec-WebSocket-Version: 13\r\n" +
        (origin.empty() ? "" : "Origin: " + origin + "\r\n") + "\r\n";
    std::string answer;
    if (::send(sock, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        timeval two_seconds{2, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
        char buffer[256];
        const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
        answer.assign(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(sock);
    return answer.substr(0, answer.find("\r\n"));
}

TEST(Relay, OnLoopbackItTakesGamesAndThisMachinesPagesOnly) {
    running_relay relay({});
    EXPECT_EQ(upgrade_answer(relay.server.port(), ""), "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(upgrade_answer(relay.server.port(), "http://127.0.0.1:8080"),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(upgrade_answer(relay.server.port(), "https://evil.example"),
              "HTTP/1.1 403 Forbidden");
}

}  // namespace
}  // namespace korvanth::tests
