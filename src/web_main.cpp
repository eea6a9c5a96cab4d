// KORVANTH in the browser: the page starts a game with its options, and each of its animation
// frames runs the game frames that are due, at the desktop's pace, and shows the last. The page
// holds what lasts between its calls (korvanth_open) and hands it to every call.
#include <emscripten.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "platform/pacer.h"
#include "platform/random.h"
#include "platform/web/web_bridge.h"
#include "platform/web/web_media.h"
#include "records/match_state.h"
#include "replay/recording_file.h"
#include "replay/replay_media.h"
#include "shell/battle_frame.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace {

using namespace korvanth;

constexpr const char* game_version = KORVANTH_VERSION;

// What the page learns when a game stops.
enum game_state { running = 0, quit = 1, replay_over = 2, failed = 3, refused = 4 };

// Thrown when a frame quits or a replay ends: it leaves the game, not the page.
struct game_ended {};

struct game {
    browser_page page;
    std::optional<recording_writer> writer;  // outlives the recorder that writes to it
    std::unique_ptr<web_media> web;
    std::unique_ptr<event_replayer> replayer;
    std::unique_ptr<event_recorder> recorder;
    media* layer = nullptr;
    std::optional<frame_pacer> pacer;
    screen_preferences preferences;
    std::uint32_t seed = 0;
    std::uint64_t frames = 0;  // run so far
};

// What lasts between the page's calls: the game, if one runs, and what the page reads back.
struct page_session {
    std::unique_ptr<game> current;
    std::string message;    // why the last game stopped or was refused
    std::string recording;  // the file that holds the last game's recording, if it left one
    std::string boxes;      // korvanth_text_boxes's answer, kept until the page has read it
};

// Lets the game go; its media layer is shut down already or goes now.
void end_game(page_session& session) {
    session.recording.clear();
    if (session.current && session.current->writer) {
        session.recording = session.current->writer->recorded_path();
    }
    session.current.reset();
    set_media_layer(nullptr);
}

// Stops the game after a failure, keeping the first message.
int fail(page_session& session, const std::string& message) {
    session.message = message;
    if (session.current && session.current->layer != nullptr) {
        try {
            session.current->layer->shut_down();
        } catch (const media_error& also) {
            session.message += std::string("; ") + also.what();
        }
    }
    end_game(session);
    return failed;
}

// The game's frames due now, up to `most`; the last of them is drawn.
void run_due_frames(page_session& session, int most) {
    game& g = *session.current;
    const auto now = frame_pacer::clock::now();
    for (int run = 0; run < most && g.pacer->frame_due(now); ++run) {
        g.pacer->take_frame(now);
        g.web->show_frame(run + 1 == most || !g.pacer->frame_due(now));
        if (run_frame(g.preferences) == frame_end::quit) {
            g.layer->shut_down();
            throw game_ended{};
        }
        ++g.frames;
        g.pacer->delay_schedule(std::chrono::milliseconds(g.web->take_waited_ms()));
        if (g.replayer && g.replayer->finished()) {
            g.layer->shut_down();
            if (g.replayer->cut()) {
                session.message =
                    "cut short at frame " + std::to_string(g.replayer->end()) + " (no end line)";
            }
            throw game_ended{};
        }
    }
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
    std::optional<recording> played;
    if (!chosen.replay_path.empty()) {
        try {
            played = load_recording(chosen.replay_path);
        } catch (const recording_error& problem) {
            session->message = problem.what();
            return refused;
        }
    }
    session->current = std::make_unique<game>();
    game& g = *session->current;
    g.preferences = {.captions = chosen.captions};
    g.seed = played ? played->seed : chosen.seed ? *chosen.seed : seed_from_system();
    seed_random(g.seed);
    const bool versus = played ? played->versus : chosen.versus;
    try {
        g.web = std::make_unique<web_media>(
            g.page, web_settings{.mute = chosen.mute, .mp3_sounds = true, .versus = versus});
        g.layer = g.web.get();
        if (played) {
            g.replayer = std::make_unique<event_replayer>(*g.layer, std::move(*played));
            g.layer = g.replayer.get();
        }
        if (!chosen.record_path.empty()) {
            g.writer.emplace(chosen.record_path, g.seed, versus);
            g.recorder = std::make_unique<event_recorder>(*g.layer, *g.writer);
            g.layer = g.recorder.get();
        }
        set_media_layer(g.layer);
        start_up(*g.layer);
        match.versus = versus;
        g.pacer.emplace(frames_per_second);
    } catch (const recording_error& refused_path) {
        fail(*session, refused_path.what());
        return refused;
    } catch (const media_error& failure) {
        return fail(*session, failure.what());
    }
    return running;
}

