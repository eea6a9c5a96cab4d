// The page's WebSocket, reached from WebAssembly: the script (web/net.js) knows each socket by
// its link's address, hands in every line that comes and says when the socket closes; once the
// link is gone, it hears nothing more of it.
#include <emscripten.h>

#include "app/page/web_link.h"

// clang-format off
EM_JS(void, page_link_open, (korvanth::fed_link* link, const char* url), {
    KorvanthNet.open(link, UTF8ToString(url));
});
EM_JS(void, page_link_send, (korvanth::fed_link* link, const char* line), {
    KorvanthNet.send(link, UTF8ToString(line));
});
EM_JS(void, page_link_close, (korvanth::fed_link* link), {
    KorvanthNet.close(link);
});
// clang-format on

namespace korvanth {

namespace {

class browser_link : public fed_link {
  public:
    explicit browser_link(const std::string& url)
        : fed_link([this](const std::string& line) { page_link_send(this, line.c_str()); }) {
        page_link_open(this, url.c_str());
    }
    ~browser_link() override { page_link_close(this); }
    browser_link(const browser_link&) = delete;
    browser_link& operator=(const browser_link&) = delete;
};

}  // namespace

std::unique_ptr<fed_link> open_page_link(const std::string& url) {
    return std::make_unique<browser_link>(url);
}

}  // namespace korvanth

extern "C" {

// A line that came on the link's socket.
EMSCRIPTEN_KEEPALIVE void korvanth_link_line(korvanth::fed_link* link, const char* line) {
    if (link != nullptr && line != nullptr) {
        link->arrived(line);
    }
}

// The link's socket closed, and why.
EMSCRIPTEN_KEEPALIVE void korvanth_link_lost(korvanth::fed_link* link, const char* why) {
    if (link != nullptr && why != nullptr) {
        link->lost(why);
    }
}
}
