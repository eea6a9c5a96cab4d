// The page's connection to a relay: the browser's WebSocket (web/net.js) moves the bytes, the
// game reads and checks the lines as the desktop's does.
#pragma once

#include <memory>
#include <string>

#include "net/fed_link.h"

namespace korvanth {

// Opens a WebSocket to `url`, a join address already read; closed() tells if it fails.
// The socket closes with the link.
std::unique_ptr<fed_link> open_page_link(const std::string& url);

}  // namespace korvanth
