// KORVANTH in the browser: the page starts a game with its options, and each of its animation
// frames runs the game frames that are due, at the desktop's pace, and shows the last. The page
// holds what lasts between its calls (korvanth_open) and hands it to every call.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/page/web_link.h"
#include "assist/keys_card.h"
#include "net/peer_link.h"
#include "net/peer_messages.h"
#include "platform/mix_levels.h"
#include "platform/web/web_bridge.h"
#include "platform/web/web_media.h"
#include "records/match_state.h"
#include "session/game_session.h"
#include "session/net_play.h"
#include "session/options.h"
#include "shell/start_up.h"

namespace {

using namespace korvanth;

// What the page learns when a game stops.
enum game_state { running = 0, quit = 1, replay_over = 2, failed = 3, refused = 4 };

// The game's constants the page lays itself out and plays by, as JSON.
std::string page_constants() {
    static const std::pair<const char*, game_state> states[] = {
        {"running", running}, {"quit", quit},       {"replay_over", replay_over},
        {"failed", failed},   {"refused", refused},
    };
    std::string json = "{\"width\":" + std::to_string(window_width) +
                       ",\"height\":" + std::to_string(window_height) +
                       ",\"most_sounds\":" + std::to_string(mixer_channels) +
                       ",\"longest_line\":" + std::to_string(longest_peer_line) +
                       ",\"code_letters\":\"" + std::string(match_code_letters) + "\",\"states\":{";
    for (const auto& [name, state] : states) {
        json +=
            (json.back() == '{' ? "\"" : ",\"") + std::string(name) + "\":" + std::to_string(state);
    }
    return json + "}}";
}

// Words as a JSON string, quotes and all.
std::string json_string(const std::string& words) {
    std::string json = "\"";
    for (const char c : words) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            json += "\\u00";
            json += hex[(c >> 4) & 0xF];
            json += hex[c & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

struct game {
    browser_page page;
    std::unique_ptr<web_media> web;
    // A match over the network: the link, joining it until the relay starts it, and its keys
    // (the session's own); the recording and the sound wait for the start.
    std::unique_ptr<fed_link> link;
    std::optional<match_joiner> joiner;
    network_keys* keys = nullptr;
    int side = 0;
    std::string said;  // what the match last told the player
    options chosen;
    bool leaving = false;                 // the player left before the match began
    bool noted = false;                   // the strip says the game waits
    std::optional<game_session> session;  // goes first: its layers wrap the page's
};

// What lasts between the page's calls: the game, if one runs, and what the page reads back.
struct page_session {
    std::unique_ptr<game> current;
    std::string message;    // why the last game stopped or was refused
    std::string recording;  // the file that holds the last game's recording, if it left one
    std::string boxes;      // korvanth_text_boxes's answer, kept until the page has read it
    std::string card;       // korvanth_card's, the same
    std::string strip;      // korvanth_strip's, the same
    std::string caption;    // korvanth_caption's, the same
    std::string match;      // korvanth_match_state's
};

// Lets the game go; its media layer is shut down already.
void end_game(page_session& session) {
    session.recording.clear();
    if (session.current && session.current->session) {
        session.recording = session.current->session->recorded_path();
    }
    session.current.reset();
}

// What the page learns of a game's end, and why.
int ended(page_session& session, game_step how) {
    game_session& played = *session.current->session;
    const bool replaying = played.replaying();
    session.message = played.end_note();
    const network_keys* keys = session.current->keys;
    if (keys != nullptr && keys->other_left()) {
        session.message = "the other player left the match";
    }
    for (const std::string& problem : played.failure()) {
        session.message += (session.message.empty() ? "" : "; ") + problem;
    }
    end_game(session);
    switch (how) {
        case game_step::ran:
        case game_step::waiting:
            return running;
        case game_step::quit:
            return replaying ? replay_over : quit;
        case game_step::over:
            return replay_over;
        case game_step::failed:
            break;
    }
    return failed;
}

}  // namespace

extern "C" {

// What the page keeps for as long as it is open and hands to every other call.
EMSCRIPTEN_KEEPALIVE page_session* korvanth_open() {
    return new page_session;  // the page's own: it lives as long as the page
}

// Starts a game with the desktop's options, one word a line, each percent-encoded
// ("--seed\n7\n--mute"; a line break within a word is %0A). A game still running is stopped first.
// Gives running, refused or failed; korvanth_message says why.
EMSCRIPTEN_KEEPALIVE int korvanth_start(page_session* session, const char* arguments) {
    if (session == nullptr) {
        return failed;
    }
    end_game(*session);
    session->message.clear();
    session->recording.clear();  // a game stopped unfinished leaves none
    const parsed_options parsed = read_page_options(arguments);
    if (parsed.what != parsed_options::outcome::play) {
        session->message = parsed.problem;
        return refused;
    }
    const options& chosen = parsed.chosen;
    if (!chosen.host.empty()) {
        session->message = "a page joins a match (?join=); the desktop game or ./play --web hosts";
        return refused;
    }
    session->current = std::make_unique<game>();
    game& g = *session->current;
    g.chosen = chosen;
    try {
        g.session.emplace(session_options_of(chosen));
        if (!chosen.join.empty()) {
            // The relay gives the seed; the game starts when it has both players.
            g.link = open_page_link(chosen.join);
            g.joiner.emplace(*g.link);
            return running;
        }
        if (!chosen.record_path.empty()) {
            g.session->record_to(chosen.record_path);
        }
    } catch (const recording_error& problem) {
        session->message = problem.what();
        session->current.reset();
        return refused;
    } catch (const media_error& failure) {
        session->message = failure.what();
        session->current.reset();
        return failed;
    }
    g.web = std::make_unique<web_media>(g.page, web_settings{.mute = chosen.mute,
                                                             .mp3_sounds = true,
                                                             .versus = g.session->versus(),
                                                             .files_come_later = true});
    if (!g.session->start(*g.web, *g.web)) {
        return ended(*session, game_step::failed);
    }
    return running;
}

}  // extern "C"

namespace {

// Looks for the start of a match over the network, and starts the game with it.
int join_when_started(page_session& session) {
    game& g = *session.current;
    if (g.leaving) {
        session.message = "you left before the match began";
        end_game(session);
        return quit;
    }
    std::optional<start_message> start;
    try {
        start = g.joiner->poll([&g](const std::string& what) { g.said = what; });
    } catch (const net_failure& failure) {
        session.message = failure.what();
        end_game(session);
        return failed;
    }
    if (!start) {
        return running;
    }
    g.joiner.reset();
    g.said.clear();
    g.side = static_cast<int>(start->side);
    g.session->join_match(start->seed, side_played(*start));
    try {
        if (!g.chosen.record_path.empty()) {
            g.session->record_to(g.chosen.record_path);
        }
    } catch (const std::exception& failure) {
        session.message = failure.what();
        end_game(session);
        return failed;
    }
    g.web = std::make_unique<web_media>(
        g.page,
        web_settings{
            .mute = g.chosen.mute, .mp3_sounds = true, .versus = true, .files_come_later = true});
    const auto keys = [&g, start](media& real) {
        auto made = std::make_unique<network_keys>(
            real, *g.link, *start, false, [&g](const std::string& what) { g.said = what; });
        g.keys = made.get();
        return made;
    };
    if (!g.session->start(*g.web, *g.web, keys)) {
        return ended(session, game_step::failed);
    }
    return running;
}

}  // namespace

extern "C" {

// Runs the frames that are due, at most `most_frames` of them (a test stops the game at a
// chosen frame so). Gives running, quit, replay_over or failed.
EMSCRIPTEN_KEEPALIVE int korvanth_run(page_session* session, int most_frames) {
    if (session == nullptr || !session->current) {
        return failed;
    }
    if (session->current->joiner) {
        return join_when_started(*session);
    }
    game& g = *session->current;
    const game_step how = g.session->run_due(most_frames);
    if (how != game_step::ran && how != game_step::waiting) {
        return ended(*session, how);
    }
    // A wait for the other player, past half a second, is said in the strip too.
    if (g.keys != nullptr && g.keys->waiting_shown() != g.noted) {
        g.noted = g.keys->waiting_shown();
        g.session->set_note(g.noted ? "waiting for the other player" : "");
    }
    return running;
}

EMSCRIPTEN_KEEPALIVE const char* korvanth_message(page_session* session) {
    return session != nullptr ? session->message.c_str() : "";
}

// How a match over the network stands, for the page to say: "joining", "waiting to be
// joined", "playing SIDE", "waiting SIDE" (for the other player's keys, past half a second);
// "" when the game is not one.
EMSCRIPTEN_KEEPALIVE const char* korvanth_match_state(page_session* session) {
    if (session == nullptr || !session->current || !session->current->link) {
        return "";
    }
    const game& g = *session->current;
    if (g.joiner) {
        return g.said.empty() ? "joining" : "waiting to be joined";
    }
    session->match = (g.keys != nullptr && g.keys->waiting_shown() ? "waiting " : "playing ") +
                     std::to_string(g.side);
    return session->match.c_str();
}

// The file that holds the last game's recording: complete, or cut short where a write failed;
// "" when the game left none.
EMSCRIPTEN_KEEPALIVE const char* korvanth_recording(page_session* session) {
    return session != nullptr ? session->recording.c_str() : "";
}

// Frames the game has run; the canvas shows the last of them that was drawn.
EMSCRIPTEN_KEEPALIVE double korvanth_frames(page_session* session) {
    return session != nullptr && session->current
               ? static_cast<double>(session->current->session->frames())
               : 0;
}

// The texts of the picture on the canvas, as JSON: [[x, y, width, height], ...].
EMSCRIPTEN_KEEPALIVE const char* korvanth_text_boxes(page_session* session) {
    if (session == nullptr) {
        return "[]";
    }
    std::string& boxes = session->boxes;
    boxes = "[";
    if (session->current && session->current->web) {
        for (const web_media::box& b : session->current->web->text_boxes()) {
            boxes += (boxes.size() > 1 ? ",[" : "[") + std::to_string(b.x) + "," +
                     std::to_string(b.y) + "," + std::to_string(b.width) + "," +
                     std::to_string(b.height) + "]";
        }
    }
    boxes += "]";
    return boxes.c_str();
}

// The battle's "Time" in seconds, as the screen shows it.
EMSCRIPTEN_KEEPALIVE int korvanth_time() {
    return match.flow.time;
}

// The canvas's size, the sounds that play at once, the longest line a relay may send, the
// letters of a match code and the states korvanth_start and korvanth_run give, as JSON:
// {"width":850,...,"states":{"running":0,...}}.
EMSCRIPTEN_KEEPALIVE const char* korvanth_constants() {
    static const std::string constants = page_constants();
    return constants.c_str();
}

// The page's keyboard: a press, never the browser's own repeat of a held key.
EMSCRIPTEN_KEEPALIVE void korvanth_key_down(page_session* session, const char* name,
                                            const char* code) {
    if (session != nullptr && session->current && session->current->web) {
        session->current->web->key_pressed(name, code);
    }
}

// The page's controllers, read in each of its animation frames: the buttons held in the
// standard layout (bit n for button n) and the left stick; and one pulled out.
EMSCRIPTEN_KEEPALIVE void korvanth_pad(page_session* session, int pad, std::uint32_t buttons,
                                       double across, double down) {
    if (session != nullptr && session->current && session->current->web) {
        session->current->web->pad_seen(pad, buttons, across, down);
    }
}

EMSCRIPTEN_KEEPALIVE void korvanth_pad_gone(page_session* session, int pad) {
    if (session != nullptr && session->current && session->current->web) {
        session->current->web->pad_gone(pad);
    }
}

// The assist's strip for the picture on the canvas, as JSON: {"turn":"Your turn · ...",
// "match":"Round 1 · ...","help":"...","keys":"F1: keys"}; every part "" without the assist.
EMSCRIPTEN_KEEPALIVE const char* korvanth_strip(page_session* session) {
    if (session == nullptr || !session->current) {
        return "{}";
    }
    const strip_text& shown = session->current->session->strip();
    session->strip =
        "{\"turn\":" + json_string(shown.turn) + ",\"match\":" + json_string(shown.match) +
        ",\"help\":" + json_string(shown.help) + ",\"keys\":" + json_string(shown.keys) + "}";
    return session->strip.c_str();
}

// The keys card's words as the game stands, as JSON: {"heading":"Your next missile",
// "steps":["1.  ...", ...],"turns":"Income every 6 s. ..."}, the same the desktop's card draws.
EMSCRIPTEN_KEEPALIVE const char* korvanth_card(page_session* session) {
    if (session == nullptr || !session->current) {
        return "{}";
    }
    const game_session& game = *session->current->session;
    const card_text words = card_words(match, game.own_side(), game.assisted());
    std::string steps;
    for (const std::string& step : words.steps) {
        steps += (steps.empty() ? "" : ",") + json_string(step);
    }
    session->card = "{\"heading\":" + json_string(words.heading) + ",\"steps\":[" + steps +
                    "],\"turns\":" + json_string(words.turns) + "}";
    return session->card.c_str();
}

// A click or a tap at (x, y) on the game's 850 x 750 picture (button 0 the main one, 2 the
// right one): under the assist the next frame takes the keys it stands for.
EMSCRIPTEN_KEEPALIVE void korvanth_point(page_session* session, double x, double y, int button) {
    if (session != nullptr && session->current) {
        session->current->session->point(
            x, y, button == 2 ? pointer_button::secondary : pointer_button::primary);
    }
}

// The mouse moved to (x, y) on the game's picture: under the assist a menu item under it is
// chosen by the next frame.
EMSCRIPTEN_KEEPALIVE void korvanth_hover(page_session* session, double x, double y) {
    if (session != nullptr && session->current) {
        session->current->session->hover(x, y);
    }
}

// The page's keys card is shown (1) or hidden (0): no game frame runs while it shows.
EMSCRIPTEN_KEEPALIVE void korvanth_hold(page_session* session, int held) {
    if (session != nullptr && session->current) {
        session->current->session->hold_frames(held != 0);
    }
}

// The words of the enemy message now playing, for the page's live region; "" between messages.
EMSCRIPTEN_KEEPALIVE const char* korvanth_caption(page_session* session) {
    if (session == nullptr || !session->current || match.flow.shown != screen::battle ||
        !match.flow.is_enemy_message) {
        return "";
    }
    session->caption = match.flow.enemy_words;
    return session->caption.c_str();
}

// Where the battle's cursor stands, as JSON: [x, y], its tile's top left on the picture.
EMSCRIPTEN_KEEPALIVE const char* korvanth_cursor() {
    static std::string at;
    at = "[" + std::to_string(match.cursor.x) + "," + std::to_string(match.cursor.y) + "]";
    return at.c_str();
}

// The pictures and sounds the title does not need, read once the page has brought their files,
// for at most `ms` milliseconds a call so the title keeps answering: 1 when nothing waits, 0 while
// some does, -1 when a file is missing or broken (korvanth_message names it) and the game stopped.
EMSCRIPTEN_KEEPALIVE int korvanth_settle_later(page_session* session, double ms) {
    if (session == nullptr || !session->current || !session->current->web) {
        return 1;
    }
    try {
        const std::uint64_t now = session->current->page.now_ms();
        return session->current->web->settle_later(now + static_cast<std::uint64_t>(ms)) ? 1 : 0;
    } catch (const media_error& failure) {
        end_game(*session);
        session->message = failure.what();
        return -1;
    }
}

// The page's "End game": the window's close button, which a recording keeps as such.
EMSCRIPTEN_KEEPALIVE void korvanth_close(page_session* session) {
    if (session != nullptr && session->current) {
        if (session->current->web) {
            session->current->web->quit_requested();
        } else {
            session->current->leaving = true;  // still joining: nothing to play yet
        }
    }
}
}
