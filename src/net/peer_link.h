// A game's connection to its relay, as the game sees it: lines out, lines in, and whether it
// still holds. The desktop's runs over a WebSocket of its own thread; the page's is the
// browser's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth {

class peer_link {
  public:
    virtual ~peer_link() = default;
    // Sends one line; after the link has closed it goes nowhere.
    virtual void send(const std::string& line) = 0;
    // The lines that came since the last call, in order of arrival.
    virtual std::vector<std::string> take_lines() = 0;
    // Lines taken but not read: the next take_lines() gives them first (the other game's first
    // keys that came with the start of the match).
    virtual void put_back(std::vector<std::string> lines) = 0;
    // Why the link closed, once it has; empty while it holds.
    virtual std::string closed() const = 0;
};

// Where a game joins a match: ws://ADDRESS:PORT/CODE, or wss:// for a relay behind TLS (the
// page on an https site can reach no other).
struct match_address {
    std::string host;  // a name, an IPv4 address, or an IPv6 one without its brackets
    std::uint16_t port = 0;
    std::string code;     // letters and digits, 1 to 32 of them
    bool secure = false;  // wss://
};

// Reads a join address; none when it is not one.
std::optional<match_address> read_match_address(const std::string& url);
std::string match_url(const match_address& address);

// Where a relay listens: "PORT" (on loopback), "ADDRESS:PORT" or "[IPV6]:PORT"; none when it
// is not one. The port may be 0 (any free one).
std::optional<match_address> read_listen_address(const std::string& text);

// An IP address in its one spelling ("0::1" is "::1", "::ffff:127.0.0.1" is "127.0.0.1"): the
// same address spelt twice is one. "" when `text` is no address (a name, or brackets round it).
std::string address_text(std::string_view text);
// Whether a host is this machine's loopback, judged as an address: "localhost", 127.0.0.0/8
// however spelt (an IPv4 address in IPv6 too), or ::1.
bool loopback_host(std::string_view host);
// Whether a page's origin ("http://127.0.0.1:8080", as a browser sends it with a WebSocket)
// is served from this machine. A relay that listens on loopback takes no page from elsewhere:
// another site open in the same browser cannot open matches on it.
bool origin_on_this_machine(std::string_view origin);

// The letters of a match code, the page's too: no 0, o, 1, l, so that a code read out loud or
// copied by hand comes through.
inline constexpr std::string_view match_code_letters = "abcdefghijkmnpqrstuvwxyz23456789";

// A new match code, hard to guess: ten of those letters.
std::string new_match_code();

}  // namespace korvanth
