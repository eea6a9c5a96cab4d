// The page's link: bounded on the way in, silent once closed.
#include "net/fed_link.h"

#include <iterator>

#include "net/peer_messages.h"

namespace korvanth {

namespace {

// Lines kept until the game takes them: far more than a second of the other game's keys.
constexpr std::size_t most_waiting_lines = 4096;

}  // namespace

void fed_link::send(const std::string& line) {
    if (closed_.empty()) {
        send_out_(line);
    }
}

std::vector<std::string> fed_link::take_lines() {
    std::vector<std::string> lines;
    lines.swap(in_);
    return lines;
}

void fed_link::put_back(std::vector<std::string> lines) {
    lines.insert(lines.end(), std::make_move_iterator(in_.begin()),
                 std::make_move_iterator(in_.end()));
    in_ = std::move(lines);
}

void fed_link::arrived(std::string line) {
    if (!closed_.empty()) {
        return;
    }
    if (line.size() > longest_peer_line) {
        lost("the relay sent a line longer than " + std::to_string(longest_peer_line) + " bytes");
    } else if (in_.size() >= most_waiting_lines) {
        lost("the relay sends more lines than a game takes");
    } else {
        in_.push_back(std::move(line));
    }
}

void fed_link::lost(const std::string& why) {
    if (closed_.empty()) {
        closed_ = why.empty() ? "the connection to the relay closed" : why;
    }
}

}  // namespace korvanth