// Runs the frames that are due, at most `most_frames` of them (a test stops the game at a
// chosen frame so). Gives running, quit, replay_over or failed.
EMSCRIPTEN_KEEPALIVE int korvanth_run(page_session* session, int most_frames) {
    if (session == nullptr || !session->current) {
        return failed;
    }
    const bool replaying = session->current->replayer != nullptr;
    try {
        run_due_frames(*session, most_frames);
        return running;
    } catch (const game_ended&) {
        end_game(*session);  // its media layer is already shut down
        return replaying ? replay_over : quit;
    } catch (const media_error& failure) {
        return fail(*session, failure.what());
    }
}

EMSCRIPTEN_KEEPALIVE const char* korvanth_message(page_session* session) {
    return session != nullptr ? session->message.c_str() : "";
}

// The file that holds the last game's recording: complete, or cut short where a write failed;
// "" when the game left none.
EMSCRIPTEN_KEEPALIVE const char* korvanth_recording(page_session* session) {
    return session != nullptr ? session->recording.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE std::uint32_t korvanth_seed(page_session* session) {
    return session != nullptr && session->current ? session->current->seed : 0;
}

// Frames the game has run; the canvas shows the last of them that was drawn.
EMSCRIPTEN_KEEPALIVE double korvanth_frames(page_session* session) {
    return session != nullptr && session->current ? static_cast<double>(session->current->frames)
                                                  : 0;
}

// The texts of the picture on the canvas, as JSON: [[x, y, width, height], ...].
EMSCRIPTEN_KEEPALIVE const char* korvanth_text_boxes(page_session* session) {
    if (session == nullptr) {
        return "[]";
    }
    std::string& boxes = session->boxes;
    boxes = "[";
    if (session->current) {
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

EMSCRIPTEN_KEEPALIVE const char* korvanth_version() {
    return game_version;
}

// The page's keyboard: a press (not the browser's own repeat), a release, the page losing it.
EMSCRIPTEN_KEEPALIVE void korvanth_key_down(page_session* session, const char* name,
                                            const char* code) {
    if (session != nullptr && session->current) {
        session->current->web->key_pressed(name, code);
    }
}

EMSCRIPTEN_KEEPALIVE void korvanth_key_up(page_session* session, const char* code) {
    if (session != nullptr && session->current) {
        session->current->web->key_released(code);
    }
}

EMSCRIPTEN_KEEPALIVE void korvanth_blur(page_session* session) {
    if (session != nullptr && session->current) {
        session->current->web->focus_lost();
    }
}

// The page's controllers, read in each of its animation frames: the buttons held in the
// standard layout (bit n for button n) and the left stick; and one pulled out.
EMSCRIPTEN_KEEPALIVE void korvanth_pad(page_session* session, int pad, std::uint32_t buttons,
                                       double across, double down) {
    if (session != nullptr && session->current) {
        session->current->web->pad_seen(pad, buttons, across, down);
    }
}

EMSCRIPTEN_KEEPALIVE void korvanth_pad_gone(page_session* session, int pad) {
    if (session != nullptr && session->current) {
        session->current->web->pad_gone(pad);
    }
}

// The page's "End game": the window's close button, which a recording keeps as such.
EMSCRIPTEN_KEEPALIVE void korvanth_close(page_session* session) {
    if (session != nullptr && session->current) {
        session->current->web->quit_requested();
    }
}
}
