// Who is who in the strip of a match of two: at one keyboard, the hand-over asks for the keyboard
// to pass; over the network, the strip names this game's side and says to watch the other's turn.
#include <gtest/gtest.h>

#include "assist/assist.h"
#include "records/frame_counters.h"
#include "session/game_session.h"
#include "support/game_fixture.h"
#include "support/recording_media.h"

namespace korvanth::tests {
namespace {

struct free_screen : paced_screen {
    void show_frame(bool) override {}
    int take_waited_ms() override { return 0; }
    bool frames_held() const override { return false; }
};

const std::string pass_player_2 = "Player 2's turn: pass the keyboard";
const std::string pass_player_1 = "Player 1's turn: pass the keyboard";

// Versus at one keyboard, through the session as the desktop and the page run it: each
// hand-over, by Return or by the attack clock, asks for the keyboard for three seconds; the
// match's opening asks nothing, and neither does the game against the computer.
TEST(SidesAtOneKeyboard, EachHandOverAsksToPassTheKeyboard) {
    for (const bool versus : {true, false}) {
        SCOPED_TRACE(versus ? "versus" : "against the computer");
        recording_media fake;
        free_screen screen;
        game_session game({.seed = 5, .versus = versus, .assist = true});
        ASSERT_TRUE(game.start(fake, screen));
        const auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                ASSERT_EQ(game.step(), game_step::ran);
            }
        };
        fake.press(key::enter);  // "Declare War!"
        run(1);
        ASSERT_EQ(match.flow.shown, screen::battle);
        run(10);
        EXPECT_NE(game.strip().help, pass_player_1);

        fake.press(key::enter);
        run(1);
        if (!versus) {
            EXPECT_EQ(match.flow.turn, game_turn::player_2);
            EXPECT_EQ(game.strip().help.find("pass the keyboard"), std::string::npos);
            continue;
        }
        ASSERT_EQ(match.flow.turn, game_turn::player_2);
        EXPECT_EQ(game.strip().help, pass_player_2);
        EXPECT_TRUE(game.strip().alert);
        run(answer_frames - 1);
        EXPECT_EQ(game.strip().help, pass_player_2);
        run(1);
        EXPECT_NE(game.strip().help, pass_player_2);

        run(attack_limit - answer_frames - 1);  // the clock runs out on player 2
        ASSERT_EQ(match.flow.turn, game_turn::player_1);
        EXPECT_EQ(game.strip().help, pass_player_1);
    }
}

class SidesOverTheNetwork : public game_fixture {
  protected:
    SidesOverTheNetwork() {
        match.versus = true;
        match.flow.shown = screen::battle;
    }
};

// The strip's two top lines name this game's side and, on the other side's turn, say to watch.
TEST_F(SidesOverTheNetwork, TheStripNamesThisGamesSideAndSaysToWatch) {
    const struct {
        game_turn own, turn;
        std::string turn_line, match_line;
    } cases[] = {
        {game_turn::player_1, game_turn::player_1,
         "Your turn (player 1) · Player 2 takes the turn in 20 s",
         "Round 1 · Player 1 (you): 3 · Player 2: 7"},
        {game_turn::player_1, game_turn::player_2,
         "Player 2's turn: watch (you are player 1) · you take the turn in 20 s",
         "Round 1 · Player 1 (you): 3 · Player 2: 7"},
        {game_turn::player_2, game_turn::player_1,
         "Player 1's turn: watch (you are player 2) · you take the turn in 20 s",
         "Round 1 · Player 1: 3 · Player 2 (you): 7"},
        {game_turn::player_2, game_turn::player_2,
         "Your turn (player 2) · Player 1 takes the turn in 20 s",
         "Round 1 · Player 1: 3 · Player 2 (you): 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn_line);
        match.flow.turn = c.turn;
        match.player_1.score = 3;
        match.player_2.score = 7;
        EXPECT_EQ(turn_words(match, c.own), c.turn_line);
        EXPECT_EQ(match_words(match, c.own), c.match_line);
        const strip_text strip = assist_model(true, c.own).strip();
        EXPECT_EQ(strip.turn, c.turn_line);
        // The bottom line: the tools while they are this game's, else to watch.
        EXPECT_EQ(strip.help.rfind("Tool: ", 0) == 0, c.own == c.turn) << strip.help;
    }
    // At one keyboard neither side is "you".
    match.flow.turn = game_turn::player_2;
    EXPECT_EQ(turn_words(match), "Player 2's turn · Player 1 takes the turn in 20 s");
}

// On the other side's turn every key of this game says why it waits, q too, which asks nothing:
// it would resign nothing. On its own turn the keys are the game's as ever.
TEST_F(SidesOverTheNetwork, AKeyOnTheOtherSidesTurnSaysToWatch) {
    assist_model assist(true, game_turn::player_2);
    for (const key pressed : {key::z, key::q, key::enter, key::left}) {
        SCOPED_TRACE(static_cast<int>(pressed));
        const std::vector<input_event> passed =
            assist.keys_taken({{.type = input_event::kind::key_press, .key = pressed}});
        ASSERT_EQ(passed.size(), 1u);  // the lockstep still sends it; the rules refuse it
        EXPECT_FALSE(assist.asking());
        frame_sight frame;  // the rules refuse it too: the watch's words stand
        frame.ran = screen::battle;
        frame.battle.keys = {{.pressed = pressed, .answer = key_answer::other_sides_turn}};
        assist.frame_ended(frame);
        EXPECT_EQ(assist.strip().help,
                  "Player 1's turn: watch; your keys act when the turn is yours");
        EXPECT_TRUE(assist.strip().alert);
    }
    match.flow.turn = game_turn::player_2;
    EXPECT_EQ(watch_words(match, game_turn::player_2), "");
    EXPECT_TRUE(assist.keys_taken({{.type = input_event::kind::key_press, .key = key::q}}).empty());
    EXPECT_TRUE(assist.asking());
}

}  // namespace
}  // namespace korvanth::tests
