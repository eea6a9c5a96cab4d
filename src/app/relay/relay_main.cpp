// korvanth-relay: pairs two games by their match code and passes their lines, with a referee
// playing each match and its recording kept. No window, no sound.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/relay/match_referee.h"
#include "net/peer_link.h"
#include "net/ws/relay_server.h"
#include "replay/recording_file.h"

namespace {

using namespace korvanth;

// Exit status for a command line that is turned down before the relay starts; a failure after that
// exits with 1, so a script can tell the two apart.
constexpr int refused_status = 2;

// Goes to stdout for --help and to stderr after an argument that lacks its value or is not
// understood. The defaults it names are plain text: main sets only the port itself, so a changed
// default in relay_settings has to be changed here by hand.
const char* const usage =
    "usage: korvanth-relay [--listen [ADDRESS:]PORT] [--matches N] [--recordings FOLDER]\n"
    "                      [--recordings-max N] [--recordings-max-mb N]\n"
    "                      [--per-address N] [--wait-limit SECONDS] [--proxy-protocol]\n"
    "                      [--origin ORIGIN]... [--no-referee] [--seed N] [--delay MS]\n"
    "                      [--jitter MS]\n"
    "       korvanth-relay --help | --version\n"
    "  --listen      where to listen (default 127.0.0.1:8270: this machine only)\n"
    "  --matches     how many matches at once; more are refused (default 64);\n"
    "                GET /health answers how many it holds (503 when full)\n"
    "  --per-address how many connections one address holds before its matches start\n"
    "                (default 8)\n"
    "  --wait-limit  how long a match waits for its second player (default 300 seconds)\n"
    "  --proxy-protocol  behind a balancer that begins each connection with a PROXY header\n"
    "  --origin      take pages from this site only (http://HOST:PORT, as many as\n"
    "                needed); games are always taken\n"
    "  --recordings  keep each match's recording in FOLDER, named by its code\n"
    "  --recordings-max, --recordings-max-mb  the most recordings and megabytes FOLDER\n"
    "                holds (default 10000 and 1024); past them matches go unrecorded\n"
    "  --no-referee  pass the lines on without playing the match\n"
    "  --seed        start every match from seed N (for tests)\n"
    "  --delay, --jitter  hold every line back MS milliseconds, give or take (for tests)\n";

// Empty when number_word refuses the text. `most` is narrowed to 32 bits on the way, so limits
// passed here must fit in them. Zero comes back as a number: options that cannot take it test for
// it themselves.
std::optional<long> whole(const std::string& text, long most) {
    const std::optional<std::uint32_t> n = number_word(text, static_cast<std::uint32_t>(most));
    return n ? std::optional<long>(*n) : std::nullopt;
}

// A site's origin as a browser sends it: http:// or https://, a host, a port or none; nothing
// after it.
bool page_origin(const std::string& text) {
    static const std::regex form(
        R"(https?://(\[[0-9A-Fa-f:.]{2,45}\]|[A-Za-z0-9.-]{1,253})(:[0-9]{1,5})?)");
    return std::regex_match(text, form);
}

}  // namespace

