// The relay over real WebSockets on loopback: two games paired by their code and started with
// one seed and delay, their keys passed on and recorded, and every peer that breaks the rules,
// a full relay and a dead peer answered with a reason.
#include "net/ws/relay_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

#include "net/ws/ws_link.h"

namespace korvanth::tests {
namespace {

using namespace std::chrono_literals;

const std::string hello =
    "hello " + std::to_string(protocol_version) + " " + std::to_string(rules_version);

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
        one.link->send(hello);
        EXPECT_EQ(one.line(), "wait");
        two.link = relay.join(code);
        std::tie(first, second) = start_both(one, two);
    }
};

std::pair<start_message, start_message> start_both(test_game& one, test_game& two) {
    two.link->send(hello);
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

// A game spoken by hand over a socket of the test's own: from any loopback address, with what
// a balancer or a hostile client puts first, and frames no game sends.
class raw_game {
  public:
    // Connects from `from` (127.0.0.2 is loopback too) and sends `first`, then the upgrade
    // for `code` unless it is empty.
    raw_game(std::uint16_t port, const std::string& code, const std::string& from = "127.0.0.1",
             const std::string& first = "")
        : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
            ADD_FAILURE() << "cannot connect from " << from;
            return;
        }
        put(first);
        if (!code.empty()) {
            put("GET /" + code +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
            const std::size_t end = wait_for("\r\n\r\n");
            upgraded_ = got_.rfind("HTTP/1.1 101", 0) == 0;
            got_.erase(0, end == std::string::npos ? got_.size() : end + 4);
        }
    }
    ~raw_game() { ::close(fd_); }
    raw_game(const raw_game&) = delete;
    raw_game& operator=(const raw_game&) = delete;

    bool upgraded() const { return upgraded_; }
    void send(const std::string& line, std::uint8_t opcode = 1) {
        std::string frame{static_cast<char>(0x80 | opcode)};
        if (line.size() < 126) {
            frame += static_cast<char>(0x80 | line.size());
        } else {
            frame += static_cast<char>(0x80 | 126);
            frame += static_cast<char>(line.size() >> 8);
            frame += static_cast<char>(line.size() & 0xff);
        }
        frame += std::string(4, '\0');  // a mask of zeros leaves the words as they are
        put(frame + line);
    }
    // The next text message; "" once the relay closes or says nothing for `within`.
    std::string line(std::chrono::milliseconds within = 2000ms) {
        for (;;) {
            if (!fill(2, within)) {
                return "";
            }
            const auto byte = [this](std::size_t at) {
                return static_cast<std::uint8_t>(got_[at]);
            };
            std::size_t header = 2, length = byte(1) & 0x7f;
            if (length == 126) {
                if (!fill(4, within)) {
                    return "";
                }
                header = 4;
                length = static_cast<std::size_t>(byte(2)) << 8 | byte(3);
            }
            if (!fill(header + length, within)) {
                return "";
            }
            const int opcode = byte(0) & 0x0f;
            std::string payload = got_.substr(header, length);
            got_.erase(0, header + length);
            if (opcode == 8) {
                eof_ = true;  // the relay's close: nothing more comes
                return "";
            }
            if (opcode == 1) {
                return payload;
            }
        }
    }
    // Whether the relay closed the connection within `within`.
    bool closed(std::chrono::milliseconds within) {
        while (line(within) != "") {
        }
        return eof_;
    }

  private:
    void put(const std::string& bytes) {
        if (!bytes.empty() && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
            eof_ = true;
        }
    }
    bool fill(std::size_t bytes, std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (got_.size() < bytes && !eof_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd one{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&one, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                eof_ = true;
                break;
            }
            got_.append(buffer, static_cast<std::size_t>(n));
        }
        return got_.size() >= bytes;
    }
    std::size_t wait_for(const std::string& end) {
        while (got_.find(end) == std::string::npos) {
            if (!fill(got_.size() + 1, 2000ms)) {
                return std::string::npos;
            }
        }
        return got_.find(end);
    }

    int fd_;
    std::string got_;
    bool upgraded_ = false;
    bool eof_ = false;
};

