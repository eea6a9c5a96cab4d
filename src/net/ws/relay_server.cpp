// The relay's sockets (Boost.Beast on one thread): the HTTP upgrade, the code in its path, and
// each connection's lines to and from its match. Every message is bounded by the reader's
// longest line before it is read whole.
#include "net/ws/relay_server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>

#include "net/peer_link.h"
#include "net/proxy_header.h"
#include "replay/recording_file.h"

namespace korvanth {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using steady = std::chrono::steady_clock;

namespace {

constexpr auto tick_period = std::chrono::milliseconds(250);
// Out of descriptors: the relay rests this long before it takes the next connection.
constexpr auto accept_rest = std::chrono::milliseconds(500);
// A line is read in pieces this large, and refused once it is longer than a line may be.
constexpr std::size_t read_piece = 4096;
// Lines waiting for a game that takes none: it is gone.
constexpr std::size_t most_unsent = 4096;

// CODE.krec, or for a rematch on the same code CODE-2.krec and on: a match never replaces the
// recording of the one before it. "" once there are too many to keep another.
std::string unused_recording_path(const std::string& folder, const std::string& code) {
    std::string path = folder + "/" + code + ".krec";
    for (int rematch = 2; std::filesystem::exists(path); ++rematch) {
        if (rematch > 999) {
            return "";
        }
        path = folder + "/" + code + "-" + std::to_string(rematch) + ".krec";
    }
    return path;
}

class connection;

// Whose a connection is, for the shares: an IPv4 address, or an IPv6 one's /64, which one
// household or one machine is given whole.
std::string share_of(const std::string& address) {
    beast::error_code unknown;
    const asio::ip::address read = asio::ip::make_address(address, unknown);
    if (unknown) {
        return address;
    }
    if (read.is_v6() && !read.to_v6().is_v4_mapped()) {
        asio::ip::address_v6::bytes_type bytes = read.to_v6().to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return asio::ip::address_v6(bytes).to_string() + "/64";
    }
    return address_text(address);
}

// A match and the two connections that play it.
struct match_slot {
    std::string code;
    bool unrecorded = false;  // the recordings folder held its most
    std::unique_ptr<relay_match> match;
    std::shared_ptr<connection> players[2];
};

}  // namespace

struct relay_server::state {
    relay_settings settings;
    // Connections not yet playing, by the share their player's address belongs to. Before
    // `io`: the connections its handlers hold give theirs back as they go.
    std::map<std::string, std::size_t> holding;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer ticker{io};
    std::map<std::string, std::shared_ptr<match_slot>> matches;
    asio::steady_timer resting{io};
    bool starved = false;        // out of descriptors, and said so
    bool loopback_only = false;  // listens on this machine's loopback alone
    std::mt19937 draw{std::random_device{}()};
    std::atomic<std::size_t> matches_now{0};  // for other threads

    bool full_said =
        false;  // the log has been told the relay is full, and not since that it has room

    void accept();
    void rest();
    void tick();
    // The recordings folder: what a relay that stopped without finishing left, and what it
    // holds.
    void finish_cut_recordings();
    void count_recordings();
    bool room_for_a_recording() const {
        return recordings_kept < settings.most_recordings &&
               recording_bytes < settings.most_recording_bytes;
    }
    std::size_t recordings_kept = 0;  // with those of matches under way
    std::uintmax_t recording_bytes = 0;
    void log(const std::string& line) const {
        if (settings.log) {
            settings.log(line);
        }
    }
    void drop_over();
    // Whether a page from `origin` may open matches here.
    bool takes_page(std::string_view origin) const {
        if (settings.page_origins.empty()) {
            return !loopback_only || origin_on_this_machine(origin);
        }
        return std::any_of(settings.page_origins.begin(), settings.page_origins.end(),
                           [origin](const std::string& ours) {
                               return beast::iequals(ours, {origin.data(), origin.size()});
                           });
    }
    // "3 matches of 64": what a balancer's health check reads.
    std::string load() const {
        return std::to_string(matches.size()) + " matches of " +
               std::to_string(settings.most_matches);
    }
    bool full() const { return matches.size() >= settings.most_matches; }
    std::chrono::milliseconds added_delay() {
        if (settings.added_jitter.count() == 0) {
            return settings.added_delay;
        }
        std::uniform_int_distribution<long> spread(-settings.added_jitter.count(),
                                                   settings.added_jitter.count());
        return std::max(std::chrono::milliseconds(0),
                        settings.added_delay + std::chrono::milliseconds(spread(draw)));
    }
};

namespace {

class connection : public std::enable_shared_from_this<connection>, public player_end {
  public:
    // The relay's state outlives every connection: its io_context holds them.
    connection(tcp::socket socket, relay_server::state* relay)
        : ws_(std::move(socket)), timer_(ws_.get_executor()), relay_(relay) {}

