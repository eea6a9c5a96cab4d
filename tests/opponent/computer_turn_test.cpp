// Whole computer turns and enemy messages, frame by frame through the battle screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/missile.h"
#include "records/frame_counters.h"
#include "records/match_state.h"
#include "records/tiles.h"
#include "shell/battle_frame.h"
#include "shell/catalogue.h"
#include "shell/frame_loop.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// What one frame did, from the fake's log.
struct frame_log {
    std::vector<media_call> calls;

    int plays_of(const sound* effect) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [effect](const media_call& c) {
                return c.what == media_call::kind::play && c.effect == effect;
            }));
    }
    bool draws(const image* picture) const {
        return std::any_of(calls.begin(), calls.end(), [picture](const media_call& c) {
            return c.what == media_call::kind::draw && c.picture == picture;
        });
    }
    bool shows_text(const std::string& words) const {
        return std::any_of(calls.begin(), calls.end(), [&words](const media_call& c) {
            return c.what == media_call::kind::render_text && c.words == words;
        });
    }
    std::vector<std::string> files_played() const {
        std::vector<std::string> paths;
        for (const media_call& c : calls) {
            if (c.what == media_call::kind::play_file) {
                paths.push_back(c.words);
            }
        }
        return paths;
    }
};

class ComputerTurn : public game_fixture {
  protected:
    ComputerTurn() {
        match.flow.shown = screen::battle;  // on the battle screen
        random.fall_back_to(1);             // draws the steering below does not cover
    }

    // One frame of whatever screen the flags select, with the missile steered home.
    frame_log frame() {
        steer_missile();
        const std::size_t from = fake.calls.size();
        run_frame();
        frame_log log{{fake.calls.begin() + static_cast<long>(from), fake.calls.end()}};
        ++frames_run;
        return log;
    }

    // Frames until the flight under way has ended (mode back to "build"); the logs of all.
    std::vector<frame_log> fly_to_the_end(int most = 3000) {
        std::vector<frame_log> logs;
        do {
            logs.push_back(frame());
        } while (match.flow.mode == game_mode::attack_launch &&
                 static_cast<int>(logs.size()) < most);
        EXPECT_EQ(match.flow.mode, game_mode::build) << "the flight did not end";
        return logs;
    }

    // Scripts the missile's next step so that a flight under way comes home in a few dozen
    // frames: each approach step as near the remaining distance as a draw allows, each
    // kick-back as short as it can be.
    void steer_missile() {
        const missile_record& m = match.missile;
        const bool flying =
            match.flow.mode == game_mode::attack_launch && m.target_x != 0 && !exploding(m);
        if (!flying || match.flow.paused) {
            return;
        }
        if (m.duration > 50) {
            random.then({50, 100});
            return;
        }
        random.then(
            {closest_k(7, m.target_x - m.current_x), closest_k(5, m.target_y - m.current_y)});
    }

    static int closest_k(double factor, double distance) {
        if (std::abs(distance) < 0.1) {
            return 50;
        }
        return std::clamp(static_cast<int>(std::lround(factor / std::abs(distance))), 1, 50);
    }

    static int count_if(const std::vector<frame_log>& logs, bool (*test)(const frame_log&)) {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), test));
    }

    int frames_run = 0;
};

// Messages on with the toggle tool: comma from the AA tool selects it, z switches.
void switch_messages_on(recording_media& fake) {
    fake.press(key::comma);
    fake.press(key::z);
}

const char* const one_missile_site = "~~~~~~ ~m...~ ~....~ ~....~ ~....~ ~~~~~~";
// A building, so the board is not beaten, but no missile site.
const char* const radar_only = "~~~~~~ ~r...~ ~....~ ~....~ ~....~ ~~~~~~";

