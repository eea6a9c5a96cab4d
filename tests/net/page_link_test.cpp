// The page's side of a match over the network: the join addresses it takes, its link fed by
// the browser's socket, and a match that never blocks (the page looks again at its next
// animation frame), with the relay's lines handed in by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/fed_link.h"
#include "net/peer_link.h"
#include "platform/null_media.h"
#include "session/net_play.h"

namespace korvanth::tests {
namespace {

TEST(JoinAddress, TakesTheRelaysFormOnly) {
    struct {
        const char* url;
        bool taken;
        const char* host;
        int port;
        bool secure;
    } cases[] = {
        {"ws://127.0.0.1:8270/abc23", true, "127.0.0.1", 8270, false},
        {"wss://relay.example.org:443/Match9", true, "relay.example.org", 443, true},
        {"ws://[::1]:9/x", true, "::1", 9, false},
        {"http://127.0.0.1:8270/abc", false},
        {"wss:/127.0.0.1:8270/abc", false},
        {"ws://127.0.0.1/abc", false},  // no port
        {"ws://127.0.0.1:0/abc", false},
        {"ws://127.0.0.1:65536/abc", false},
        {"ws://127.0.0.1:8270/", false},  // no code
        {"ws://127.0.0.1:8270/abc/def", false},
        {"ws://127.0.0.1:8270/abc?x=1", false},
        {"ws://127.0.0.1:8270/abc#top", false},
        {"ws://user@127.0.0.1:8270/abc", false},
        {"ws://a b:8270/abc", false},
        {"ws://127.0.0.1:8270/abcdefghijabcdefghijabcdefghijabc", false},  // 33 letters
        {"ws://::1:8270/abc", false},                                      // IPv6 without brackets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<match_address> read = read_match_address(c.url);
        ASSERT_EQ(read.has_value(), c.taken);
        if (read) {
            EXPECT_EQ(read->host, c.host);
            EXPECT_EQ(read->port, c.port);
            EXPECT_EQ(read->secure, c.secure);
            EXPECT_EQ(match_url(*read), c.url);
        }
    }
}

// What a relay on loopback takes a page from: its own machine only.
TEST(PageOrigin, OnlyThisMachinesPagesCountAsItsOwn) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1", true},
        {"https://localhost:8443", true},
        {"http://[::1]:8080", true},
        {"http://127.10.0.3:80", true},
        {"http://evil.example", false},
        {"https://127.0.0.1.evil.example", false},
        {"http://localhost.evil.example:8080", false},
        {"http://127.0.0.1:8080@evil.example", false},
        {"http://127.0.0:8080", false},
        {"http://[::1", false},
        {"http://127.0.0.1:", false},
        {"http://127.0.0.1:80a", false},
        {"null", false},  // a page opened from a file
        {"file://", false},
        {"ws://127.0.0.1:8080", false},
        {"", false},
    };
    for (const auto& [origin, own] : cases) {
        SCOPED_TRACE(origin);
        EXPECT_EQ(origin_on_this_machine(origin), own);
    }
}

// Loopback is an address, not a spelling: every way to write one is one, and a name that only
// looks like one is none. This is what decides whether a relay takes pages from elsewhere.
TEST(PageOrigin, LoopbackIsJudgedAsAnAddressHoweverSpelt) {
    const std::pair<const char*, bool> hosts[] = {
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"::1", true},
        {"0::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"::ffff:127.0.0.1", true},  // IPv4 in IPv6
        {"::FFFF:127.9.9.9", true},
        {"localhost", true},
        {"0.0.0.0", false},
        {"::", false},
        {"::ffff:10.0.0.1", false},
        {"::2", false},
        {"128.0.0.1", false},
        {"127.0.0", false},
        {"127.0.0.1.example", false},
        {"[::1]", false},  // brackets belong to an address in a URL, not to the address
        {"", false},
    };
    for (const auto& [host, loopback] : hosts) {
        SCOPED_TRACE(host);
        EXPECT_EQ(loopback_host(host), loopback);
    }
    EXPECT_EQ(address_text("0:0::FFFF:7f00:1"), "127.0.0.1");
    EXPECT_EQ(address_text("2001:DB8::0:1"), "2001:db8::1");
    EXPECT_EQ(address_text("example.org"), "");
    // A page from a loopback address spelt another way is this machine's; one from the
    // address "any" is not.
    EXPECT_TRUE(origin_on_this_machine("http://[::ffff:127.0.0.1]:8080"));
    EXPECT_TRUE(origin_on_this_machine("http://[0::1]"));
    EXPECT_FALSE(origin_on_this_machine("http://[::]:8080"));
}

TEST(FedLink, HandsOverLinesInOrderBoundedAndKeepsThoseBeforeTheClose) {
    std::vector<std::string> sent;
    fed_link link([&sent](const std::string& line) { sent.push_back(line); });
    link.send("hello 1 1");
    link.arrived("wait");
    link.arrived("ping 3");
    EXPECT_EQ(link.take_lines(), (std::vector<std::string>{"wait", "ping 3"}));
    EXPECT_TRUE(link.take_lines().empty());

    // A line longer than a game's reader takes closes the link, with the reason; what came
    // before it is still handed over, and nothing goes out or comes in after.
    link.arrived("start 1 7 27");
    link.arrived(std::string(longest_peer_line + 1, 'k'));
    link.arrived("keys 2 27");
    link.send("pong 3");
    EXPECT_EQ(link.closed(), "the relay sent a line longer than 8192 bytes");
    EXPECT_EQ(link.take_lines(), (std::vector<std::string>{"start 1 7 27"}));
    EXPECT_EQ(sent, (std::vector<std::string>{"hello 1 1"}));

    // The first reason stays; a flood of lines is cut off.
    fed_link flooded([](const std::string&) {});
    for (int i = 0; i < 5000; ++i) {
        flooded.arrived("wait");
    }
    flooded.lost("the relay is gone");
    EXPECT_EQ(flooded.closed(), "the relay sends more lines than a game takes");
    EXPECT_EQ(flooded.take_lines().size(), 4096u);
}

