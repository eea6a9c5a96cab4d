// A WebSocket to the relay (Boost.Beast), run on its own thread: lines the game sends are
// posted to it, lines that come are kept under a lock until the game takes them. Every step to
// the open socket (the name, the connection, the upgrade) has its deadline and can be stopped:
// a relay that never answers ends in words, never in a thread that cannot be joined.
#include "net/ws/ws_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

#include "net/peer_link.h"
#include "net/peer_messages.h"

namespace korvanth {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Each step: the name's lookup, the connection, the upgrade.
constexpr auto step_timeout = std::chrono::seconds(5);
// How often the link's own thread looks for the answer of the lookup thread. At 20 ms a found name
// costs at most about that much delay, and the link's thread stays free to be stopped in between.
constexpr auto lookup_poll = std::chrono::milliseconds(20);

// A name looked up on a thread of its own, which nothing waits for: the lookup of the C
// library cannot be stopped, only left behind.
struct lookup {
    // Guards the three fields below, which the lookup thread fills in one go and the link's thread
    // polls.
    std::mutex lock;
    bool done = false;
    std::vector<tcp::endpoint> found;
    std::string problem;
};
// Lines waiting to go out: a relay that takes nothing for this long is gone.
constexpr std::size_t most_unsent = 4096;

// Two threads share this object. The game's thread calls the public methods; everything that
// touches the socket, the timer or the outgoing queue runs as a handler on thread_, so those need
// no lock. What crosses back to the game (in_, closed_, stopped_) is kept under lock_. The steps
// chain by handlers: look_up, connect, upgrade, then read_next and write_next, each starting
// itself again. A step that fails starts no next one and leaves its reason in closed_.
class ws_link : public peer_link {
  public:
    explicit ws_link(match_address address) : address_(std::move(address)) {
        // Started in the body, not in the initializer list: by now every member exists, also lock_
        // and the others declared after thread_, which run() uses.
        thread_ = std::thread([this] { run(); });
    }

    ~ws_link() override {
        // Posted behind the lines already sent, so a last line such as a goodbye is in out_ before
        // close() looks at it.
        asio::post(io_, [this] { close(); });
        {
            std::unique_lock<std::mutex> held(lock_);
            // The polite close gets one second. If run() has already returned, stopped_ is true
            // and there is no wait at all.
            finished_.wait_for(held, std::chrono::seconds(1), [this] { return stopped_; });
        }
        // Ends whatever the second did not finish: a lookup poll, a connection attempt, a write
        // that is stuck or a close without an answer. Without it the join below could hang.
        io_.stop();
        thread_.join();
    }

    ws_link(const ws_link&) = delete;
    ws_link& operator=(const ws_link&) = delete;

    void send(const std::string& line) override {
        asio::post(io_, [this, line] {
            // The line being written stays in out_ until it is done, so it counts too: with 4096
            // there, the next one is dropped and the link is marked as failed.
            if (out_.size() >= most_unsent) {
                fail("the relay takes nothing");
                return;
            }
            out_.push_back(line);
            // Before the upgrade the line only waits, and upgrade() starts the writing. While a
            // write is in flight, its handler picks up the next line.
            if (open_ && !writing_) {
                write_next();
            }
        });
    }

    std::vector<std::string> take_lines() override {
        std::lock_guard<std::mutex> held(lock_);
        std::vector<std::string> lines;
        lines.swap(in_);
        return lines;
    }

    void put_back(std::vector<std::string> lines) override {
        std::lock_guard<std::mutex> held(lock_);
        // The returned lines are older than what has come since, so they go in front: A and B put
        // back while C waits gives A, B, C.
        lines.insert(lines.end(), std::make_move_iterator(in_.begin()),
                     std::make_move_iterator(in_.end()));
        in_ = std::move(lines);
    }

    std::string closed() const override {
        std::lock_guard<std::mutex> held(lock_);
        return closed_;
    }

  private:
    // io_.run() returns when close() or the destructor stops it, or when no handler is left, as
    // after a failed connection. Only then is the waiting destructor told.
    void run() {
        look_up();
        io_.run();
        std::lock_guard<std::mutex> held(lock_);
        stopped_ = true;
        finished_.notify_all();
    }

    void cannot_reach(const std::string& why) {
        fail("cannot reach the relay at " + match_url(address_) + ": " + why);
    }

    static std::string said(beast::error_code error) {
        return error == beast::error::timeout
                   ? "no answer in " + std::to_string(step_timeout.count()) + " seconds"
                   : error.message();
    }

    void look_up() {
        const std::string literal = address_text(address_.host);
        // An address given in numbers needs no lookup and goes straight to the connection.
        if (!literal.empty()) {
            connect({tcp::endpoint(asio::ip::make_address(literal), address_.port)});
            return;
        }
        auto pending = std::make_shared<lookup>();
        // The thread is given copies and the shared result, never this: it may still sit in the
        // resolver after the link is destroyed.
        std::thread([pending, host = address_.host, port = std::to_string(address_.port)] {
            std::vector<tcp::endpoint> found;
            std::string problem;
            try {
                asio::io_context own;
                for (const auto& entry : tcp::resolver(own).resolve(host, port)) {
                    found.push_back(entry.endpoint());
                }
            } catch (const std::exception& failure) {
                problem = failure.what();
            }
            // Taken only once the lookup is over, so the poll never waits on this lock for the
            // resolver.
            std::lock_guard<std::mutex> held(pending->lock);
            pending->found = std::move(found);
            pending->problem = std::move(problem);
            pending->done = true;
        }).detach();
        await_lookup(pending, std::chrono::steady_clock::now() + step_timeout);
    }