// Two raw games that have said hello, answering their pings: whether both were started.
bool raw_pair_starts(raw_game& one, raw_game& two) {
    bool started[2] = {false, false};
    raw_game* games[2] = {&one, &two};
    for (int turn = 0; turn < 40 && !(started[0] && started[1]); ++turn) {
        for (int g = 0; g < 2; ++g) {
            const std::string line = games[g]->line(50ms);
            if (line.rfind("ping ", 0) == 0) {
                games[g]->send("pong " + line.substr(5));
            }
            started[g] = started[g] || line.rfind("start ", 0) == 0;
        }
    }
    return started[0] && started[1];
}

TEST(Relay, EveryStageBeforeTheMatchHasADeadline) {
    running_relay relay({.hello_limit = 1s, .wait_limit = 2s});
    const auto began = std::chrono::steady_clock::now();
    raw_game mute(relay.server.port(), "");  // not even the upgrade
    raw_game silent(relay.server.port(), "quiet");
    raw_game alone(relay.server.port(), "alone");
    ASSERT_TRUE(silent.upgraded() && alone.upgraded());
    alone.send(hello);
    EXPECT_EQ(alone.line(), "wait");
    EXPECT_EQ(silent.line(), "wait");
    EXPECT_EQ(silent.line(), "bye refused");
    EXPECT_TRUE(silent.closed(1s));
    EXPECT_TRUE(mute.closed(1s));
    EXPECT_LT(std::chrono::steady_clock::now() - began, 1900ms);
    EXPECT_EQ(alone.line(), "bye nobody");
    EXPECT_TRUE(alone.closed(1s));
    EXPECT_EQ(relay.server.matches(), 0u);
}

// Lines before the start: a hello and three pongs, not a stream of them.
TEST(Relay, LinesBeforeTheStartAreBounded) {
    running_relay relay({});
    raw_game one(relay.server.port(), "chatty");
    one.send(hello);
    EXPECT_EQ(one.line(), "wait");
    for (int i = 0; i < 40; ++i) {
        one.send("pong 1");
    }
    EXPECT_EQ(one.line(), "bye refused");
    EXPECT_TRUE(one.closed(1s));
}

// 100 connections waiting from one address take a few of the 16 places; a pair from another
// address still plays. Behind a balancer the address is the PROXY header's, and without the
// option a PROXY header from a player is no request at all.
TEST(Relay, OneAddressHoldsAFewPlacesAndAPairFromAnotherStillPlays) {
    for (const bool balanced : {false, true}) {
        SCOPED_TRACE(balanced ? "behind a balancer" : "direct");
        running_relay relay({.most_matches = 16, .proxy_protocol = balanced});
        const auto header = [balanced](const std::string& from) {
            return balanced ? "PROXY TCP4 " + from + " 127.0.0.1 40000 8270\r\n" : "";
        };
        // Behind the balancer every connection comes from its address, 127.0.0.1.
        const std::string holder = balanced ? "203.0.113.9" : "127.0.0.1";
        const std::string player = balanced ? "198.51.100.4" : "127.0.0.2";
        const auto from = [balanced](const std::string& address) {
            return balanced ? "127.0.0.1" : address;
        };
        std::vector<std::unique_ptr<raw_game>> holders;
        int refused = 0;
        for (int i = 0; i < 100; ++i) {
            holders.push_back(std::make_unique<raw_game>(
                relay.server.port(), "hold" + std::to_string(i), from(holder), header(holder)));
            if (holders.back()->upgraded()) {
                holders.back()->send(hello);
                const std::string said = holders.back()->line();
                refused += said == "bye busy";
            }
        }
        EXPECT_EQ(relay.server.matches(), 8u);
        EXPECT_GE(refused, 8);
        raw_game one(relay.server.port(), "pair", from(player), header(player));
        raw_game two(relay.server.port(), "pair", from(player), header(player));
        one.send(hello);
        EXPECT_EQ(one.line(), "wait");
        two.send(hello);
        EXPECT_TRUE(raw_pair_starts(one, two));
        // A connection whose balancer header is missing or forged does not come in.
        raw_game forged(relay.server.port(), "forge", "127.0.0.1",
                        balanced ? "" : "PROXY TCP4 198.51.100.4 127.0.0.1 40000 8270\r\n");
        EXPECT_FALSE(forged.upgraded());
    }
}

