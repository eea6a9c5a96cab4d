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

#include "app/relay/match_referee.h"
#include "assist/keys_card.h"
#include "net/ws/relay_server.h"
#include "net/ws/ws_link.h"
#include "platform/sdl/sdl_media.h"
#include "session/game_session.h"
#include "session/net_play.h"
#include "session/options.h"
#include "shell/catalogue.h"

namespace {

using namespace korvanth;

// Exit status for a command line or a recording the game cannot follow.
constexpr int refused_status = 2;

// One line on stderr, the outside words in it made harmless to the terminal.
void complain(const std::string& problem) {
    std::fprintf(stderr, "korvanth: %s\n", printable(problem).c_str());
}

void say(const std::string& what) {
    complain(what);  // a peer's words too: nothing a terminal would obey
}

strip_lines lines_of(const strip_text& shown) {
    return {.top_left = shown.turn,
            .top_right = shown.match,
            .bottom_left = shown.help,
            .bottom_right = shown.keys,
            .alert = shown.alert};
}

// The desktop waits for the other player's keys inside a frame, so under the assist the wait
// is said in the strip at once, under the picture the last frame left, and on the terminal.
class desktop_network_keys : public network_keys {
  public:
    desktop_network_keys(media& real, peer_link& link, const start_message& start,
                         game_session& game, sdl_media& screen)
        : network_keys(real, link, start, true, [this](const std::string& what) { said(what); }),
          game_(game),
          screen_(screen) {}

    void frame_ran() override {
        network_keys::frame_ran();
        if (noted_) {
            noted_ = false;
            game_.set_note("");  // the next picture's strip is the game's again
        }
    }

  private:
    void said(const std::string& what) {
        say(what);
        if (what == "waiting for the other player" && game_.assisted()) {
            noted_ = true;
            game_.set_note(what);
            screen_.set_strip(lines_of(game_.strip()));
            screen_.show_strip_now();
        }
    }

    game_session& game_;
    sdl_media& screen_;
    bool noted_ = false;
};

// Plays the game on the desktop's screen until it ends; gives the exit status. `link` plays a
// match over the network that `start` began.
int play(const options& chosen, game_session& game, peer_link* link, const start_message* start) {
    std::unique_ptr<sdl_media> sdl;
    try {
        sdl = std::make_unique<sdl_media>(
            sdl_settings{.scale = chosen.scale,
                         .fullscreen = chosen.fullscreen,
                         .mute = chosen.mute,
                         .volume = chosen.volume,
                         .icon_path = asset_folder + "images/icon.png",
                         .card_path = asset_folder + "images/keys-card.png",
                         .card_font_path = font_file,
                         .versus = game.versus(),
                         .strip_font_path = chosen.assist ? font_file : ""});
    } catch (const media_error& failure) {
        say(failure.what());
        return 1;
    }
    game_session::source_maker keys;
    if (link != nullptr) {
        keys = [link, start, &game, &sdl](media& real) {
            return std::make_unique<desktop_network_keys>(real, *link, *start, game, *sdl);
        };
    }
    game_step how = game_step::failed;
    if (game.start(*sdl, *sdl, keys)) {
        sdl->on_card([&game] {
            const card_text words = card_words(match, game.own_side(), game.assisted());
            return card_lines{
                .heading = words.heading, .lines = words.steps, .footer = words.turns};
        });
        if (game.assisted()) {
            game.on_strip([&sdl](const strip_text& shown) { sdl->set_strip(lines_of(shown)); });
            sdl->on_click([&game](int x, int y, bool secondary) {
                game.point(x, y, secondary ? pointer_button::secondary : pointer_button::primary);
            });
            sdl->on_hover([&game](int x, int y) { game.hover(x, y); });
        }
        how = game.run_paced(sdl->pictures_per_second());
    }
    if (how == game_step::failed) {
        for (const std::string& problem : game.failure()) {
            say(problem);
        }
        return 1;
    }
    if (!game.end_note().empty()) {
        say(chosen.replay_path + ": " + game.end_note());
    }
    return 0;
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
    // A relay on every address: the other machine joins on this one's network address, and
    // this game on loopback.
    const bool everywhere = where.host == "0.0.0.0" || where.host == "::";
    const std::string listened = where.host;
    if (everywhere) {
        const std::string ours = network_address();
        where.host = ours.empty() ? "127.0.0.1" : ours;
        invite = match_url(where) + (ours.empty() ? " (this machine has no network address)" : "");
        where.host = listened == "::" ? "::1" : "127.0.0.1";
    } else {
        invite = match_url(where) + (loopback_host(where.host)
                                         ? " (from this machine only: --host 0.0.0.0:PORT "
                                           "takes other machines)"
                                         : "");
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
    std::optional<game_session> game;
    try {
        game.emplace(session_options_of(chosen));
    } catch (const recording_error& refused) {
        complain(refused.what());
        return refused_status;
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
        if (!chosen.join.empty() && read_match_address(chosen.join)->secure) {
            complain("--join " + chosen.join +
                     ": this game speaks ws:// only; wss:// is the page's");
            return refused_status;
        }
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
        say(side_line(*start));
        game->join_match(start->seed, side_played(*start));
    }
    // The recording is claimed before the window opens: a second game recording to the same
    // file is refused, and one that cannot be written stops here.
    if (!chosen.record_path.empty()) {
        try {
            game->record_to(chosen.record_path);
        } catch (const recording_error& refused) {
            complain(refused.what());
            return refused_status;
        } catch (const media_error& failure) {
            complain(failure.what());
            return 1;
        }
    }
    return play(chosen, *game, link.get(), start ? &*start : nullptr);
}