TEST_F(ComputerTurn, ReturnHandsOverAndTheComputerFliesAgainstPlayerOnesDefence) {
    set_computer_board(one_missile_site);
    fake.press(key::enter);
    const frame_log first = frame();

    // The launch: from its only missile site at the upgraded AA site at (250, 250).
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    EXPECT_EQ(match.missile.original_x, 550);
    EXPECT_EQ(match.missile.original_y, 450);
    EXPECT_EQ(match.missile.target_x, 250);
    EXPECT_EQ(match.missile.target_y, 250);
    EXPECT_EQ(first.plays_of(assets.launch_sound0), 1);
    EXPECT_TRUE(first.draws(assets.missile_blue_mirrored));

    std::vector<frame_log> flight = fly_to_the_end();
    EXPECT_EQ(flight.back().files_played(), std::vector<std::string>{})
        << "messages start switched off";

    // Player 1's AA sites fired, but the missile got through and wrecked the target.
    EXPECT_GE(
        count_if(flight, [](const frame_log& f) { return f.plays_of(assets.launch_sound1) > 0; }),
        1);
    EXPECT_GE(
        count_if(flight, [](const frame_log& f) { return f.draws(assets.missile_white_mirrored); }),
        1);
    EXPECT_GE(count_if(flight,
                       [](const frame_log& f) { return f.plays_of(assets.explosion_sound1) > 0; }),
              1);
    EXPECT_EQ(find_tile(match.player_1.map, 250, 250)->kind, tile_kind::ruin);
    EXPECT_EQ(find_tile(match.player_1.map, 150, 250)->kind, tile_kind::aa_site)
        << "outside the block";
    EXPECT_EQ(match.player_2.score, 1) << "the one building in the block, scored once";

    // The turn is player 1's again and the computer prepares nothing more.
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    const frame_log after = frame();
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.missile.target_x, 0);
    EXPECT_FALSE(after.draws(assets.missile_blue_mirrored));
}

TEST_F(ComputerTurn, KeyBDropsTheComputersFlightWithoutItsEndAndItLaunchesAnew) {
    set_computer_board(one_missile_site);
    switch_messages_on(fake);
    fake.press(key::enter);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    ASSERT_EQ(match.flow.mode, game_mode::attack_launch);
    ASSERT_EQ(match.missile.duration, 10);

    fake.press(key::b);
    const frame_log log = frame();
    EXPECT_EQ(log.plays_of(assets.launch_sound0), 1) << "back on its launch point";
    EXPECT_TRUE(log.files_played().empty()) << "no end, so no message";
    EXPECT_FALSE(match.flow.paused);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    EXPECT_EQ(match.missile.duration, 2) << "a fresh flight counts from 0";
    EXPECT_LT(match.missile.current_x, 550);
    EXPECT_GT(match.missile.current_y, 400);
    EXPECT_EQ(match.missile.target_x, 250);
}

TEST_F(ComputerTurn, TheBlankLaunchCannotBeShotDown) {
    set_computer_board(radar_only);
    match.player_2.funds = 20;  // too poor for a missile site
    fake.press(key::enter);
    const frame_log first = frame();
    EXPECT_EQ(match.missile.kind, warhead::blank);
    EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
    EXPECT_EQ(first.plays_of(assets.launch_sound0), 0) << "it starts off its launch point";
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);

    std::vector<frame_log> flight = fly_to_the_end();
    flight.insert(flight.begin(), first);
    EXPECT_EQ(
        count_if(flight, [](const frame_log& f) { return f.plays_of(assets.launch_sound0) > 0; }),
        0);
    EXPECT_EQ(
        count_if(flight, [](const frame_log& f) { return f.plays_of(assets.launch_sound1) > 0; }),
        0);
    EXPECT_EQ(count_if(flight,
                       [](const frame_log& f) { return f.plays_of(assets.explosion_sound0) > 0; }),
              0);
    EXPECT_GE(count_if(flight,
                       [](const frame_log& f) { return f.plays_of(assets.explosion_sound1) > 0; }),
              1);

    // Damage 0: the land round (250, 250) turns to ruin, the buildings stand, and still score.
    EXPECT_EQ(find_tile(match.player_1.map, 250, 250)->kind, tile_kind::upgraded_aa_site);
    EXPECT_EQ(find_tile(match.player_1.map, 200, 200)->kind, tile_kind::ruin);
    EXPECT_EQ(find_tile(match.player_1.map, 200, 250)->kind, tile_kind::ruin);
    EXPECT_GE(match.player_2.score, 1);
    EXPECT_EQ(match.player_2.funds, 20);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
}

TEST_F(ComputerTurn, ALauncherWithoutATargetWaitsSilentlyOnItsLaunchPointUntilKeyOne) {
    set_computer_board(one_missile_site);
    set_player_board("~~~~~~ ~r..A~ ~.M..~ ~....~ ~..r.~ ~~~~~~");
    for (tile_player1& tile : match.player_1.map) {
        tile.upgraded = false;  // upgraded types without the flag are no targets
    }
    match.attack_timer = 100;
    fake.press(key::enter);
    for (int i = 0; i < 5; ++i) {
        const frame_log log = frame();
        SCOPED_TRACE(i);
        EXPECT_EQ(log.plays_of(assets.launch_sound0), 0) << "nothing leaves the launch point";
        EXPECT_EQ(match.flow.turn, game_turn::player_2);
        EXPECT_EQ(match.flow.mode, game_mode::build);
        EXPECT_EQ(match.missile.current_x, 550);
        EXPECT_EQ(match.missile.current_y, 450);
        EXPECT_EQ(match.missile.target_x, 0);
    }
    EXPECT_EQ(match.attack_timer, 100) << "the attack counter stands still on the computer's turn";

    fake.press(key::one);
    frame();
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    EXPECT_EQ(match.attack_timer, 101);
}