// A binary message is no line: refused in words, the other player told.
TEST(Relay, ABinaryMessageIsRefusedAsALine) {
    running_relay relay({});
    raw_game one(relay.server.port(), "binary");
    raw_game two(relay.server.port(), "binary");
    one.send(hello);
    EXPECT_EQ(one.line(), "wait");
    two.send(hello);
    ASSERT_TRUE(raw_pair_starts(one, two));
    one.send("keys 1 0", 2);
    EXPECT_EQ(one.line(), "bye refused");
    EXPECT_EQ(two.line(), "bye other-refused");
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

// Plays a match on `code` to frame `frames` (none: player 2 leaves at once); the relay then
// holds no match.
void play_quick_match(running_relay& relay, const std::string& code, std::uint32_t frames) {
    test_match m(relay, code);
    const std::uint32_t d = m.first.delay;
    if (frames == 0) {
        m.two.link.reset();
    } else {
        m.one.link->send(peer_line(
            keys_message{player_side::one, d, std::vector<std::vector<input_event>>(frames)}));
        std::vector<std::vector<input_event>> keys(frames);
        keys.back().push_back({input_event::kind::quit, key::other});
        m.two.link->send(peer_line(keys_message{player_side::two, d, keys}));
    }
    for (int i = 0; i < 200 && relay.server.matches() > 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(relay.server.matches(), 0u);
}

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folder holds at most its count of recordings; a match of no frames leaves none; the
// matches past the bound are played and said in the log.
TEST(Relay, TheRecordingsFolderKeepsItsBound) {
    const std::string folder = ::testing::TempDir() + "relay_bounded";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> said;
    std::mutex said_lock;
    {
        running_relay relay(
            {.recordings = folder, .most_recordings = 2, .log = [&](const std::string& line) {
                 std::lock_guard<std::mutex> held(said_lock);
                 said.push_back(line);
             }});
        play_quick_match(relay, "none", 0);
        for (const char* code : {"a", "b", "c", "d"}) {
            play_quick_match(relay, code, 3);
        }
    }
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"a.krec", "b.krec"}));
    std::lock_guard<std::mutex> held(said_lock);
    ASSERT_EQ(said.size(), 5u);
    EXPECT_EQ(said[0].find("not recorded"), std::string::npos) << said[0];
    for (int i = 3; i < 5; ++i) {
        EXPECT_NE(said[i].find("; not recorded: the recordings folder holds its most (2 "),
                  std::string::npos)
            << said[i];
    }
}

