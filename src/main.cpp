// KORVANTH: read the options, start the media layer, load everything, then run frames at a
// steady pace, showing as many of them as the screen takes, recording or replaying them when
// asked.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "match_referee.h"
#include "net/ws/relay_server.h"
#include "net/ws/ws_link.h"
#include "net_play.h"
#include "options.h"
#include "platform/random.h"
#include "platform/sdl/sdl_media.h"
#include "platform/sdl/sdl_pace.h"
#include "records/catalogue.h"
#include "records/match_hash.h"
#include "records/match_state.h"
#include "replay/recording_file.h"
#include "replay/replay_media.h"
#include "shell/battle_frame.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

using namespace korvanth;

// Exit status for a command line or a recording the game cannot follow.
constexpr int refused_status = 2;

// One line on stderr, the outside words in it made harmless to the terminal.
void complain(const std::string& problem) {
    std::fprintf(stderr, "korvanth: %s\n", printable(problem).c_str());
}

// Shuts down after a failure, saying what else went wrong on the way.
void shut_down_after_failure(media* layer) {
    if (layer == nullptr) {
        return;
    }
    try {
        layer->shut_down();
    } catch (const media_error& failure) {
        complain(failure.what());
    }
}

void say(const std::string& what) {
    complain(what);  // a peer's words too: nothing a terminal would obey
}

// Runs the game; `played` replays a recording, `writer` records one, `link` plays a match over
// the network that `start` began.
int play(const options& chosen, std::optional<recording> played, std::uint32_t seed,
         recording_writer* writer, peer_link* link = nullptr,
         const start_message* start = nullptr) {
    seed_random(seed);
    const bool versus = played ? played->versus : chosen.versus || link != nullptr;
    std::unique_ptr<sdl_media> sdl;
    std::unique_ptr<event_replayer> replayer;
    std::unique_ptr<event_recorder> recorder;
    std::unique_ptr<lockstep_media> lockstep_layer;
    std::optional<net_match> net;
    media* layer = nullptr;
    try {
        sdl = std::make_unique<sdl_media>(
            sdl_settings{.scale = chosen.scale,
                         .fullscreen = chosen.fullscreen,
                         .mute = chosen.mute,
                         .volume = chosen.volume,
                         .icon_path = asset_folder + "images/icon.png",
                         .card_path = asset_folder + "images/keys-card.png",
                         .versus = versus});
        layer = sdl.get();
        if (played) {
            replayer = std::make_unique<event_replayer>(*layer, std::move(*played));
            layer = replayer.get();
        }
        if (link != nullptr) {
            // The player's keys go to the other game first; the rules get both sides' later.
            lockstep_layer = std::make_unique<lockstep_media>(*layer);
            net.emplace(*link, *start, [real = sdl.get()] { return real->take_events(); });
            layer = lockstep_layer.get();
        }
        if (writer != nullptr) {
            recorder = std::make_unique<event_recorder>(*layer, *writer);
            layer = recorder.get();
        }
        set_media_layer(layer);
        start_up(*layer);
        match.versus = versus;
        screen_pace pace(*sdl, frames_per_second);
        // Without a replay this ends only when a frame quits the game.
        bool replay_over = false;
        bool match_over = false;
        const int status = run_frames(
            screen_preferences{.captions = chosen.captions},
            [&] {
                replay_over = replayer && replayer->finished();
                if (net && !replay_over) {
                    match_over = !net->next_frame(*lockstep_layer, say);
                    pace.delay(net->waited());
                    if (!match_over && net->other_left()) {
                        say("the other player left the match");
                    }
                }
                return !replay_over && !match_over;
            },
            [&] {
                if (net) {
                    net->frame_ran(match_hash(match));
                }
                pace.next_frame();
            });
        if (match_over) {
            say(net->ended_because());
            return 1;
        }
        if (replay_over && replayer->cut()) {
            complain(chosen.replay_path + ": cut short at frame " +
                     std::to_string(replayer->end()) + " (no end line)");
        }
        return status;
    } catch (const media_error& failure) {
        complain(failure.what());
        shut_down_after_failure(layer);
        return 1;
    }
}

