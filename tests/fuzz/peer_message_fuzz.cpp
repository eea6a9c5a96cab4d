// libFuzzer target: arbitrary bytes as the lines a peer sends, into the peer-message reader and
// a stream's checks. A line may be refused, never crash, hang or allocate without bound; what
// is accepted writes back to a line that reads to the same message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/peer_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvanth;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto start = peer_stream::clock::time_point{} + std::chrono::hours(1);
    peer_stream stream(player_side::one, start, 27);
    std::size_t at = 0;
    int line_number = 0;
    while (at <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++line_number;
        peer_message message;
        try {
            message = read_peer_message(line);
        } catch (const peer_error&) {
            continue;
        }
        const std::string written = peer_line(message);
        if (written.size() > longest_peer_line || !(read_peer_message(written) == message)) {
            __builtin_trap();
        }
        try {
            stream.check(message, start + std::chrono::milliseconds(line_number));
        } catch (const peer_error&) {
            return 0;  // a stream refused is closed: nothing after it is read
        }
    }
    return 0;
}
