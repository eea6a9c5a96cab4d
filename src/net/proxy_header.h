// The line a load balancer puts before a connection it passes on (the PROXY protocol, version 1
// in words or version 2 in bytes): the player's own address, which the relay's socket cannot
// see behind the balancer. Read only when the relay is told it stands behind one; a header a
// player writes itself is never believed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvanth {

// Longest header taken: version 1's 107 bytes, version 2's 16 and its addresses with room for
// the balancer's extra fields.
inline constexpr std::size_t longest_proxy_header = 16 + 512;

struct proxy_header {
    enum class outcome { more, refused, read } what = outcome::more;
    // read: the player's address ("" when the balancer speaks for itself, as its health checks
    // do: the socket's own address stands); refused: why.
    std::string address;
    std::string problem;
    std::size_t length = 0;  // read: the header's bytes, before the connection's own
};

// Reads the header at the start of what came so far: more when it is not whole yet.
proxy_header read_proxy_header(std::string_view bytes);

}  // namespace korvanth
