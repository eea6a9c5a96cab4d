// The assist's strip against the match record, the answers for keys that do nothing, the first
// missile's guide and the resign question.
#include "assist/assist.h"

#include <gtest/gtest.h>

#include "records/frame_counters.h"
#include "shell/battle_frame.h"
#include "shell/frame_loop.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Sets up the global match by hand and reads back what the assist makes of it. Some tests call the
// word functions or strip straight on the record; others send keys through keys_taken, the battle
// rules and frame_ended, the order a frame needs for an answer to appear. Since the match is
// shared, the table tests reset it before each case, while the step-by-step tests let one
// assist_model carry its question, note or guide from check to check.
class Assist : public game_fixture {
  protected:
    Assist() {
        match.flow.shown = screen::battle;
        random.fall_back_to(0);  // the frames' own draws (the enemy's message)
    }
};

// The side is left at its default; the test about a controller builds its event itself to name
// one.
input_event press(key k) {
    return {.type = input_event::kind::key_press, .key = k};
}

// Keeps the order but loses type and side, and a quit would add its key field as well, so the
// check that involves a quit compares whole events instead.
std::vector<key> keys_of(const std::vector<input_event>& events) {
    std::vector<key> keys;
    for (const input_event& e : events) {
        keys.push_back(e.key);
    }
    return keys;
}

