// One game, whatever window or page it runs in: its seed, where its keys come from, its
// recording, the running of its frames at the game's pace and the words it ends with. The
// desktop's main and the page's glue only build the media layer and say when to step.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assist/assist.h"
#include "assist/pointing.h"
#include "platform/media.h"
#include "platform/pacer.h"
#include "replay/recording_file.h"
#include "replay/replay_media.h"
#include "shell/battle_frame.h"
#include "shell/frame_loop.h"

namespace korvanth {

class front_layer;

// Where the game's keys come from: the player's own, a recording, a peer. The game takes
// them through the media layer the source gives; a frame runs only once its keys are there.
class input_source {
  public:
    enum class readiness { ready, not_yet, over, failed };

    virtual ~input_source() = default;
    // The layer the game takes its events from, drawn on through it.
    virtual media& layer() = 0;
    // Whether the next game frame's keys are there, still to come, or there are no more
    // (failed: they cannot come, a match broken off).
    virtual readiness next_frame() = 0;
    // How long the last next_frame() waited for the keys: the pace moves on by it.
    virtual std::chrono::steady_clock::duration waited() const { return {}; }
    // After each frame that ran.
    virtual void frame_ran() {}
    // Why the keys ended, in the game's words; "" when there is nothing to say.
    virtual std::string end_note() const { return {}; }
    // Whether the keys are a recording's.
    virtual bool replayed() const { return false; }
    // Whether the game may hold its frames (the keys card): not where another game waits
    // for this one's.
    virtual bool may_hold_frames() const { return true; }
};

// The player's keys as the media layer takes them: always there, never over.
std::unique_ptr<input_source> player_keys(media& real);
// A recording's keys, frame by frame; only a quit request from the real layer gets through.
std::unique_ptr<input_source> replayed_keys(media& real, recording played);

// How a game is to be played, as the options say.
struct session_options {
    std::optional<std::uint32_t> seed;  // none: one from the system
    std::string replay_path;            // a recording to replay; empty: the player plays
    bool versus = false;                // a second person holds player 2's side
    bool assist = false;                // the strip, pointing and the resign question
    screen_preferences preferences;
};

// What a step of the game came to.
enum class game_step {
    ran,      // a frame ran
    waiting,  // the next frame's keys are not there yet; nothing ran
    quit,     // a frame quit the game: the close button, "Resign!", "End game"
    over,     // the keys ran out: a replay has ended
    failed,   // the media layer failed; failure() says how
};

class game_session {
  public:
    // Reads the recording to replay and picks the seed, touching nothing else. Throws
    // recording_error for a recording that cannot be read.
    explicit game_session(const session_options& chosen);
    ~game_session();
    game_session(const game_session&) = delete;
    game_session& operator=(const game_session&) = delete;

    // Claims the file the game is recorded to; before a window opens, so that a second game
    // on it is refused first. Throws recording_error (taken) or media_error (not writable).
    void record_to(const std::string& path);
    // A match over the network, before record_to: the relay gives the seed and the side this
    // game plays; a second person holds the other.
    void join_match(std::uint32_t seed, game_turn side);

    // Starts the game on the real layer: the seed, the keys (the player's or the recording's,
    // or `source` made round the layer), the recorder, the window, the assets and the first
    // values. False on a failure of the media layer, which is then shut down.
    using source_maker = std::function<std::unique_ptr<input_source>(media& real)>;
    bool start(media& real, paced_screen& screen, const source_maker& source = {});

    // Runs the next game frame once its keys are there; a frame that ends the game shuts the
    // media layer down. The one rule by which every front end steps the game.
    game_step step();

    // Runs frames at the game's pace, sleeping between them, showing as many as the screen
    // takes, until the game ends (the desktop). Gives quit, over or failed.
    game_step run_paced(double pictures_per_second);
    // Runs the frames due now, at most `most`, and draws only the last of them (the page's
    // animation frame). Gives ran until the game ends.
    game_step run_due(int most);

    // The assist (see assist/assist.h), for either front end. After start():
    //   strip()        the strip's words for the picture last shown; the desktop is also
    //                  handed them each frame by on_strip(), before that picture is presented;
    //   point(x, y, b) a click or a tap at (x, y) on the game's 850 x 750 picture: the keys it
    //                  stands for (assist/pointing.h) go to the next frame, through the
    //                  recorder like any key; nothing without the assist;
    //   hover(x, y)    the pointer moved to (x, y): on a menu the item under it is chosen by
    //                  the next frame's Up or Down keys;
    //   set_note(s)    a line of the front end's own ("waiting for the other player"), "" none;
    //   hold_frames(b) the front end's keys card is shown: no game frame runs, the recording
    //                  is unchanged, a close request still ends the game.
    // The keyboard's keys go in as they always did, through the media layer the session was
    // started on.
    bool assisted() const;
    const strip_text& strip() const;
    void on_strip(std::function<void(const strip_text&)> shown);
    void point(double x, double y, pointer_button button);
    void hover(double x, double y);
    void set_note(std::string note);
    void hold_frames(bool held) { held_ = held; }

    // The clock the frames keep time by, and the sleep between them; before start(). A test's
    // own clock runs the frames it sets due, however busy the machine.
    void keep_time_by(frame_pacer::time_source time) { time_ = std::move(time); }

    std::uint32_t seed() const { return seed_; }
    // A versus match: asked for, or the recording replayed is one.
    bool versus() const { return versus_; }
    // The side this game plays over the network; none where every side plays here.
    network_side own_side() const { return own_side_; }
    // Frames run so far.
    std::uint64_t frames() const { return frames_; }
    bool replaying() const { return played_.has_value() || (source_ && source_->replayed()); }
    // How the game ended, "" when it needs no word ("cut short at frame 12 (no end line)").
    const std::string& end_note() const { return end_note_; }
    // What failed, first the failure, then anything that failed while shutting down.
    const std::vector<std::string>& failure() const { return failure_; }
    // Where this game's recording is (complete or cut short), "" when it left none.
    std::string recorded_path() const;

  private:
    game_step end(game_step how);
    game_step fail(const media_error& failure);

    std::uint32_t seed_ = 0;
    bool versus_ = false;
    network_side own_side_;
    bool assist_ = false;
    bool held_ = false;
    screen_preferences preferences_;
    std::optional<recording> played_;         // until the game starts with it
    std::optional<recording_writer> writer_;  // outlives the recorder that writes to it
    frame_sight sight_;                       // the last frame's, read by the front layer
    std::unique_ptr<front_layer> front_;      // between the device and the source
    std::unique_ptr<input_source> source_;
    std::unique_ptr<event_recorder> recorder_;
    media* layer_ = nullptr;  // what the game draws on and takes its events from
    paced_screen* screen_ = nullptr;
    frame_pacer::time_source time_;
    std::optional<frame_pacer> pacer_;
    std::uint64_t frames_ = 0;
    bool ended_ = false;
    std::string end_note_;
    std::vector<std::string> failure_;
};

}  // namespace korvanth
