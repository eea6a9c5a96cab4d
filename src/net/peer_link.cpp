// Join addresses and match codes.
#include "net/peer_link.h"

#include <arpa/inet.h>

#include <cstring>
#include <random>
#include <string_view>

namespace korvanth {

namespace {

// Reads and writes the addresses games meet at, and decides whether a host or a page's origin is
// on this machine. read_match_address is the one strict parser, and read_listen_address dresses
// its text up as a full address to reuse it. origin_on_this_machine cuts an origin down to its
// host for loopback_host, which relies on address_text for one standard spelling. Input that does
// not fit gives an empty optional, an empty string or false.
constexpr std::size_t longest_code = 32;
constexpr std::size_t longest_host = 253;

bool code_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The colon is let in for IPv6 hosts; the parser has already refused it in a host without
// brackets.
bool host_character(char c) {
    return code_character(c) || c == '.' || c == '-' || c == ':';
}

}  // namespace

// Splits the text into scheme, host, port and code, in that order, and fills the address only from
// parts that pass their checks.
std::optional<match_address> read_match_address(const std::string& url) {
    std::string_view rest(url);
    const bool secure = rest.substr(0, 6) == "wss://";
    if (!secure && rest.substr(0, 5) != "ws://") {
        return std::nullopt;
    }
    rest.remove_prefix(secure ? 6 : 5);
    // The first slash ends the host and port. A second one would land in the code and be refused
    // there, so no longer path gets through.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view authority = rest.substr(0, slash);
    const std::string_view code = rest.substr(slash + 1);
    match_address address;
    std::size_t colon;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // The size test guards the index after it: a closing bracket at the very end has no port
        // behind it.
        if (close == std::string_view::npos || close + 1 >= authority.size() ||
            authority[close + 1] != ':') {
            return std::nullopt;
        }
        address.host = std::string(authority.substr(1, close - 1));
        colon = close + 1;
    } else {
        // The last colon splits off the port, so a host that still holds one after the split is an
        // unbracketed IPv6 address or malformed.
        colon = authority.rfind(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        address.host = std::string(authority.substr(0, colon));
        if (address.host.find(':') != std::string::npos) {
            return std::nullopt;  // an IPv6 address goes in brackets
        }
    }
    const std::string_view port = authority.substr(colon + 1);
    // At most 5 digits keeps the sum below at 99999 or less, so it cannot overflow before the
    // range check.
    if (address.host.empty() || address.host.size() > longest_host || port.empty() ||
        port.size() > 5) {
        return std::nullopt;
    }
    for (const char c : address.host) {
        if (!host_character(c)) {
            return std::nullopt;
        }
    }
    unsigned long number = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Builds the value digit by digit: "80" goes 0, 8, 80.
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (number == 0 || number > 65535 || code.empty() || code.size() > longest_code) {
        return std::nullopt;
    }
    for (const char c : code) {
        if (!code_character(c)) {
            return std::nullopt;
        }
    }
    address.port = static_cast<std::uint16_t>(number);
    address.code = std::string(code);
    address.secure = secure;
    return address;
}

// Accepts a port alone, which then listens on loopback, or a host with a port. The code "x" is
// there only because the parser demands one, and it is cleared afterwards.
std::optional<match_address> read_listen_address(const std::string& text) {
    const bool bare_port = text.find(':') == std::string::npos;
    std::string url = "ws://" + (bare_port ? "127.0.0.1:" + text : text) + "/x";
    // Port 0 is a free one here: read it as 1 and put it back.
    const bool any_port = text.size() >= 2 && text.substr(text.size() - 2) == ":0";
    // The address ends in "0/x" here, so cutting three characters and adding "1/x" changes only
    // the port. The parser would refuse port 0.
    if (any_port || text == "0") {
        url = url.substr(0, url.size() - 3) + "1/x";
    }
    std::optional<match_address> address = read_match_address(url);
    if (address) {
        address->code.clear();
        if (any_port || text == "0") {
            address->port = 0;
        }
    }
    return address;
}

// Gives a numeric address its standard spelling, so that equal addresses compare equal as text. A
// host name gives an empty string, as nothing is looked up.
std::string address_text(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) {
        return "";
    }
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string held(text);
    unsigned char bytes[16] = {};
    char spelt[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, held.c_str(), bytes) == 1) {
        ::inet_ntop(AF_INET, bytes, spelt, sizeof spelt);
        return spelt;
    }
    if (::inet_pton(AF_INET6, held.c_str(), bytes) != 1) {
        return "";
    }
    // An IPv6 address with this prefix carries an IPv4 one in its last four bytes; it is spelt as
    // IPv4, so loopback_host recognises it in either form.
    constexpr unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(bytes, mapped, sizeof mapped) == 0) {
        ::inet_ntop(AF_INET, bytes + 12, spelt, sizeof spelt);
    } else {
        ::inet_ntop(AF_INET6, bytes, spelt, sizeof spelt);
    }
    return spelt;
}

// Only the exact name "localhost" counts; other names come back empty from address_text and give
// false. The whole 127 block counts, not just its first address.
bool loopback_host(std::string_view host) {
    if (host == "localhost") {
        return true;
    }
    const std::string address = address_text(host);
    return address == "::1" || address.rfind("127.", 0) == 0;
}

bool origin_on_this_machine(std::string_view origin) {
    std::string_view rest = origin;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (rest.substr(0, scheme.size()) == scheme) {
            rest.remove_prefix(scheme.size());
            break;
        }
    }
    // Equal lengths mean no scheme was taken off.
    if (rest.size() == origin.size()) {
        return false;  // "null" (a file), or a scheme a page is not served by
    }
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
    } else {
        // With no colon, find gives npos and the whole rest is the host, so a trailing path stays
        // in it and fails the loopback test.
        host = rest.substr(0, rest.find(':'));
        rest.remove_prefix(host.size());
    }
    if (!rest.empty()) {
        // What follows the host must be a colon and 1 to 5 digits; the limit of 6 includes the
        // colon.
        if (rest.front() != ':' || rest.size() == 1 || rest.size() > 6) {
            return false;
        }
        for (const char c : rest.substr(1)) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
    }
    return loopback_host(host);
}

// Puts back the brackets that read_match_address takes off, so an IPv6 host can be read again.
std::string match_url(const match_address& address) {
    const bool six = address.host.find(':') != std::string::npos;
    return (address.secure ? "wss://" : "ws://") + (six ? "[" + address.host + "]" : address.host) +
           ":" + std::to_string(address.port) + "/" + address.code;
}

// Draws ten letters from the system's random source, well within the longest code the parser
// takes.
std::string new_match_code() {
    std::random_device entropy;
    std::string code;
    for (int i = 0; i < 10; ++i) {
        code += match_code_letters[entropy() % match_code_letters.size()];
    }
    return code;
}

}  // namespace korvanth