// Each line of the strip, from a match record set up as the case says.
TEST_F(Assist, TheStripSaysWhatTheMatchRecordHolds) {
    // Each case fills in just the lines it is about; an empty turn, match_line or tool is skipped
    // below, not expected to be empty.
    struct case_t {
        const char* name;
        std::function<void()> set;
        std::string turn;
        std::string match_line;
        std::string tool;  // "": not checked
    };
    const case_t cases[] = {
        {"player 1's turn, the counter at 0", [] {},
         "Your turn · the computer takes the turn in 20 s", "Round 1 · You: 0 · Computer: 0",
         "Tool: AA site, $20 · , and . change it, z uses it"},
        {"the counter a frame past 19 s", [] { match.attack_timer = attack_limit - 271; },
         "Your turn · the computer takes the turn in 2 s", "", ""},
        {"the computer's turn", [] { match.flow.turn = game_turn::player_2; },
         "The computer's turn · 1 takes the turn back", "", ""},
        {"a missile in flight",
         [] {
             match.flow.mode = game_mode::attack_launch;
             // The seconds left are rounded up: with 270 frames to go the line says 1 s, and with
             // 271, in the case above, 2 s.
             match.attack_timer = attack_limit - 270;
         },
         "Your turn · missile in flight · the computer takes the turn in 1 s", "", ""},
        {"the computer's missile in flight",
         [] {
             // On the computer's turn the line carries no countdown, unlike the same flight on
             // player 1's turn.
             match.flow.mode = game_mode::attack_launch;
             match.flow.turn = game_turn::player_2;
         },
         "The computer's turn · missile in flight", "", ""},
        {"paused", [] { match.flow.paused = true; },
         "Your turn · paused: p plays on · the computer takes the turn in 20 s", "", ""},
        {"an enemy message",
         [] {
             // An enemy message also pauses the game, so both flags are set; the message's words
             // must then replace the plain "paused" ones.
             match.flow.paused = true;
             match.flow.is_enemy_message = true;
         },
         "Your turn · enemy message: p plays on · the computer takes the turn in 20 s", "", ""},
        {"round 3 and both scores",
         [] {
             // Rounds count from 0 in the record and from 1 on the strip, so 2 reads as Round 3. A
             // score below zero keeps its sign.
             match.flow.round = 2;
             match.player_1.score = 12;
             match.player_2.score = -3;
         },
         "", "Round 3 · You: 12 · Computer: -3", ""},
        {"a tool the panel prices at N/A", [] { match.tool_index = 3; }, "", "",
         "Tool: destroy, free · , and . change it, z uses it"},
        {"the radar", [] { match.tool_index = 1; }, "", "",
         "Tool: radar, $50 · , and . change it, z uses it"},
        {"the attack tool", [] { match.tool_index = 6; }, "", "",
         "Tool: attack, free to aim ($4 a missile, $8 a double) · , and . change it, z uses it"},
        {"a missile in flight", [] { match.flow.mode = game_mode::attack_launch; }, "", "",
         "Tools wait until the missile lands"},
        {"choosing a target from a double site",
         [] {
             match.flow.mode = game_mode::attacking;
             // The warhead decides the price shown while aiming: a twin costs the $8 that the
             // attack tool's line gives for a double.
             match.missile.kind = warhead::twin;
         },
         "", "", "Attack: choose a target on the other board, $8, Escape calls it off"},
        {"versus, player 2's turn",
         [] {
             // In versus both lines name the players by number, and player 2's turn gets a
             // countdown, which the computer's turn does not.
             match.versus = true;
             match.flow.turn = game_turn::player_2;
             match.player_2.score = 4;
         },
         "Player 2's turn · Player 1 takes the turn in 20 s", "Round 1 · Player 1: 0 · Player 2: 4",
         ""},
        {"the title", [] { match.flow.shown = screen::title; },
         "Click \"Declare War!\" or press Return to play · Up and Down choose", "", ""},
        {"game over", [] { match.flow.shown = screen::game_over; },
         "Game over · Up and Down choose, Return takes it, or click an item", "", ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same match, so without the reset a turn or mode set by one
        // would show up in the next. The battle screen is chosen again before set runs, because
        // the last cases replace it with another screen.
        reset_records();
        match.flow.shown = screen::battle;
        c.set();
        if (!c.turn.empty()) {
            EXPECT_EQ(turn_words(match), c.turn);
        }
        if (!c.match_line.empty()) {
            EXPECT_EQ(match_words(match), c.match_line);
        }
        if (!c.tool.empty()) {
            EXPECT_EQ(tool_words(match), c.tool);
        }
        // A new model is made for each case: the keys line must be the same on every screen and in
        // every mode listed.
        EXPECT_EQ(assist_model().strip().keys, "F1: keys");
    }
}

// One battle frame on these keys, its rules and the assist's reading of what they answered.
std::string help_after(assist_model& assist, std::vector<input_event> keys) {
    frame_sight frame;
    frame.ran = screen::battle;
    // The rules get just the keys the assist lets through and note their answers in frame.battle.
    // frame_ended has to come after them, since it turns those answers into the strip's help.
    battle_rules(assist.keys_taken(std::move(keys)), frame.battle);
    assist.frame_ended(frame);
    return assist.strip().help;
}

// A key that does nothing says why, as the rules answered it in the frame; a key that acts says
// nothing and clears the last answer.
TEST_F(Assist, AKeyThatDoesNothingSaysWhy) {
    struct case_t {
        const char* name;
        std::function<void()> set;
        key pressed;
        std::string why;  // "": the strip shows no answer
    };
    const case_t cases[] = {
        {"z during a flight",
         [] {
             match.flow.mode = game_mode::attack_launch;
             match.missile.phase = missile_phase::flying;
         },
         key::z, "A missile is in flight: the tools wait until it lands"},
        {"z during the computer's flight",
         [] {
             match.flow.mode = game_mode::attack_launch;
             // Only the turn differs from the case above, and it changes whose missile the answer
             // names.
             match.flow.turn = game_turn::player_2;
             match.missile.phase = missile_phase::flying;
         },
         key::z, "The computer's missile is in flight: your tools wait until it lands"},
        {"z with nothing to aim at",
         [] {
             match.flow.mode = game_mode::attacking;
             // The cursor stands on player 1's own board, which is no target.
             match.cursor = {cursor_look::attack, 100, 150};
         },
         key::z, "Nothing to aim at: move the cursor onto the other board, then z"},
        {"z aiming off the boards",
         [] {
             match.flow.mode = game_mode::attacking;
             // Left of the boards. As the expected words say, the cursor is put back within the
             // frame, so the reason cannot be read from where it stands afterwards.
             match.cursor = {cursor_look::attack, -50, 150};
         },
         key::z,
         "Nothing to aim at there: the cursor went back to your board. Aim at the other board, "
         "then z"},
        {"z off player 1's board", [] { match.cursor.x = -50; }, key::z,
         "The cursor is off your board: the arrows move it, r brings it back"},
        {"z while paused", [] { match.flow.paused = true; }, key::z, "Paused: press p to play on"},
        {"z building on a building",
         [] {
             // A building stands at 100, 100 and land lies at 200, 100, where the same z is
             // expected to build and give no answer.
             match.cursor = {cursor_look::build, 100, 100};
         },
         key::z, "A building stands there: choose land"},
        {"Escape during a flight", [] { match.flow.mode = game_mode::attack_launch; }, key::escape,
         "A missile in flight cannot be called back"},
        {"Escape while building", [] {}, key::escape,
         "Escape calls off an attack: there is none to call off"},
        {"Return on the computer's turn",
         [] {
             match.flow.turn = game_turn::player_2;
             match.flow.mode = game_mode::attack_launch;
         },
         key::enter, "It is the computer's turn already: 1 takes it back"},
        {"1 on player 1's turn", [] {}, key::one, "It is your turn already"},
        {"1 on the computer's turn takes it back",
         [] {
             match.flow.turn = game_turn::player_2;
             // Here 1 does something, so no answer may show; on player 1's own turn, in the case
             // above, the same key is answered.
             match.flow.mode = game_mode::attack_launch;
         },
         key::one, ""},
        {"1 in versus", [] { match.versus = true; }, key::one,
         "1 takes nothing back in a match of two: Return hands the turn over"},
        {"r on the top-left tile",
         [] {
             match.cursor = {cursor_look::build, 50, 100};
         },
         key::r, "The cursor is on the top-left tile already"},
        {"a key the game does not know", [] {}, key::other,
         "That key does nothing here: F1 shows the keys"},
        {"z building on land",
         [] {
             match.cursor = {cursor_look::build, 200, 100};
         },
         key::z, ""},
        {"an arrow", [] {}, key::left, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        reset_records();
        match.flow.shown = screen::battle;
        c.set();
        assist_model assist;
        // The unknown key goes first so that there is an answer to replace. For a key that acts,
        // the alert checked next must be off, which shows that it cleared the earlier answer
        // within the same frame.
        const std::string help = help_after(assist, {press(key::other), press(c.pressed)});
        EXPECT_EQ(assist.strip().alert, !c.why.empty());
        // With no answer the help line may hold other text, such as the guide, so it is compared
        // only when a reason is expected.
        if (!c.why.empty()) {
            EXPECT_EQ(help, c.why);
        }
    }
}

// The answer stays three seconds, and the versus controller of the side not on turn is told so.
TEST_F(Assist, AnAnswerStaysThreeSeconds) {
    assist_model assist;
    match.versus = true;
    // It is player 1's turn, so a z from player 2's side is turned away even though the key itself
    // is a valid one.
    const input_event pad_2{
        .type = input_event::kind::key_press, .key = key::z, .side = input_side::player_2};
    EXPECT_EQ(help_after(assist, {pad_2}), "Player 1's turn: that controller waits for its own");
    frame_sight quiet;
    quiet.ran = screen::battle;
    // help_after has already ended one frame, so counting from 1 makes answer_frames ended frames
    // in all, after which the alert must be gone.
    for (int frame = 1; frame < answer_frames; ++frame) {
        assist.frame_ended(quiet);
    }
    EXPECT_FALSE(assist.strip().alert);
}

// The first missile, step by step from the first battle's start, and no guide once one flew.
TEST_F(Assist, TheGuideLeadsToAFirstMissile) {
    assist_model assist;
    // Reads the strip afresh at each step. No frame runs between the steps up to the launch, so
    // the guide has to follow the record as it stands at the call.
    const auto help = [&] { return assist.strip().help; };
    EXPECT_EQ(help(),
              "First missile: click the tool panel's left arrow twice (or press , twice), "
              "then z");
    // From tool 0 the guide goes back two steps, past the start of the list, to reach the attack
    // tool at 6; from 5 it goes one step forward.
    match.tool_index = 5;
    EXPECT_EQ(help(),
              "First missile: click the tool panel's right arrow once (or press . once), "
              "then z");
    match.tool_index = 6;
    EXPECT_EQ(help(), "First missile: click the cursor's tile (or press z) to take aim");
    // At 550 the cursor is over the computer's board, where no launcher of player 1 can be picked,
    // so the guide first brings it home.
    match.cursor.x = 550;
    EXPECT_EQ(help(),
              "First missile: click a tile of your board twice (or press r, then z) to take aim");
    match.cursor.x = 100;
    match.flow.mode = game_mode::attack;
    EXPECT_EQ(help(), "First missile: click the missile site under the cursor (or press z)");
    // Tiles are 50 pixels apart, so Left twice and Down once lead from 200, 100 to the missile
    // site at 100, 150.
    match.cursor = {cursor_look::attack, 200, 100};
    EXPECT_EQ(help(), "First missile: click a missile site (or Left twice, Down once, then z)");
    match.flow.mode = game_mode::attacking;
    match.cursor = {cursor_look::attack, 550, 450};
    EXPECT_EQ(help(),
              "First missile: click a tile of the computer's board to aim, again to fire (or the "
              "arrows, then z)");
    match.flow.mode = game_mode::attack_launch;
    // This ended frame lets the assist see the missile in flight. Build mode and tool 0 then
    // return, which brought up the guide's first step at the start, so only the model's own memory
    // keeps the guide away.
    assist.frame_ended(frame_sight{});
    match.flow.mode = game_mode::build;
    match.tool_index = 0;
    EXPECT_EQ(help(), "Tool: AA site, $20 · , and . change it, z uses it") << "the guide is gone";
}

// Under the assist q asks first: the first q never reaches the rules; a second q is the game's,
// any other key clears the question and goes on as itself. Off the battle q is the game's.
TEST_F(Assist, QAsksBeforeResigning) {
    assist_model assist;
    EXPECT_TRUE(assist.keys_taken({press(key::q)}).empty());
    EXPECT_EQ(assist.strip().help, resign_question);
    EXPECT_EQ(keys_of(assist.keys_taken({press(key::q)})), std::vector<key>{key::q});
    EXPECT_FALSE(assist.asking());

    // The held q is dropped, not delayed: left passes before the question, q opens it, and z
    // closes it and passes.
    EXPECT_EQ(keys_of(assist.keys_taken({press(key::left), press(key::q), press(key::z)})),
              (std::vector<key>{key::left, key::z}))
        << "z answers the question and goes on as z";
    EXPECT_FALSE(assist.asking());

    const input_event quit{.type = input_event::kind::quit};
    // A quit passes through at once and is no key press, so the question stays open into the next
    // check.
    EXPECT_EQ(assist.keys_taken({press(key::q), quit}), std::vector<input_event>{quit});
    EXPECT_TRUE(assist.asking()) << "closing the window answers nothing";

    match.flow.shown = screen::title;
    // On the title the q passes and the question left open above is closed with it.
    EXPECT_EQ(keys_of(assist.keys_taken({press(key::q)})), std::vector<key>{key::q});
    EXPECT_FALSE(assist.asking());

    // A recording holds only the q that reached the rules, so a replay must let the first one
    // through; holding it back would change the game.
    assist_model replay(/*hold_keys=*/false);
    match.flow.shown = screen::battle;
    EXPECT_EQ(keys_of(replay.keys_taken({press(key::q)})), std::vector<key>{key::q});
}

TEST_F(Assist, TheNoteComesBeforeAnswersAndTheGuide) {
    assist_model assist;
    // The guide would show here, as in any first battle, but the note hides it.
    assist.set_note("waiting for the other player");
    EXPECT_EQ(assist.strip().help, "waiting for the other player");
    assist.keys_taken({press(key::q)});
    EXPECT_EQ(assist.strip().help, resign_question) << "the question comes first";
    assist.set_note("");
    // The question from the q above is still open. The unknown key closes it and goes on to the
    // rules, and with the note taken away their answer shows, ahead of the guide.
    EXPECT_EQ(help_after(assist, {press(key::other)}),
              "That key does nothing here: F1 shows the keys");
}

}  // namespace
}  // namespace korvanth::tests