    void await_lookup(std::shared_ptr<lookup> pending,
                      std::chrono::steady_clock::time_point until) {
        timer_.expires_after(lookup_poll);
        timer_.async_wait([this, pending, until](beast::error_code error) {
            if (error) {
                return;
            }
            std::lock_guard<std::mutex> held(pending->lock);
            // The result is looked at before the deadline, so a name found just as time runs out
            // is still used.
            if (pending->done && pending->found.empty()) {
                cannot_reach(pending->problem.empty() ? "no address for its name"
                                                      : pending->problem);
            } else if (pending->done) {
                connect(pending->found);
            } else if (std::chrono::steady_clock::now() >= until) {
                cannot_reach("its name was not found in " + std::to_string(step_timeout.count()) +
                             " seconds");
            } else {
                // This only arms the timer again and returns; the lock on pending is let go before
                // the next poll.
                await_lookup(pending, until);
            }
        });
    }

    void connect(const std::vector<tcp::endpoint>& where) {
        beast::get_lowest_layer(ws_).expires_after(step_timeout);
        beast::get_lowest_layer(ws_).async_connect(
            where, [this](beast::error_code error, const tcp::endpoint&) {
                if (error) {
                    cannot_reach(said(error));
                    return;
                }
                upgrade();
            });
    }

    void upgrade() {
        beast::error_code ignored;
        // A failure is ignored because the connection works without this option; small lines may
        // then just be held back and go out later.
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        // The limit is for the handshakes alone. There is no idle limit and no ping from this
        // layer, so a quiet but living connection is not cut here.
        ws_.set_option(
            websocket::stream_base::timeout{step_timeout, websocket::stream_base::none(), false});
        ws_.read_message_max(longest_peer_line);
        ws_.text(true);
        beast::get_lowest_layer(ws_).expires_after(step_timeout);
        ws_.async_handshake(address_.host, "/" + address_.code, [this](beast::error_code error) {
            if (error) {
                cannot_reach("the connection was not upgraded (" + said(error) + ")");
                return;
            }
            // The deadline belongs to the stream, not to one call: left in place, it would end the
            // first read that waits longer than five seconds.
            beast::get_lowest_layer(ws_).expires_never();
            open_ = true;
            read_next();
            if (!out_.empty()) {
                write_next();
            }
        });
    }

    void read_next() {
        ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
            if (error) {
                fail(error == websocket::error::closed
                         ? "the relay closed the connection"
                         : "the relay is gone (" + error.message() + ")");
                return;
            }
            {
                std::lock_guard<std::mutex> held(lock_);
                in_.push_back(beast::buffers_to_string(buffer_.data()));
            }
            // A read appends to the buffer, so the finished message has to go or the next line
            // would begin with it.
            buffer_.consume(buffer_.size());
            read_next();
        });
    }

    void write_next() {
        writing_ = true;
        // The buffer points into out_.front() without copying it. The line must therefore stay
        // there until the handler runs; lines pushed to the back of a deque do not move it.
        ws_.async_write(asio::buffer(out_.front()), [this](beast::error_code error, std::size_t) {
            if (error) {
                // writing_ stays true here, so no later send() starts another write on the broken
                // socket.
                fail("the relay is gone (" + error.message() + ")");
                return;
            }
            out_.pop_front();
            writing_ = false;
            if (!out_.empty()) {
                write_next();
            }
        });
    }

    // Every write waits behind the one before; the close goes after what was sent.
    void close() {
        // There is no open WebSocket to say goodbye on, so stopping the handlers is enough; this
        // also cuts short a lookup or connection still under way.
        if (!open_) {
            io_.stop();
            return;
        }
        // Keeps send() from starting a new write once the close is under way.
        open_ = false;
        const auto after_writes = [this] {
            ws_.async_close(websocket::close_code::normal,
                            [this](beast::error_code) { io_.stop(); });
        };
        if (!writing_) {
            after_writes();
            return;
        }
        // Let the lines in flight go first.
        drain_then_ = after_writes;
        asio::post(io_, [this] { drain(); });
    }

    void drain() {
        // The write handler starts the next line before it returns, so writing_ is seen false here
        // only when out_ is empty or nothing was started. Posting again lets that handler run in
        // between.
        if (writing_) {
            asio::post(io_, [this] { drain(); });
            return;
        }
        if (drain_then_) {
            auto then = std::move(drain_then_);
            drain_then_ = nullptr;
            then();
        }
    }

    void fail(const std::string& why) {
        open_ = false;
        std::lock_guard<std::mutex> held(lock_);
        // The first reason is kept, since later errors are often only its consequences.
        if (closed_.empty()) {
            closed_ = why;
        }
    }

    match_address address_;
    // Declared before the stream and the timer, which are built on it and must be destroyed first.
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_{io_};
    asio::steady_timer timer_{io_};
    beast::flat_buffer buffer_;
    std::deque<std::string> out_;  // the io thread's only
    bool open_ = false;
    bool writing_ = false;
    std::function<void()> drain_then_;
    std::thread thread_;

    mutable std::mutex lock_;
    std::condition_variable finished_;
    std::vector<std::string> in_;
    // Empty while nothing has gone wrong; once set, it stays.
    std::string closed_;
    bool stopped_ = false;
};

}  // namespace

std::unique_ptr<peer_link> connect_to_relay(const match_address& address) {
    return std::make_unique<ws_link>(address);
}

}  // namespace korvanth