// A page's game as player 1, its lines going to `sent`, the relay's handed in by the test.
struct page_game {
    std::vector<std::string> sent;
    fed_link link{[this](const std::string& line) { sent.push_back(line); }};
    null_media real;
    std::vector<std::string> said;
};

TEST(PageMatch, JoinsWithoutWaitingAndRunsAFrameOnlyWhenBothSidesKeysAreThere) {
    page_game page;
    const auto say = [&page](const std::string& what) { page.said.push_back(what); };
    match_joiner joiner(page.link);
    ASSERT_EQ(page.sent.size(), 1u);
    EXPECT_EQ(page.sent[0].rfind("hello 2 ", 0), 0u);
    EXPECT_FALSE(joiner.poll(say));  // nothing yet: the page goes on drawing
    page.link.arrived("wait");
    page.link.arrived("ping 5");
    EXPECT_FALSE(joiner.poll(say));
    EXPECT_EQ(page.sent.back(), "pong 5");
    EXPECT_EQ(page.said, (std::vector<std::string>{"waiting for the other player to join"}));
    page.link.arrived("start 1 99 2");
    const std::optional<start_message> start = joiner.poll(say);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->seed, 99u);

    network_keys keys(page.real, page.link, *start, false, say);
    // Within the input delay no key acts: those frames run at once.
    EXPECT_EQ(keys.next_frame(), input_source::readiness::ready);
    EXPECT_EQ(keys.next_frame(), input_source::readiness::ready);
    // Frame 2 waits for player 2's keys, and says nothing before half a second.
    EXPECT_EQ(keys.next_frame(), input_source::readiness::not_yet);
    EXPECT_EQ(keys.next_frame(), input_source::readiness::not_yet);
    EXPECT_FALSE(keys.waiting_shown());
    page.link.arrived("keys 2 2 z /");
    EXPECT_EQ(keys.next_frame(), input_source::readiness::ready);
    const std::vector<input_event> events = keys.layer().take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, key::z);
    EXPECT_EQ(keys.next_frame(), input_source::readiness::ready);
    EXPECT_EQ(keys.next_frame(), input_source::readiness::not_yet);

    // The relay saying the other game is gone ends the match with its words.
    page.link.arrived("bye gone");
    EXPECT_EQ(keys.next_frame(), input_source::readiness::failed);
    EXPECT_EQ(keys.end_note(), "the other player's game is gone");
}

TEST(PageMatch, TheOtherGamesKeysThatCameWithTheStartReachTheMatch) {
    // A page looks at its link once an animation frame (once a second in a hidden tab): the
    // other game's first keys may come in the same look as the start.
    page_game page;
    match_joiner joiner(page.link);
    page.link.arrived("start 1 99 2");
    page.link.arrived("keys 2 2 z /");
    const std::optional<start_message> start = joiner.poll([](const std::string&) {});
    ASSERT_TRUE(start);
    network_keys keys(page.real, page.link, *start, false, [](const std::string&) {});
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(keys.next_frame(), input_source::readiness::ready) << "frame " << frame;
    }
    EXPECT_EQ(keys.next_frame(), input_source::readiness::not_yet);
}

TEST(PageMatch, ALineThatBreaksTheRulesEndsTheMatchWithItsReason) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"keys 1 1 z", "keys of the other side"},
        {"keys 2 5 z", "keys for frame 5 where frame 1 was due"},
        {"fire at will", "an unknown line \"fire at will\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        page_game page;
        network_keys keys(page.real, page.link, start_message{player_side::one, 1, 1}, false,
                          [](const std::string&) {});
        page.link.arrived(c.line);
        EXPECT_EQ(keys.next_frame(), input_source::readiness::failed);
        EXPECT_EQ(keys.end_note(),
                  std::string("the other game sent a line this game refuses: ") + c.why);
        // The other side is told that its line was refused, in its own game's words.
        EXPECT_EQ(page.sent.back(), "bye rejected");
    }
}

TEST(PageMatch, ALinkThatClosesEndsTheJoinAndTheMatch) {
    page_game joining;
    match_joiner joiner(joining.link);
    joining.link.lost("cannot reach the relay at ws://127.0.0.1:9/x");
    EXPECT_THROW(
        {
            try {
                joiner.poll([](const std::string&) {});
            } catch (const net_failure& failure) {
                EXPECT_STREQ(failure.what(), "cannot reach the relay at ws://127.0.0.1:9/x");
                throw;
            }
        },
        net_failure);

    page_game playing;
    network_keys keys(playing.real, playing.link, start_message{player_side::two, 1, 1}, false,
                      [](const std::string&) {});
    EXPECT_EQ(keys.next_frame(), input_source::readiness::ready);
    playing.link.lost("the relay is gone");
    EXPECT_EQ(keys.next_frame(), input_source::readiness::failed);
    EXPECT_EQ(keys.end_note(), "the relay is gone");
}

}  // namespace
}  // namespace korvanth::tests
