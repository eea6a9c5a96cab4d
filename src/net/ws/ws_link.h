// The desktop's connection to a relay: a WebSocket on a thread of its own, so that a slow
// network never holds up a frame, and the game takes what came between frames.
#pragma once

#include <memory>

#include "net/peer_link.h"

namespace korvanth {

// Connects to `address` in the background; closed() tells if that fails.
std::unique_ptr<peer_link> connect_to_relay(const match_address& address);

}  // namespace korvanth