TEST_F(ComputerTurn, AMessagePausesForExactly1620CountedFrames) {
    set_computer_board(radar_only);
    match.player_2.funds = 20;  // the blank launch: no interceptor can end it early
    switch_messages_on(fake);
    fake.press(key::enter);
    EXPECT_TRUE(frame().shows_text("Messages Enabled"));
    std::vector<frame_log> flight = fly_to_the_end();

    const frame_log& last = flight.back();  // frame F: the explosion ended
    EXPECT_EQ(last.files_played(),
              std::vector<std::string>{"./assets/audio/enemy-message-how-fun-is-hardball.wav"});
    EXPECT_TRUE(match.flow.paused);
    EXPECT_TRUE(match.flow.is_enemy_message);
    EXPECT_TRUE(last.shows_text("ENEMY MESSAGE"));
    EXPECT_EQ(match.enemy_message_timer, 1);

    // The blank launch's point is (0, 0), where the record now stands; with no target the
    // missile rests there and the launch sound stays silent when the combat step runs again.
    for (int n = 1; n <= 1620 + 290; ++n) {
        const frame_log log = frame();
        const bool still_paused = n < 1619;
        ASSERT_EQ(log.shows_text("ENEMY MESSAGE"), still_paused) << "frame F + " << n;
        ASSERT_EQ(log.plays_of(assets.launch_sound0), 0) << "frame F + " << n;
        ASSERT_TRUE(log.files_played().empty());
        if (n == 1620) {
            EXPECT_FALSE(match.flow.paused);
            EXPECT_FALSE(match.flow.is_enemy_message);
            EXPECT_EQ(match.enemy_message_timer, 0);
        }
    }
}

TEST_F(ComputerTurn, NoMessageWhenTheComputerWrecksPlayerOnesLastBuilding) {
    set_computer_board(one_missile_site);
    set_player_board("~~~~~~ ~....~ ~....~ ~..m.~ ~....~ ~~~~~~");
    switch_messages_on(fake);
    fake.press(key::enter);
    std::vector<frame_log> flight = fly_to_the_end();
    EXPECT_TRUE(flight.back().files_played().empty());
    EXPECT_FALSE(match.flow.paused);
    frame();
    EXPECT_EQ(match.flow.shown, screen::game_over)
        << "the loss test of the next frame ends the game";
}

TEST_F(ComputerTurn, TheMessageAfterTheWinningBlastPausesTheNextBattle) {
    // The computer's last building, a radar, and player 1's double missile site at (100, 150).
    set_computer_board("~~~~~~ ~....~ ~.r..~ ~....~ ~....~ ~~~~~~");
    switch_messages_on(fake);
    frame();
    // The attack tool (comma once more), z on the launcher, the cursor to (600, 500), z.
    fake.press(key::comma);
    fake.press(key::z);
    fake.press(key::z);
    fake.press(key::right);
    fake.press(key::down);
    fake.press(key::z);
    std::vector<frame_log> flight = fly_to_the_end();

    EXPECT_EQ(flight.back().files_played(),
              std::vector<std::string>{"./assets/audio/enemy-message-no-quarter.wav"});
    EXPECT_EQ(match.flow.shown, screen::level_beaten);
    EXPECT_TRUE(match.flow.is_enemy_message);
    EXPECT_EQ(match.enemy_message_timer, 1);

    // The level-beaten screen counts nothing; "Move Troops Forward!" opens the next battle.
    frame();
    frame();
    EXPECT_EQ(match.enemy_message_timer, 1);
    fake.press(key::enter);
    frame();
    ASSERT_EQ(match.flow.shown, screen::battle);

    int paused_battle_frames = 0;
    while (match.flow.paused && paused_battle_frames < 2000) {
        const frame_log log = frame();
        ++paused_battle_frames;
        if (match.flow.paused) {
            ASSERT_TRUE(log.shows_text("ENEMY MESSAGE")) << "battle frame " << paused_battle_frames;
        }
    }
    EXPECT_EQ(paused_battle_frames, 1619) << "counted on from the frame the message began in";
    EXPECT_FALSE(match.flow.is_enemy_message);
}

}  // namespace
}  // namespace korvanth::tests
