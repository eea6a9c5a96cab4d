// The balancer's header, in words and in bytes: the player's address read from it, a header not
// whole yet waited for, and every other start refused.
#include "net/proxy_header.h"

#include <gtest/gtest.h>

#include <string>

namespace korvanth::tests {
namespace {

using outcome = proxy_header::outcome;
using namespace std::string_literals;

// Version 2's signature, command and family, then the addresses' bytes.
std::string in_bytes(char command, char family, const std::string& addresses) {
    const std::string length{static_cast<char>(addresses.size() >> 8),
                             static_cast<char>(addresses.size() & 0xff)};
    return "\r\n\r\n\0\r\nQUIT\n"s + command + family + length + addresses;
}

TEST(ProxyHeader, ReadsThePlayersAddressAndWaitsForAWholeHeader) {
    const std::string four = "\x0a\x00\x00\x07"s + "\x7f\x00\x00\x01"s + "\x9c\x40\x20\x46"s;
    const std::string six = "\x20\x01\x0d\xb8"s + std::string(11, '\0') + "\x05"s +
                            std::string(15, '\0') + "\x01"s + "\x9c\x40\x20\x46"s;
    struct read_case {
        std::string bytes;
        outcome what;
        std::string address;
        std::size_t length;
    };
    const std::string line = "PROXY TCP4 10.0.0.7 127.0.0.1 40000 8262\r\n";
    const std::vector<read_case> cases = {
        {line + "GET /", outcome::read, "10.0.0.7", line.size()},
        {"PROXY TCP6 2001:DB8::5 ::1 40000 8262\r\n", outcome::read, "2001:db8::5", 39},
        {"PROXY TCP6 ::ffff:10.1.2.3 ::1 1 2\r\n", outcome::read, "10.1.2.3", 36},
        {"PROXY UNKNOWN\r\n", outcome::read, "", 15},  // the balancer's own check
        {in_bytes('\x21', '\x11', four) + "GET", outcome::read, "10.0.0.7", 28},
        {in_bytes('\x21', '\x21', six), outcome::read, "2001:db8::5", 52},
        {in_bytes('\x20', '\x00', ""), outcome::read, "", 16},  // LOCAL
        // Extra fields after the addresses are passed over with them.
        {in_bytes('\x21', '\x11', four + "\x04\x00\x01x"s) + "G", outcome::read, "10.0.0.7", 32},
        // Not whole yet.
        {"", outcome::more, "", 0},
        {"PRO", outcome::more, "", 0},
        {line.substr(0, line.size() - 1), outcome::more, "", 0},
        {in_bytes('\x21', '\x11', four).substr(0, 20), outcome::more, "", 0},
        {"\r\n\r\n\0\r\n"s, outcome::more, "", 0},
        // Refused: anything a player could send instead, and headers that break the form.
        {"GET / HTTP/1.1\r\n", outcome::refused, "", 0},
        {"PROXY TCP4 10.0.0.7 127.0.0.1 40000\r\n", outcome::refused, "", 0},
        {"PROXY TCP4 10.0.0.999 127.0.0.1 1 2\r\n", outcome::refused, "", 0},
        {"PROXY TCP4 ::1 127.0.0.1 1 2\r\n", outcome::refused, "", 0},
        {"PROXY TCP6 10.0.0.7 ::1 1 2\r\n", outcome::refused, "", 0},
        {"PROXY TCP4 10.0.0.7 127.0.0.1 70000 2\r\n", outcome::refused, "", 0},
        {"PROXY TCP4 10.0.0.7  127.0.0.1 1 2\r\n", outcome::refused, "", 0},
        {"PROXY " + std::string(120, 'x'), outcome::refused, "", 0},
        {in_bytes('\x11', '\x11', four), outcome::refused, "", 0},  // version 1 in bytes
        {in_bytes('\x22', '\x11', four), outcome::refused, "", 0},  // no such command
        {in_bytes('\x21', '\x11', "\x0a\x00"s), outcome::refused, "", 0},
        {in_bytes('\x21', '\x11', std::string(600, 'x')), outcome::refused, "", 0},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const proxy_header header = read_proxy_header(c.bytes);
        EXPECT_EQ(header.what, c.what) << header.problem;
        EXPECT_EQ(header.address, c.address);
        EXPECT_EQ(header.length, c.length);
        EXPECT_EQ(header.problem.empty(), c.what != outcome::refused);
    }
}

}  // namespace
}  // namespace korvanth::tests
