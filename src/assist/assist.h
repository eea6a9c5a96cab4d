// The assist: what a newcomer needs to read beside the game's own picture, and the one key it
// holds back. It reads the match record and never changes it; the picture, the rules and the
// recording stay the game's own. The session runs it when asked (--assist, the page, ./play).
//
// The strip under the picture, in two lines:
//   whose turn · a missile in flight or the pause · seconds until the attack counter hands the
//   turn over                                                   Round · both scores
//   the question, the note, the answer or the first missile's guide, else the tool and its
//   price                                                                  F1: keys
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_rate.h"
#include "platform/media.h"
#include "records/match_state.h"
#include "shell/frame_loop.h"

namespace korvanth {

// The strip's words for one picture; "" where a part has nothing to say.
struct strip_text {
    std::string turn;    // "Your turn · the computer takes the turn in 20 s", "Player 2's turn"
    std::string match;   // "Round 1 · You 0 · Computer 0"
    std::string help;    // the question, the note, an answer, the guide; else the tool, its price
    std::string keys;    // "F1: keys"
    bool alert = false;  // help asks the resign question or answers a key
    friend bool operator==(const strip_text&, const strip_text&) = default;
};

// How long an answer stays: three seconds of game frames.
constexpr int answer_frames = 3 * frames_per_second;

inline constexpr const char* resign_question = "Resign? q again to confirm, any other key to go on";
inline constexpr const char* quit_question =
    "Leave the game? Return again to leave, any other key to stay";
inline constexpr const char* keys_hint = "F1: keys";

// The side this machine plays in a match over the network; none where every side sits at this
// machine (the game against the computer, and versus at one keyboard).
using network_side = std::optional<game_turn>;

// What became of a key, in the strip's words, as the rules answered it; `state` is the match
// as the frame left it. "" for a key that did what it says.
std::string answer_words(const match_record& state, const answered_key& taken);

// A warning of the slot in words, "" for none.
std::string warning_words(warning_kind shown);

// The tool selected and what it costs, in words: "Tool: radar, $50", "Tool: destroy, free".
std::string tool_words(const match_record& state);

// The first missile's next step, from the match record; "" when there is none to give.
std::string guide_words(const match_record& state);

// Whether the cursor is on the board of the side whose keys act (player 1, or in versus the
// side on turn).
bool on_own_board(const match_record& state);

// Seconds, rounded up, until the attack counter hands the turn over.
int seconds_to_attack(const match_record& state);

// The shorter way round the tool panel to the attack tool: `steps` presses of comma (left) or
// period (right); 0 when it is chosen.
struct tool_route {
    bool left = true;
    int steps = 0;
};
tool_route route_to_attack(int tool_index);

// "once", "twice", "3 times".
std::string times(int count);

// Whose turn, a missile in flight or the pause, and the attack counter's seconds; over the
// network, whether the turn is this machine's or its player watches.
std::string turn_words(const match_record& state, network_side own = {});
// The round and both scores, this machine's side named over the network; "" off the battle
// screen.
std::string match_words(const match_record& state, network_side own = {});

// Over the network, why this machine's key waits: the other side's turn ("" on its own turn).
std::string watch_words(const match_record& state, game_turn own);

class assist_model {
  public:
    // `hold_keys`: the keys are the player's own, so the first q may be held back; a replay's
    // keys are the game's as they were played and pass untouched.
    // `own`: the side this machine plays over the network.
    explicit assist_model(bool hold_keys = true, network_side own = {})
        : hold_keys_(hold_keys), own_(own) {}

    // The keys a frame takes, before the rules see them: in battle the first q stops here and
    // asks, and on the title so does Return on "Resign!"; the next key answers it (the same
    // key again goes on as the game's, any other key clears the question and goes on as
    // itself).
    std::vector<input_event> keys_taken(std::vector<input_event> taken);

    // After a frame's rules ran: the keys' answers it left (the last key's answer stands, a key
    // that acted clears it), the answer counted down, whether the first missile has flown.
    void frame_ended(const frame_sight& frame);

    // The strip for the picture the frame left.
    strip_text strip() const;

    // A line for the front end to fill, shown before answers and the guide ("waiting for the
    // other player"); "" clears it.
    void set_note(std::string note) { note_ = std::move(note); }

    bool asking() const { return asked_ != question::none; }

  private:
    bool hold_keys_;
    network_side own_;
    // Under a question the first q in battle, or Return on the title's "Resign!", waits.
    enum class question : std::uint8_t { none, resign, quit };
    question asked_ = question::none;
    bool watched_ = false;  // in the frame under way: a key answered by the watch
    bool guiding_ = true;   // until the first missile flies or the first battle ends
    std::string answer_;
    int answer_left_ = 0;
    std::string note_;
    // Versus at one keyboard: the turn as the last frame left it, and how long the strip still
    // asks to pass the keyboard after a hand-over.
    game_turn last_turn_ = game_turn::player_1;
    int passing_left_ = 0;
};

}  // namespace korvanth
