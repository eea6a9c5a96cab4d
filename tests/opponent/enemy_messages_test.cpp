// Enemy messages: when they play, what they play, and what they pause.
#include <string>

#include "combat/tools.h"
#include "opponent/enemy_messages.h"
#include "records/match_state.h"
#include "records/tiles.h"
#include "records/tool_table.h"
#include "shell/combat_scene.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Drives an enemy message through the two stages of a battle frame: enemy_message fills a
// combat_events, and show_combat then acts on it. The outcome is read from two places, the
// play_file calls recorded by the fake media layer and the flags in match.flow. Tests set
// disable_messages or the board before calling start, because both decide whether the message is
// heard.
class EnemyMessage : public game_fixture {
  protected:
    // Asks for a message and plays what it raised, as the battle frame does.
    void start(std::string_view file) {
        combat_events events;
        enemy_message(file, events);
        show_combat(events);
    }
    std::vector<std::string> files_played() const {
        std::vector<std::string> paths;
        for (const media_call& call : fake.of_kind(media_call::kind::play_file)) {
            paths.push_back(call.words);
        }
        return paths;
    }
};

// Nothing is set up first, so this pins the state of a new match: messages stay off until the
// toggle is used.
TEST_F(EnemyMessage, SwitchedOffAtStartNothingPlaysOrPauses) {
    start("enemy-message-no-quarter.wav");
    EXPECT_TRUE(files_played().empty());
    EXPECT_FALSE(match.flow.paused);
    EXPECT_FALSE(match.flow.is_enemy_message);
}

TEST_F(EnemyMessage, TheToggleSwitchesThemOnAndTheFileIsPlayedByPath) {
    do_tool(match.player_1.map, tool::toggle_messages, match.player_2.map);
    ASSERT_FALSE(match.flow.disable_messages);

    start("enemy-message-how-fun-is-hardball.wav");

    EXPECT_EQ(files_played(),
              std::vector<std::string>{"./assets/audio/enemy-message-how-fun-is-hardball.wav"});
    EXPECT_TRUE(match.flow.paused);
    EXPECT_TRUE(match.flow.is_enemy_message);
}

TEST_F(EnemyMessage, PlaysAgainWhileOneIsStillRunning) {
    match.flow.disable_messages = false;
    // The flag left by a running message must not block the next one, which pauses the match
    // afresh.
    match.flow.is_enemy_message = true;
    match.flow.paused = false;  // the pause key lifted the first message's pause
    start("enemy-message-best-aas.wav");
    EXPECT_EQ(files_played(),
              std::vector<std::string>{"./assets/audio/enemy-message-best-aas.wav"});
    EXPECT_TRUE(match.flow.paused);
    EXPECT_TRUE(match.flow.is_enemy_message);
}

TEST_F(EnemyMessage, SilentWhenPlayerOneHasNoBuildingLeft) {
    match.flow.disable_messages = false;
    // Six rows of six tiles with no building among them.
    set_player_board("~~~~~~ ~.#..~ ~....~ ~..#.~ ~....~ ~~~~~~");
    start("enemy-message-how-fun-is-hardball.wav");
    EXPECT_TRUE(files_played().empty());
    EXPECT_FALSE(match.flow.paused);
    EXPECT_FALSE(match.flow.is_enemy_message);

    // One radar is enough to be taunted.
    find_tile(match.player_1.map, 100, 100)->kind = tile_kind::radar;
    start("enemy-message-how-fun-is-hardball.wav");
    // The count covers the whole test, so 1 also shows that the first start added nothing.
    EXPECT_EQ(files_played().size(), 1u);
}

TEST_F(EnemyMessage, AMissingRecordingThrowsWithItsName) {
    match.flow.disable_messages = false;
    const std::string path = "./assets/audio/enemy-message-pass-your-aas.wav";
    // The fake is given the full path, while start takes the bare file name.
    fake.missing.push_back(path);
    try {
        start("enemy-message-pass-your-aas.wav");
        // Without this, a start that throws nothing would pass the test.
        FAIL() << "a missing recording must stop the game";
    } catch (const media_error& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace korvanth::tests
