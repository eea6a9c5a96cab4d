// The balancer's header: the player's address, in words (version 1) or bytes (version 2).
#include "net/proxy_header.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/peer_link.h"

namespace korvanth {

namespace {

// The space belongs to the prefix, so "PROXY" alone is still undecided and waits for more.
constexpr std::string_view words_start = "PROXY ";
// Counts the closing "\r\n" too, so the text before it has at most 105 bytes.
constexpr std::size_t longest_words = 107;
// The length is given because the bytes include a zero, at which a view made from the literal
// alone would stop.
constexpr std::string_view bytes_start("\r\n\r\n\0\r\nQUIT\n", 12);

proxy_header refused(const std::string& why) {
    return {.what = proxy_header::outcome::refused, .problem = why};
}

proxy_header read_as(std::string address, std::size_t length) {
    return {.what = proxy_header::outcome::read, .address = std::move(address), .length = length};
}

// Whether `bytes` could still become `start` as more comes.
bool begins(std::string_view bytes, std::string_view start) {
    // Only the length both have is compared: "PRO" agrees with "PROXY " over three bytes, while
    // "GET" fails at the first.
    const std::size_t n = std::min(bytes.size(), start.size());
    return bytes.substr(0, n) == start.substr(0, n);
}

// Empty words are kept: "a  b" gives three and "a " gives two. A doubled or trailing space thus
// changes the count, and read_words refuses the line. The words are views into `text` and live no
// longer than it does.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t space = text.find(' ', at);
        words.push_back(text.substr(at, space == std::string_view::npos ? space : space - at));
        if (space == std::string_view::npos) {
            break;
        }
        at = space + 1;
    }
    return words;
}

// Takes "0" and "65535", but not "080", "65536" or a sign. Five digits at most keep `n` from
// overflowing before the last comparison.
bool port_word(std::string_view word) {
    if (word.empty() || word.size() > 5 || (word.size() > 1 && word[0] == '0')) {
        return false;
    }
    unsigned long n = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    return n <= 65535;
}

proxy_header read_words(std::string_view bytes) {
    const std::size_t end = bytes.find("\r\n");
    // With 106 bytes the line end can still be completed by the next one; with 107 it is too late.
    if (end == std::string_view::npos) {
        return bytes.size() < longest_words ? proxy_header{}
                                            : refused("a PROXY line longer than 107 bytes");
    }
    if (end + 2 > longest_words) {
        return refused("a PROXY line longer than 107 bytes");
    }
    const std::vector<std::string_view> words = split(bytes.substr(0, end));
    // Whatever follows UNKNOWN is skipped unread, and the empty address leaves the socket's own in
    // force.
    if (words.size() >= 2 && words[1] == "UNKNOWN") {
        return read_as("", end + 2);
    }
    if (words.size() != 6 || (words[1] != "TCP4" && words[1] != "TCP6") || !port_word(words[4]) ||
        !port_word(words[5])) {
        return refused("a PROXY line not of the form PROXY TCP4|TCP6 FROM TO PORT PORT");
    }
    const std::string from = address_text(words[2]);
    const bool six = words[1] == "TCP6";
    // Each family spells its own: no IPv4 where TCP6 is said, and no other way round.
    if (from.empty() || address_text(words[3]).empty() ||
        (words[2].find(':') != std::string_view::npos) != six ||
        (words[3].find(':') != std::string_view::npos) != six) {
        return refused("a PROXY line with an address that is none");
    }
    return read_as(from, end + 2);
}

proxy_header read_bytes(std::string_view bytes) {
    // The fixed part: 12 bytes of start, one of version and command, one of family, and two for
    // the length of the rest.
    if (bytes.size() < 16) {
        return {};
    }
    // char may be signed, and a byte from 0x80 up would then turn negative and spoil the shifts
    // below.
    const auto byte = [&bytes](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    // High byte first: 0x01 0x2c is 256 + 44 = 300, a header of 316 bytes in all.
    const std::size_t rest = static_cast<std::size_t>(byte(14)) << 8 | byte(15);
    // Judged before the rest has come, so nobody waits for a header that will be refused anyway.
    if (16 + rest > longest_proxy_header) {
        return refused("a PROXY header longer than " + std::to_string(longest_proxy_header) +
                       " bytes");
    }
    // The high half of the byte is the version and the low half the command: 0x21 is version 2,
    // command 1.
    if (byte(12) >> 4 != 2) {
        return refused("a PROXY header of another version");
    }
    const int command = byte(12) & 0x0f;
    if (command > 1) {
        return refused("a PROXY header with another command");
    }
    if (bytes.size() < 16 + rest) {
        return {};
    }
    if (command == 0) {
        return read_as("", 16 + rest);  // the balancer's own connection
    }
    char text[INET6_ADDRSTRLEN] = {};
    // Two addresses and two ports make 4+4+2+2 = 12 bytes or 16+16+2+2 = 36. More than that is
    // allowed: the extra fields count in `rest` and are passed over with it.
    switch (byte(13)) {
        case 0x11:  // TCP over IPv4: from, to, their ports
            if (rest < 12) {
                return refused("a PROXY header too short for its addresses");
            }
            ::inet_ntop(AF_INET, bytes.data() + 16, text, sizeof text);
            break;
        case 0x21:  // TCP over IPv6
            if (rest < 36) {
                return refused("a PROXY header too short for its addresses");
            }
            ::inet_ntop(AF_INET6, bytes.data() + 16, text, sizeof text);
            break;
        default:  // another family: the balancer's word alone
            return read_as("", 16 + rest);
    }
    // Brings the address to the same spelling as read_words does, so one player looks the same
    // under both versions.
    return read_as(address_text(text), 16 + rest);
}

}  // namespace

proxy_header read_proxy_header(std::string_view bytes) {
    // An empty view agrees with both starts, so it is answered before either is tried.
    if (bytes.empty()) {
        return {};
    }
    if (begins(bytes, words_start)) {
        return bytes.size() < words_start.size() ? proxy_header{} : read_words(bytes);
    }
    if (begins(bytes, bytes_start)) {
        return read_bytes(bytes);
    }
    return refused("no PROXY header where the balancer puts one");
}

}  // namespace korvanth