// Starts a relay for one match in a process of its own, which ends with the game. Returns the
// address this game joins, and in `invite` the one the other player joins with. Throws
// net_failure when the relay cannot listen.
match_address host_match(const std::string& listen, std::string& invite) {
    match_address where = *read_listen_address(listen);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        throw net_failure(std::string("cannot start the relay: ") + std::strerror(errno));
    }
    const pid_t game = ::getpid();
    const pid_t relay = ::fork();
    if (relay < 0) {
        throw net_failure(std::string("cannot start the relay: ") + std::strerror(errno));
    }
    if (relay == 0) {
        ::close(ready[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::string told;
        try {
            if (::getppid() == game) {
                relay_server server(relay_settings{.address = where.host,
                                                   .port = where.port,
                                                   .most_matches = 1,
                                                   .make_referee = make_match_referee});
                told = "port " + std::to_string(server.port());
                if (::write(ready[1], told.data(), told.size()) > 0) {
                    ::close(ready[1]);
                    server.run();
                }
            }
        } catch (const std::exception& failure) {
            told = failure.what();
            if (::write(ready[1], told.data(), told.size()) < 0) {
                // The game sees the pipe close without a port and says so.
            }
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer[512];
    ssize_t got;
    do {
        got = ::read(ready[0], answer, sizeof answer - 1);
    } while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    const std::string told(answer, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (told.rfind("port ", 0) != 0) {
        ::waitpid(relay, nullptr, 0);
        throw net_failure(told.empty() ? "the relay did not start" : told);
    }
    where.port = static_cast<std::uint16_t>(std::stoul(told.substr(5)));
    where.code = new_match_code();
    invite = match_url(where);
    // A relay on every address is reached here on loopback.
    if (where.host == "0.0.0.0") {
        where.host = "127.0.0.1";
    } else if (where.host == "::") {
        where.host = "::1";
    }
    return where;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The settings file first, then the command line on top of it: the command line wins.
    const parsed_options parsed =
        read_options(std::vector<std::string>(argv + 1, argv + argc), settings_file_path());
    switch (parsed.what) {
        case parsed_options::outcome::help:
            std::fputs(usage_text().c_str(), stdout);
            return 0;
        case parsed_options::outcome::version:
            std::fputs(version_line().c_str(), stdout);
            return 0;
        case parsed_options::outcome::refused:
            complain(parsed.problem);
            if (!parsed.problem_in_file) {
                std::fputs(usage_text().c_str(), stderr);
            }
            return refused_status;
        case parsed_options::outcome::play:
            break;
    }
    const options& chosen = parsed.chosen;
    // A recording that cannot be read is refused before anything starts. Its path was made
    // absolute when the options were read, so the data folder below does not move it.
    std::optional<recording> played;
    if (!chosen.replay_path.empty()) {
        try {
            played = load_recording(chosen.replay_path);
        } catch (const recording_error& refused) {
            complain(refused.what());
            return refused_status;
        }
    }
    // The assets are found by their paths under ./assets/, so the data folder becomes the
    // working directory.
    if (!chosen.data_dir.empty()) {
        if (chdir(chosen.data_dir.c_str()) != 0) {
            complain("--data " + chosen.data_dir + ": " + std::strerror(errno));
            return refused_status;
        }
        struct stat assets {};
        if (stat("assets", &assets) != 0 || !S_ISDIR(assets.st_mode)) {
            complain("--data " + chosen.data_dir + ": no assets/ folder in it");
            return refused_status;
        }
    }
    // A match over the network starts when the relay has both players; its seed is the relay's.
    std::unique_ptr<peer_link> link;
    std::optional<start_message> start;
    if (!chosen.host.empty() || !chosen.join.empty()) {
        try {
            std::string invite;
            link = connect_to_relay(chosen.host.empty() ? *read_match_address(chosen.join)
                                                        : host_match(chosen.host, invite));
            // The address goes out once this game holds player 1's place.
            start = join_match(*link, [&invite](const std::string& what) {
                if (!invite.empty()) {
                    std::printf("korvanth: the other player joins with: korvanth --join %s\n",
                                invite.c_str());
                    std::fflush(stdout);
                    invite.clear();
                }
                say(what);
            });
        } catch (const net_failure& failure) {
            say(failure.what());
            return 1;
        }
    }
    const std::uint32_t seed = start         ? start->seed
                               : played      ? played->seed
                               : chosen.seed ? *chosen.seed
                                             : seed_from_system();
    // The recording is claimed before the window opens: a second game recording to the same
    // file is refused, and one that cannot be written stops here.
    std::optional<recording_writer> writer;
    if (!chosen.record_path.empty()) {
        try {
            writer.emplace(chosen.record_path, seed,
                           played ? played->versus : chosen.versus || start.has_value());
        } catch (const recording_error& refused) {
            complain(refused.what());
            return refused_status;
        } catch (const media_error& failure) {
            complain(failure.what());
            return 1;
        }
    }
    return play(chosen, std::move(played), seed, writer ? &*writer : nullptr, link.get(),
                start ? &*start : nullptr);
}