    ~connection() override { let_go(); }

    void start() {
        came_ = steady::now();
        // Everything before the hello has the hello's time.
        beast::get_lowest_layer(ws_).expires_after(relay_->settings.hello_limit);
        if (relay_->settings.proxy_protocol) {
            read_balancer_header();
            return;
        }
        beast::error_code unknown;
        const tcp::endpoint from = beast::get_lowest_layer(ws_).socket().remote_endpoint(unknown);
        admit(unknown ? "" : from.address().to_string());
    }

    void send(const std::string& line) override {
        if (closing_) {
            return;
        }
        if (out_.size() >= most_unsent) {
            closing_ = true;
            ws_.next_layer().close();
            return;
        }
        const steady::time_point due = std::max(last_due_, steady::now() + relay_->added_delay());
        last_due_ = due;
        out_.push_back({due, line});
        if (!writing_) {
            write_next();
        }
    }

    void close() override {
        let_go();
        slot_.reset();
        closing_ = true;
        if (!writing_) {
            close_now();
        }
    }

  private:
    // The balancer's header first, read in pieces; what follows it is the player's request.
    void read_balancer_header() {
        const auto space = buffer_.prepare(longest_proxy_header - buffer_.size());
        ws_.next_layer().async_read_some(
            space, [self = shared_from_this()](beast::error_code error, std::size_t got) {
                if (error) {
                    return;
                }
                self->buffer_.commit(got);
                const std::string_view came(static_cast<const char*>(self->buffer_.data().data()),
                                            self->buffer_.size());
                const proxy_header header = read_proxy_header(came);
                switch (header.what) {
                    case proxy_header::outcome::more:
                        if (self->buffer_.size() < longest_proxy_header) {
                            self->read_balancer_header();
                            return;
                        }
                        [[fallthrough]];
                    case proxy_header::outcome::refused:
                        self->log("a connection without its PROXY header: " + header.problem);
                        self->ws_.next_layer().close();
                        return;
                    case proxy_header::outcome::read:
                        break;
                }
                self->buffer_.consume(header.length);
                std::string from = header.address;
                if (from.empty()) {
                    beast::error_code unknown;
                    const tcp::endpoint end =
                        beast::get_lowest_layer(self->ws_).socket().remote_endpoint(unknown);
                    from = unknown ? "" : end.address().to_string();
                }
                self->admit(from);
            });
    }

    // The player's address is known: its share is counted, and a flood from one address is
    // let go at once without a word.
    void admit(const std::string& address) {
        share_ = share_of(address);
        std::size_t& held = relay_->holding[share_];
        if (held >= 2 * relay_->settings.most_per_address) {
            ws_.next_layer().close();
            return;
        }
        ++held;
        holds_ = true;
        request_.body_limit(0);
        request_.header_limit(8192);
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             self->upgrade(error);
                         });
    }

    // The connection plays, or goes: its place in its address's share is free.
    void let_go() {
        if (!holds_) {
            return;
        }
        holds_ = false;
        const auto found = relay_->holding.find(share_);
        if (found != relay_->holding.end() && --found->second == 0) {
            relay_->holding.erase(found);
        }
    }

    void log(const std::string& line) {
        if (relay_->settings.log) {
            relay_->settings.log(line);
        }
    }

    // Answers a request that is no game's join in plain words, and closes.
    void turn_away(http::status status, const std::string& why) {
        http::response<http::string_body> refusal{status, 11};
        refusal.set(http::field::content_type, "text/plain");
        refusal.set(http::field::cache_control, "no-store");
        refusal.keep_alive(false);
        refusal.body() = "KORVANTH relay: " + why + "\n";
        refusal.prepare_payload();
        auto kept = std::make_shared<http::response<http::string_body>>(std::move(refusal));
        http::async_write(ws_.next_layer(), *kept,
                          [self = shared_from_this(), kept](beast::error_code, std::size_t) {
                              self->ws_.next_layer().close();
                          });
    }