// A relay killed mid-match leaves its partial recording; the next relay on the folder keeps
// it under its match's name, where it replays to its last frame, and says so.
TEST(Relay, ARecordingCutShortByARelayThatDiedIsKept) {
    const std::string folder = ::testing::TempDir() + "relay_cut";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ::waitpid(dead, nullptr, 0);
    const std::string header = "KORVANTH recording\nrules " + std::to_string(rules_version) +
                               "\nversus " + std::to_string(versus_version) + "\nseed 7\n";
    const std::string cut = folder + "/abc.krec." + std::to_string(dead) + ".part";
    const std::string empty = folder + "/xyz.krec." + std::to_string(dead) + ".part";
    std::ofstream(cut) << header << "30 p1:return\n41 p2:z\n";
    std::ofstream(empty) << header;
    std::ofstream(folder + "/abc.krec") << "an earlier match's";
    std::vector<std::string> said;
    {
        running_relay relay({.recordings = folder,
                             .log = [&said](const std::string& line) { said.push_back(line); }});
    }
    EXPECT_EQ(files_in(folder), (std::vector<std::string>{"abc-2.krec", "abc.krec"}));
    EXPECT_EQ(file_text(folder + "/abc-2.krec"), header + "30 p1:return\n41 p2:z\n");
    const recording kept = load_recording(folder + "/abc-2.krec");
    EXPECT_TRUE(kept.cut);
    EXPECT_EQ(kept.end, 42u);
    std::sort(said.begin(), said.end());
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("abc.krec." + std::to_string(dead) +
                           ".part: a match cut short when its relay stopped; kept as "
                           "abc-2.krec, which replays to frame 42"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find("xyz.krec." + std::to_string(dead) +
                           ".part: a match cut short "
                           "before its first key; removed"),
              std::string::npos)
        << said[1];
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

// Each line a game must not send ends the match: the sender hears that the relay refused it,
// the other that the other game was refused, each in its own game's words; why is in the log.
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
        {"an over-long line", std::string(9000, 'k'), "a line longer than 8192 bytes"},
        {"a hello in the match", hello, "\"hello\" during the match"},
        {"a start in the match", "start 1 5 27", "\"start\" during the match"},
        {"a wait in the match", "wait", "\"wait\" during the match"},
        {"a ping in the match", "ping 4", "\"ping\" during the match"},
        {"a bye in its own words", "bye your game is out of date; get the new one at http://x",
         "\"bye\" takes one word"},
        {"a bye of no known reason", "bye upgrade-now", "a bye for a reason no game knows"},
        {"more than the bounded rate", "RATE", "faster than the game runs"},
    };
    std::vector<std::string> said;
    std::mutex said_lock;
    running_relay relay({.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> held(said_lock);
        said.push_back(line);
    }});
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
        EXPECT_EQ(until_bye(one), "bye refused") << c.name;
        EXPECT_EQ(until_bye(two), "bye other-refused") << c.name;
        for (int i = 0; i < 200 && relay.server.matches() > 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(relay.server.matches(), 0u);
        std::lock_guard<std::mutex> held(said_lock);
        ASSERT_FALSE(said.empty());
        const std::string& logged = said.back();
        EXPECT_NE(logged.find("player 1 refused: "), std::string::npos) << c.name << ": " << logged;
        EXPECT_NE(logged.find(with_delay(c.reason)), std::string::npos) << c.name << ": " << logged;
    }
}

// A game's own bye reaches the other as a word a game may say, never as more.
TEST(Relay, AGamesByeIsPassedOnAsAWordOfTheList) {
    const std::pair<const char*, const char*> cases[] = {
        {"bye", "bye left"},
        {"bye left", "bye left"},
        {"bye differs", "bye differs"},
        {"bye rejected", "bye rejected"},
        {"bye full", "bye ended"},  // the relay's word, not a game's
        {"bye gone", "bye ended"},
    };
    running_relay relay({});
    int n = 0;
    for (const auto& [sent, heard] : cases) {
        test_match m(relay, "byes" + std::to_string(n++));
        m.one.link->send(sent);
        EXPECT_EQ(until_bye(m.two), heard) << sent;
    }
}

TEST(Relay, AFullRelayAndAFullMatchRefuseClearly) {
    running_relay relay({.most_matches = 1});
    test_match m(relay, "only");
    test_game third{relay.join("only")};
    EXPECT_EQ(third.line(), "bye taken");
    test_game other{relay.join("another")};
    EXPECT_EQ(other.line(), "bye full");
}

TEST(Relay, AGameThatDiesIsToldToTheOtherAtOnce) {
    running_relay relay({});
    test_match m(relay, "gone");
    m.two.link.reset();  // its socket closes as a killed game's does
    EXPECT_EQ(m.one.line(), "bye gone");
}

TEST(Relay, AnotherVersionIsRefusedBeforeTheMatch) {
    running_relay relay({});
    test_game one{relay.join("old")};
    one.link->send("hello 1 " + std::to_string(rules_version));
    EXPECT_EQ(one.line(), "wait");
    EXPECT_EQ(one.line(), "bye version");
}

