// The keys card's words follow the game: the next missile's steps from where the battle stands,
// the turn's clock as the counter stands, and the side that plays.
#include "assist/keys_card.h"

#include <gtest/gtest.h>

#include "records/frame_counters.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// These tests share one global match record through the fixture: a test sets the fields it needs,
// then reads the card that card_words builds from them.
class KeysCard : public game_fixture {};

// Joins heading, steps and turns into one text, so that a single search can show a word to be
// missing from the whole card.
std::string all_of(const card_text& words) {
    std::string text = words.heading + "\n";
    for (const std::string& step : words.steps) {
        text += step + "\n";
    }
    return text + words.turns;
}

// Each case expects the full list of steps, not just the changed one. Steps already done drop off
// the front and the rest are numbered anew from 1, so a change of wording in a late step touches
// nearly every case.
TEST_F(KeysCard, TheStepsStartWhereTheBattleStands) {
    struct case_t {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> steps;
    };
    const case_t cases[] = {
        {"the title",
         [] { match.flow.shown = screen::title; },
         {"1.  \"Declare War!\": Return (Back on a controller), or click it.",
          "2.  The Attack tool: , twice (LB twice), or click the tool panel's left half twice.",
          "3.  z (A), or click the cursor's tile: the cursor turns red.",
          "4.  A missile site: the arrows, then z (A), or click it; the cursor jumps to the "
          "computer's board.",
          "5.  A target on the computer's board: the arrows, then z (A), or click a tile twice ($4 "
          "a "
          "missile, $8 a double)."}},
        {"the attack tool taken, the cursor off the board",
         [] {
             // Index 6 is the attack tool, so no comma presses are asked for; the next case's 7 is
             // one past it, hence one press. Player 1's board spans x 50 to 349, six columns of
             // 50, so 400 puts the cursor off it and the step asks for r before z.
             match.tool_index = 6;
             match.cursor.x = 400;
         },
         {"1.  The Attack tool is chosen already: r, then z (Y, then A), or click a tile of your "
          "board twice: the cursor turns red.",
          "2.  A missile site: the arrows, then z (A), or click it; the cursor jumps to the "
          "computer's board.",
          "3.  A target on the computer's board: the arrows, then z (A), or click a tile twice ($4 "
          "a "
          "missile, $8 a double)."}},
        {"the tool after attack: the right way round",
         [] { match.tool_index = 7; },
         {"1.  The Attack tool: , once (LB once), or click the tool panel's left half once.",
          "2.  z (A), or click the cursor's tile: the cursor turns red.",
          "3.  A missile site: the arrows, then z (A), or click it; the cursor jumps to the "
          "computer's board.",
          "4.  A target on the computer's board: the arrows, then z (A), or click a tile twice ($4 "
          "a "
          "missile, $8 a double)."}},
        {"choosing a target",
         [] { match.flow.mode = game_mode::attacking; },
         {"1.  A target on the computer's board: the arrows, then z (A), or click a tile twice ($4 "
          "a "
          "missile, $8 a double)."}},
        {"the computer's turn",
         [] {
             // With the mode already at attack, the list goes from waiting for the turn straight
             // to the missile site, with no tool step or first z between.
             match.flow.turn = game_turn::player_2;
             match.flow.mode = game_mode::attack;
         },
         {"1.  The computer's turn: 1 takes it back (right stick press), or wait.",
          "2.  A missile site: the arrows, then z (A), or click it; the cursor jumps to the "
          "computer's board.",
          "3.  A target on the computer's board: the arrows, then z (A), or click a tile twice ($4 "
          "a "
          "missile, $8 a double)."}},
        {"no missile site left",
         [] {
             for (tile_player1& tile : match.player_1.map) {
                 tile.launcher = false;
             }
         },
         {"1.  You have no missile site left: build one (the missile site tool) first."}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset wipes what the last case left, the battle screen is the
        // common start, and c.set() comes last so that the title case can override the screen.
        reset_records();
        match.flow.shown = screen::battle;
        c.set();
        EXPECT_EQ(card_words(match).steps, c.steps);
        EXPECT_EQ(card_words(match).heading, "Your next missile");
    }
}

// The computer's clock as the counter stands, not as a new round has it.
TEST_F(KeysCard, TheClockIsTheCountersOwn) {
    match.flow.shown = screen::battle;
    // The counter runs at 270 to the second, so this leaves 9 * 270 = 2430 counts before
    // attack_limit and the card must say 9 s. A card that assumed a fresh counter would say 20 s,
    // as in the match of two below.
    match.attack_timer = attack_limit - 9 * 270;
    EXPECT_EQ(card_words(match).turns,
              "Income every 6 s. The computer takes the turn in 9 s, or when Return hands it "
              "over.");
    match.flow.turn = game_turn::player_2;
    EXPECT_EQ(card_words(match).turns,
              "Income every 6 s. The computer has the turn until its missile lands, or 1 takes "
              "it back.");
}

// In a match of two the card speaks of player 2, never of the computer; over the network it
// names this game's side and tells it to watch the other's turn.
TEST_F(KeysCard, AMatchOfTwoSpeaksOfBothPlayers) {
    match.flow.shown = screen::battle;
    match.versus = true;
    match.flow.turn = game_turn::player_2;
    // The cursor sits on the launcher of a one-tile board. Without a launcher the card could
    // shrink to the build-first line, as in the table above, and the search for "computer" would
    // have little to read.
    match.cursor = {cursor_look::build, 700, 550};
    match.player_2.map = {{.x = 700, .y = 550, .launcher = true}};
    // No side is given, which stands for one keyboard: the card addresses whoever has the turn,
    // here player 2.
    const card_text here = card_words(match);
    EXPECT_EQ(here.heading, "Player 2's next missile");
    EXPECT_EQ(here.turns,
              "Income every 6 s. Return hands the turn over; a turn has 20 s (Player 1's in 20 s). "
              "Player 2 plays the same keys.");
    EXPECT_EQ(all_of(here).find("computer"), std::string::npos) << all_of(here);

    const card_text watching = card_words(match, game_turn::player_1);
    EXPECT_EQ(watching.heading, "Your next missile (you are player 1)");
    EXPECT_EQ(watching.steps.front(), "1.  Player 2's turn: watch; your steps start on your turn.");
    EXPECT_EQ(watching.turns,
              "Income every 6 s. Return hands the turn over; a turn has 20 s (yours in 20 s). Your "
              "keys act on your turn only.");
    EXPECT_EQ(all_of(watching).find("computer"), std::string::npos) << all_of(watching);
}

// The plain game has no pointing: the card's steps speak of keys only.
TEST_F(KeysCard, WithoutPointingTheStepsAreKeysOnly) {
    match.flow.shown = screen::battle;
    const std::string text = all_of(card_words(match, {}, /*pointing=*/false));
    EXPECT_EQ(text.find("click"), std::string::npos) << text;
    // Keeps the check above from passing on an empty card: the key steps must still be there.
    EXPECT_NE(text.find("z (A)"), std::string::npos) << text;
}

}  // namespace
}  // namespace korvanth::tests