    void upgrade(beast::error_code error) {
        if (error) {
            return;
        }
        const std::optional<match_address> address =
            read_match_address("ws://x:1" + std::string(request_.get().target()));
        // A balancer's health check: how many matches it holds, and whether it takes more.
        if (!websocket::is_upgrade(request_.get()) && request_.get().target() == "/health" &&
            request_.get().method() == http::verb::get) {
            turn_away(relay_->full() ? http::status::service_unavailable : http::status::ok,
                      (relay_->full() ? "full, " : "") + relay_->load());
            return;
        }
        if (!websocket::is_upgrade(request_.get()) || !address) {
            turn_away(http::status::bad_request, "join ws://ADDRESS:PORT/CODE");
            return;
        }
        // Only its own site's pages may open matches here (another site open in the same
        // browser may not); games send no origin.
        const auto field = request_.get()[http::field::origin];
        const std::string_view origin(field.data(), field.size());
        if (!origin.empty() && !relay_->takes_page(origin)) {
            turn_away(http::status::forbidden,
                      relay_->settings.page_origins.empty()
                          ? "this relay takes pages served from its own machine"
                          : "this relay takes the pages of its own site only");
            return;
        }
        code_ = address->code;
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // A line longer than a line may be is refused in words before this bound is met.
        ws_.read_message_max(longest_peer_line + 2 * read_piece);
        ws_.text(true);
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.async_accept(request_.get(), [self = shared_from_this()](beast::error_code failed) {
            if (!failed) {
                beast::get_lowest_layer(self->ws_).expires_never();
                self->enter();
            }
        });
    }

    void enter() {
        const auto held = relay_->holding.find(share_);
        if (held != relay_->holding.end() && held->second > relay_->settings.most_per_address) {
            refuse("busy");
            return;
        }
        auto found = relay_->matches.find(code_);
        if (found == relay_->matches.end()) {
            if (relay_->full()) {
                refuse("full");
                return;
            }
            auto slot = std::make_shared<match_slot>();
            slot->code = code_;
            relay_match_settings settings{.make_referee = relay_->settings.make_referee,
                                          .hello_limit = relay_->settings.hello_limit,
                                          .wait_limit = relay_->settings.wait_limit};
            if (!relay_->settings.recordings.empty() && relay_->room_for_a_recording()) {
                settings.recording_path = unused_recording_path(relay_->settings.recordings, code_);
                ++relay_->recordings_kept;  // its place is held while it is played
            } else if (!relay_->settings.recordings.empty()) {
                slot->unrecorded = true;
            }
            slot->match = std::make_unique<relay_match>(
                relay_->settings.seed.value_or(static_cast<std::uint32_t>(relay_->draw())),
                std::move(settings));
            found = relay_->matches.emplace(code_, std::move(slot)).first;
            relay_->matches_now = relay_->matches.size();
            if (relay_->full() && !relay_->full_said && relay_->settings.log) {
                relay_->full_said = true;
                relay_->settings.log("full: " + relay_->load() + "; new ones are refused");
            }
        }
        slot_ = found->second;
        if (slot_->match->full() || slot_->match->over()) {
            slot_.reset();
            refuse("taken");
            return;
        }
        index_ = slot_->players[0] ? 1 : 0;
        slot_->players[index_] = shared_from_this();
        slot_->match->join(*this, came_);
        read_next();
    }

    // Turns the game away with a bye's reason, in the words the game gives it.
    void refuse(const std::string& reason) {
        send(peer_line(bye_message{reason}));
        close();
    }

