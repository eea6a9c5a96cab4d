// The relay's sockets: WebSocket connections on one thread, each paired into its match by
// the code in its address (ws://ADDRESS:PORT/CODE). Listens on loopback unless told otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/relay_match.h"

namespace korvanth {

struct relay_settings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;         // 0: a free one, which port() then tells
    std::size_t most_matches = 64;  // more are refused
    std::string recordings;         // the folder each match's recording goes to; empty: none kept
    // The folder holds at most this many recordings, and a new one begins only while it holds
    // fewer bytes than this: past either, matches are played unrecorded and the log says so.
    std::size_t most_recordings = 10000;
    std::uintmax_t most_recording_bytes = std::uintmax_t{1} << 30;
    referee_maker make_referee;  // empty: no referee
    // Behind a balancer: each connection begins with its PROXY header, which says whose it is.
    bool proxy_protocol = false;
    // One player's address (an IPv6 one by its /64) holds at most this many connections that
    // are not playing yet, each of its waiting codes among them.
    std::size_t most_per_address = 8;
    std::chrono::steady_clock::duration hello_limit = std::chrono::seconds(5);
    std::chrono::steady_clock::duration wait_limit = std::chrono::minutes(5);
    // The pages it takes, by their origin ("http://192.168.1.5:8080", as a browser sends it):
    // those its own page server serves. None told: this machine's pages when it listens on
    // loopback, any page elsewhere. Games send no origin and are always taken.
    std::vector<std::string> page_origins;
    // Test options: every match starts from this seed instead of a drawn one; every line to a
    // game is held back this long, give or take the jitter.
    std::optional<std::uint32_t> seed;
    std::chrono::milliseconds added_delay{0};
    std::chrono::milliseconds added_jitter{0};
    // Told a line about each match that ends, and about the relay at its limits.
    std::function<void(const std::string&)> log;
};

class relay_server {
  public:
    // Binds the address; throws std::runtime_error saying why it cannot.
    explicit relay_server(relay_settings settings);
    ~relay_server();
    relay_server(const relay_server&) = delete;
    relay_server& operator=(const relay_server&) = delete;

    std::uint16_t port() const;
    // Serves until stop().
    void run();
    // From any thread.
    void stop();
    // Matches being played or waiting for their second player.
    std::size_t matches() const;

    struct state;

  private:
    std::shared_ptr<state> state_;
};

// This machine's address on its network, for another machine to join a relay that listens on
// every address: the first IPv4 address of an interface that is up and not loopback. Empty
// when there is none.
std::string network_address();

}  // namespace korvanth