// Settles the whole command line first, then runs the relay on a second thread while this one
// sleeps until a signal asks it to stop.
int main(int argc, char* argv[]) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    relay_settings settings{.port = 8270, .make_referee = make_match_referee};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Acts as soon as it is reached: a bad argument before it is still refused, one after it
        // is never read.
        if (word == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (word == "--version") {
            std::fputs("korvanth-relay (KORVANTH " KORVANTH_VERSION ")\n", stdout);
            return 0;
        }
        if (word == "--no-referee") {
            settings.make_referee = nullptr;
            continue;
        }
        if (word == "--proxy-protocol") {
            settings.proxy_protocol = true;
            continue;
        }
        // The flags that stand alone have gone on to the next word by now, so whatever gets here
        // must be followed by a value. An unknown word at the end of the line gets this message
        // too.
        if (i + 1 >= words.size()) {
            std::fprintf(stderr, "korvanth-relay: %s needs a value\n%s", word.c_str(), usage);
            return refused_status;
        }
        const std::string& value = words[++i];
        // Filled inside the conditions below. A name that matches with a number out of range fails
        // its whole condition, so it drops through to the refusal at the end of the chain.
        std::optional<long> number;
        if (word == "--listen") {
            const std::optional<match_address> where = read_listen_address(value);
            if (!where) {
                std::fprintf(stderr, "korvanth-relay: --listen %s: not [ADDRESS:]PORT\n",
                             shown_word(value).c_str());
                return refused_status;
            }
            settings.address = where->host;
            settings.port = where->port;
        } else if (word == "--origin" && page_origin(value)) {
            // Each --origin adds a site; the other options that take a value keep only the last
            // one given.
            settings.page_origins.push_back(value);
        } else if (word == "--recordings") {
            settings.recordings = value;
        } else if (word == "--matches" && (number = whole(value, 100000)) && *number > 0) {
            settings.most_matches = static_cast<std::size_t>(*number);
        } else if (word == "--recordings-max" && (number = whole(value, 100000000))) {
            // Zero is accepted here, unlike for --matches.
            settings.most_recordings = static_cast<std::size_t>(*number);
        } else if (word == "--recordings-max-mb" && (number = whole(value, 100000000))) {
            // Megabytes to bytes: 1024 becomes 1073741824. The cast comes before the shift, so
            // even the largest value taken, 100000000, does not overflow where long has 32 bits.
            settings.most_recording_bytes = static_cast<std::uintmax_t>(*number) << 20;
        } else if (word == "--per-address" && (number = whole(value, 100000)) && *number > 0) {
            settings.most_per_address = static_cast<std::size_t>(*number);
        } else if (word == "--wait-limit" && (number = whole(value, 86400)) && *number > 0) {
            settings.wait_limit = std::chrono::seconds(*number);
        } else if (word == "--seed" && number_word(value, UINT32_MAX)) {
            // Kept out of `number` because a seed may use all 32 bits, more than a 32-bit long can
            // hold.
            settings.seed = number_word(value, UINT32_MAX);
        } else if (word == "--delay" && (number = whole(value, 10000))) {
            settings.added_delay = std::chrono::milliseconds(*number);
        } else if (word == "--jitter" && (number = whole(value, 10000))) {
            settings.added_jitter = std::chrono::milliseconds(*number);
        } else {
            std::fprintf(stderr, "korvanth-relay: %s %s: not understood\n%s", word.c_str(),
                         shown_word(value).c_str(), usage);
            return refused_status;
        }
    }
    // Tested after the loop because the two options may come in either order. With a delay of 100
    // and a jitter of 150, a line could be due 50 ms before it came.
    if (settings.added_jitter > settings.added_delay) {
        std::fprintf(stderr, "korvanth-relay: --jitter is more than --delay\n");
        return refused_status;
    }
    settings.log = [](const std::string& line) {
        std::fprintf(stderr, "korvanth-relay: %s\n", line.c_str());
    };
    // Ctrl-C and a service manager's stop end the relay through its own thread.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // Done before the relay is built and its thread started, because a new thread inherits this
    // mask. A thread that left these signals unblocked could receive one, and its default action
    // would end the process at once. sigwait below needs them blocked as well.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    try {
        relay_server relay(settings);
        const std::string where =
            match_url({.host = settings.address, .port = relay.port(), .code = ""});
        std::printf("korvanth-relay: listening on %s (games join ws://...:%u/CODE)\n",
                    where.c_str(), relay.port());
        // Output to a pipe or a file is buffered in blocks; without the flush, a program waiting
        // for this line might not see it while the relay runs.
        std::fflush(stdout);
        // The thread uses `relay` by reference, so it must be joined before this block ends.
        std::thread serving([&relay] { relay.run(); });
        int signal = 0;
        sigwait(&stopping, &signal);
        // The order matters: join waits for run() to return, and stop() is what asks it to.
        relay.stop();
        serving.join();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "korvanth-relay: %s\n", failure.what());
        return 1;
    }
    return 0;
}