    void read_next() {
        ws_.async_read_some(in_, read_piece,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                                self->got(error);
                            });
    }

    void got(beast::error_code error) {
        std::shared_ptr<match_slot> slot = slot_;
        if (error) {
            if (slot) {
                slot->match->leave(index_, steady::now());
                forget(*slot);
            }
            return;
        }
        // A line is text and bounded: anything else is refused in words, as a line would be.
        std::string refused;
        if (!ws_.got_text()) {
            refused = "a binary message where a line goes";
        } else if (in_.size() > longest_peer_line) {
            refused = "a line longer than " + std::to_string(longest_peer_line) + " bytes";
        } else if (!ws_.is_message_done()) {
            read_next();
            return;
        }
        const std::string line = beast::buffers_to_string(in_.data());
        in_.consume(in_.size());
        if (slot) {
            if (refused.empty()) {
                slot->match->receive(index_, line, steady::now());
            } else {
                slot->match->refuse(index_, refused);
            }
            if (slot->match->started()) {
                let_go();
            }
            if (slot->match->over()) {
                forget(*slot);
            }
        }
        if (refused.empty()) {
            read_next();
        }
    }

    // The match is over: it leaves the relay once neither player needs it.
    void forget(match_slot& slot) {
        slot_.reset();
        slot.players[index_].reset();
        relay_->drop_over();
    }

    void write_next() {
        if (out_.empty()) {
            writing_ = false;
            if (closing_) {
                close_now();
            }
            return;
        }
        writing_ = true;
        if (out_.front().first > steady::now()) {
            timer_.expires_at(out_.front().first);
            timer_.async_wait(
                [self = shared_from_this()](beast::error_code) { self->write_next_now(); });
            return;
        }
        write_next_now();
    }

    void write_next_now() {
        ws_.async_write(asio::buffer(out_.front().second),
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                            if (error) {
                                self->out_.clear();
                                self->writing_ = false;
                                return;
                            }
                            self->out_.pop_front();
                            self->write_next();
                        });
    }

    void close_now() {
        if (closed_) {
            return;
        }
        closed_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) {});
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    relay_server::state* relay_;
    steady::time_point came_;
    std::string share_;  // whose connection it is, for the shares
    bool holds_ = false;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> request_;
    beast::flat_buffer in_;
    std::string code_;
    std::shared_ptr<match_slot> slot_;
    int index_ = 0;
    std::deque<std::pair<steady::time_point, std::string>> out_;
    steady::time_point last_due_{};
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace

void relay_server::state::accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (!acceptor.is_open()) {
            return;
        }
        if (!error) {
            starved = false;
            std::make_shared<connection>(std::move(socket), this)->start();
        } else if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
                   error == asio::error::no_memory ||
                   error == beast::error_code(ENFILE, beast::system_category())) {
            // Taking again at once would fail again at once: rest until connections go.
            if (!starved && settings.log) {
                settings.log("out of descriptors (" + error.message() +
                             "): new connections wait until some close");
            }
            starved = true;
            rest();
            return;
        }
        accept();
    });
}

// A partial recording left by a relay that died (CODE.krec.PID.part) becomes CODE.krec: it
// replays to its last frame. One of no frames goes; one a live relay writes stays.
void relay_server::state::finish_cut_recordings() {
    static const std::regex partial(
        R"(([A-Za-z0-9]{1,32})(-[0-9]+)?\.krec\.([0-9]{1,9})(-[0-9]+)?\.part)");
    std::error_code unreadable;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(settings.recordings, unreadable)) {
        std::smatch named;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, named, partial)) {
            const std::string pid = named[3];
            std::ifstream command("/proc/" + pid + "/comm");
            std::string running;
            if (std::getline(command, running) && running.rfind("korvanth", 0) == 0) {
                continue;  // its relay still writes it
            }
            found.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& path : found) {
        const std::string name = path.filename().string();
        std::smatch named;
        std::regex_match(name, named, partial);
        try {
            const recording cut = load_recording(path.string());
            std::error_code failed;
            if (cut.frames.empty()) {
                std::filesystem::remove(path, failed);
                log(name + ": a match cut short before its first key; removed");
                continue;
            }
            const std::string kept = unused_recording_path(settings.recordings, named[1]);
            if (kept.empty()) {
                log(name + ": a match cut short when its relay stopped; left as it is");
                continue;
            }
            std::filesystem::rename(path, kept, failed);
            log(name + ": a match cut short when its relay stopped" +
                (failed ? "; left as it is: " + failed.message()
                        : "; kept as " + std::filesystem::path(kept).filename().string() +
                              ", which replays to frame " + std::to_string(cut.end)));
        } catch (const std::exception& failure) {
            log(name + ": a match cut short that cannot be read; left as it is: " + failure.what());
        }
    }
}

void relay_server::state::count_recordings() {
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(settings.recordings, unreadable)) {
        std::error_code failed;
        if (entry.path().extension() == ".krec" && entry.is_regular_file(failed)) {
            ++recordings_kept;
            recording_bytes += entry.file_size(failed);
        }
    }
    if (!room_for_a_recording()) {
        log("the recordings folder " + settings.recordings + " holds its most already (" +
            std::to_string(recordings_kept) + " recordings, " + std::to_string(recording_bytes) +
            " bytes): matches are played unrecorded");
    }
}