// The relay's whole answer to `request` (up to what comes in two seconds).
std::string http_answer(std::uint16_t port, const std::string& request) {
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
    std::string answer;
    if (::send(sock, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        timeval two_seconds{2, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
        char buffer[1024];
        for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(sock);
    return answer;
}

// The status line a relay answers a WebSocket upgrade with, sent from `origin` ("" for none).
std::string upgrade_answer(std::uint16_t port, const std::string& origin) {
    const std::string answer =
        http_answer(port,
                    "GET /code1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\n" +
                        (origin.empty() ? "" : "Origin: " + origin + "\r\n") + "\r\n");
    return answer.substr(0, answer.find("\r\n"));
}

// A balancer's health check: its status line and the words after the headers.
std::pair<std::string, std::string> health(std::uint16_t port) {
    const std::string answer = http_answer(port, "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::size_t body = answer.find("\r\n\r\n");
    return {answer.substr(0, answer.find("\r\n")),
            body == std::string::npos ? "" : answer.substr(body + 4)};
}

TEST(Relay, OnLoopbackItTakesGamesAndThisMachinesPagesOnly) {
    running_relay relay({});
    EXPECT_EQ(upgrade_answer(relay.server.port(), ""), "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(upgrade_answer(relay.server.port(), "http://127.0.0.1:8080"),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(upgrade_answer(relay.server.port(), "https://evil.example"),
              "HTTP/1.1 403 Forbidden");
}

TEST(Relay, TakesThePagesOfTheSitesItIsToldOnly) {
    // The network address of ./play --web --lan's page, and its loopback one.
    running_relay relay({.address = "0.0.0.0",
                         .page_origins = {"http://127.0.0.1:8080", "http://192.168.1.5:8080"}});
    const struct {
        std::string origin, answer;
    } cases[] = {
        {"", "HTTP/1.1 101 Switching Protocols"},  // a game
        {"http://192.168.1.5:8080", "HTTP/1.1 101 Switching Protocols"},
        {"HTTP://127.0.0.1:8080", "HTTP/1.1 101 Switching Protocols"},
        {"http://192.168.1.5:8081", "HTTP/1.1 403 Forbidden"},  // another server on it
        {"http://127.0.0.2:8080", "HTTP/1.1 403 Forbidden"},
        {"https://192.168.1.5:8080", "HTTP/1.1 403 Forbidden"},
        {"http://192.168.1.5:8080.evil.example", "HTTP/1.1 403 Forbidden"},
        {"null", "HTTP/1.1 403 Forbidden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upgrade_answer(relay.server.port(), c.origin), c.answer) << c.origin;
    }
}

TEST(Relay, AnswersABalancersHealthCheckWithItsMatchesAndWhetherItIsFull) {
    std::vector<std::string> log;
    std::mutex logged;
    running_relay relay({.most_matches = 2, .log = [&](const std::string& line) {
                             std::lock_guard<std::mutex> hold(logged);
                             log.push_back(line);
                         }});
    using answer = std::pair<std::string, std::string>;
    EXPECT_EQ(health(relay.server.port()),
              answer("HTTP/1.1 200 OK", "KORVANTH relay: 0 matches of 2\n"));
    test_match first(relay, "one");
    test_game waiting{relay.join("two")};
    waiting.link->send(hello);
    EXPECT_EQ(waiting.line(), "wait");
    EXPECT_EQ(health(relay.server.port()),
              answer("HTTP/1.1 503 Service Unavailable", "KORVANTH relay: full, 2 matches of 2\n"));
    // Only a plain GET of /health is the check: an upgrade there is a match's code.
    EXPECT_EQ(
        http_answer(relay.server.port(), "POST /health HTTP/1.1\r\nHost: x\r\n\r\n").substr(0, 24),
        "HTTP/1.1 400 Bad Request");
    waiting.link.reset();  // its match ends, and the relay has room again
    std::string status;
    for (int i = 0; i < 200 && (status = health(relay.server.port()).first) != "HTTP/1.1 200 OK";
         ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(status, "HTTP/1.1 200 OK");
    std::lock_guard<std::mutex> hold(logged);
    std::vector<std::string> filling;
    std::copy_if(log.begin(), log.end(), std::back_inserter(filling),
                 [](const std::string& line) { return line.find("matches of") != line.npos; });
    EXPECT_EQ(filling, (std::vector<std::string>{"full: 2 matches of 2; new ones are refused",
                                                 "room again: 1 matches of 2"}));
}

}  // namespace
}  // namespace korvanth::tests