void relay_server::state::rest() {
    resting.expires_after(accept_rest);
    resting.async_wait([this](beast::error_code error) {
        if (!error && acceptor.is_open()) {
            accept();
        }
    });
}

void relay_server::state::tick() {
    ticker.expires_after(tick_period);
    ticker.async_wait([this](beast::error_code error) {
        if (error) {
            return;
        }
        const steady::time_point now = steady::now();
        for (auto& [code, slot] : matches) {
            slot->match->tick(now);
        }
        drop_over();
        tick();
    });
}

void relay_server::state::drop_over() {
    for (auto at = matches.begin(); at != matches.end();) {
        match_slot& slot = *at->second;
        if (slot.match->over()) {
            if (settings.log) {
                const std::array<double, 2> rate = slot.match->bytes_a_second();
                settings.log(
                    "match " + slot.code + ": " + std::to_string(slot.match->frames_played()) +
                    " frames, input delay " + std::to_string(slot.match->delay()) +
                    "; bytes a second from player 1 " + std::to_string(static_cast<long>(rate[0])) +
                    ", from player 2 " + std::to_string(static_cast<long>(rate[1])) + "; " +
                    slot.match->ended_because() +
                    (slot.match->recording_problem().empty()
                         ? ""
                         : "; its recording was not kept whole: " +
                               slot.match->recording_problem()) +
                    (slot.unrecorded
                         ? "; not recorded: the recordings folder holds its most (" +
                               std::to_string(settings.most_recordings) + " recordings, " +
                               std::to_string(settings.most_recording_bytes) + " bytes)"
                         : ""));
            }
            const std::string& recorded = slot.match->recording_path();
            if (!recorded.empty()) {
                std::error_code missing;
                const std::uintmax_t bytes = std::filesystem::file_size(recorded, missing);
                if (missing) {
                    --recordings_kept;  // no frames, nothing kept
                } else {
                    recording_bytes += bytes;
                }
            }
            // Its connections let go of it as they close.
            slot.players[0].reset();
            slot.players[1].reset();
            at = matches.erase(at);
        } else {
            ++at;
        }
    }
    matches_now = matches.size();
    if (full_said && !full()) {
        full_said = false;
        if (settings.log) {
            settings.log("room again: " + load());
        }
    }
}

relay_server::relay_server(relay_settings settings) : state_(std::make_shared<state>()) {
    state_->settings = std::move(settings);
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(state_->settings.address),
                                     state_->settings.port);
        state_->acceptor.open(endpoint.protocol());
        state_->acceptor.set_option(asio::socket_base::reuse_address(true));
        state_->acceptor.bind(endpoint);
        state_->acceptor.listen();
        state_->loopback_only =
            endpoint.address().is_loopback() || loopback_host(endpoint.address().to_string());
        if (!state_->settings.recordings.empty()) {
            state_->finish_cut_recordings();
            state_->count_recordings();
        }
    } catch (const std::exception& failure) {
        throw std::runtime_error("cannot listen on " + state_->settings.address + ":" +
                                 std::to_string(state_->settings.port) + ": " + failure.what());
    }
}

relay_server::~relay_server() {
    // The matches let go of their connections; the io_context, going with the state, lets go
    // of the handlers that hold the rest.
    for (auto& [code, slot] : state_->matches) {
        slot->players[0].reset();
        slot->players[1].reset();
    }
    state_->matches.clear();
}

std::uint16_t relay_server::port() const {
    return state_->acceptor.local_endpoint().port();
}

void relay_server::run() {
    state_->accept();
    state_->tick();
    state_->io.run();
}

void relay_server::stop() {
    asio::post(state_->io, [s = state_.get()] {
        beast::error_code ignored;
        s->acceptor.close(ignored);
        s->ticker.cancel();
        s->resting.cancel();
        s->io.stop();
    });
}

std::size_t relay_server::matches() const {
    return state_->matches_now;
}

std::string network_address() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return "";
    }
    std::string found;
    for (const ifaddrs* at = interfaces; at && found.empty(); at = at->ifa_next) {
        if (at->ifa_addr && at->ifa_addr->sa_family == AF_INET && (at->ifa_flags & IFF_UP) &&
            !(at->ifa_flags & IFF_LOOPBACK)) {
            char text[INET_ADDRSTRLEN];
            const auto* four = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
            if (::inet_ntop(AF_INET, &four->sin_addr, text, sizeof text)) {
                found = text;
            }
        }
    }
    ::freeifaddrs(interfaces);
    return found;
}

}  // namespace korvanth
