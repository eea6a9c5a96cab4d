// A whole flight of player 1 through the battle frame: keys, launch, steps, arrival, blast, rise.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/missile.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

constexpr double target_x = 600, target_y = 500;

class PlayerOneFlight : public game_fixture {
  protected:
    PlayerOneFlight() {
        // No AA sites: nothing intercepts. Three buildings round the target, two beyond it.
        set_computer_board("~~~~~~ ~mr.r~ ~.m..~ ~...r~ ~....~ ~~~~~~");
        match.flow.shown = screen::battle;
        match.flow.disable_messages = false;
    }

    // The draws a careful pilot would get: whole steps while far, then steps that never overshoot.
    static int k_for(double gap, double factor) {
        gap = std::abs(gap);
        if (gap >= factor)
            return 1;
        return std::clamp(static_cast<int>(std::ceil(factor / gap)), 1, 50);
    }
    void script_the_step() {
        if (match.missile.duration > 50) {
            random.then({50, 100});
        } else {
            random.then({k_for(target_x - match.missile.current_x, 7),
                         k_for(target_y - match.missile.current_y, 5)});
        }
    }

    std::vector<const media_call*> draws_of(const image* picture) const {
        std::vector<const media_call*> found;
        for (const media_call& call : fake.calls) {
            if (call.what == media_call::kind::draw && call.picture == picture) {
                found.push_back(&call);
            }
        }
        return found;
    }
    std::size_t index_of_draw(const image* picture) const {
        for (std::size_t i = 0; i < fake.calls.size(); ++i) {
            if (fake.calls[i].what == media_call::kind::draw && fake.calls[i].picture == picture) {
                return i;
            }
        }
        return fake.calls.size();
    }
};

TEST_F(PlayerOneFlight, FromTheAttackToolToTheEndOfTheExplosion) {
    // z on the attack tool: attack mode, the red cursor.
    for (int i = 0; i < 6; ++i) {
        fake.press(key::period);
    }
    fake.press(key::z);
    battle_frame();
    EXPECT_EQ(match.tool_index, 6);
    EXPECT_EQ(match.flow.mode, game_mode::attack);
    EXPECT_EQ(cursor_picture(match.cursor.look), assets.attack_highlighter);

    // z on the double missile site under the cursor: the cursor jumps to the computer's board.
    fake.press(key::z);
    battle_frame();
    EXPECT_EQ(match.flow.mode, game_mode::attacking);
    EXPECT_EQ(match.missile.kind, warhead::twin);
    EXPECT_EQ(match.missile.damage, 40);
    EXPECT_EQ(match.cursor.x, 550);
    EXPECT_EQ(match.cursor.y, 450);
    EXPECT_EQ(match.player_1.funds, 150);

    // z on the target: charged, launched and moved in the same frame.
    fake.press(key::right);
    fake.press(key::down);
    fake.press(key::z);
    script_the_step();
    EXPECT_EQ(fake.plays_of(assets.launch_sound0), 0) << "choosing the tool and the launcher";
    fake.clear();
    battle_frame();
    EXPECT_EQ(match.player_1.funds, 142);
    EXPECT_EQ(match.cursor.x, 100);
    EXPECT_EQ(match.cursor.y, 150);
    EXPECT_EQ(fake.plays_of(assets.launch_sound0), 1);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    ASSERT_EQ(draws_of(assets.missile_blue_double).size(), 1u);
    EXPECT_EQ(draws_of(assets.missile_blue_double)[0]->x, 107);
    EXPECT_EQ(draws_of(assets.missile_blue_double)[0]->y, 155);
    // Over the boards and the cursor, under the funds box.
    EXPECT_GT(index_of_draw(assets.missile_blue_double), index_of_draw(assets.attack_highlighter));
    EXPECT_LT(index_of_draw(assets.missile_blue_double), index_of_draw(assets.funds_box));
    EXPECT_EQ(match.missile.duration, 2);

    // The flight: approach steps, and kick-back steps at the counter's rhythm.
    std::vector<int> counter_at_start = {0};
    int frames = 0;
    while (missile_picture(match.missile) == assets.missile_blue_double && frames < 1000) {
        const double start_x = match.missile.current_x, start_y = match.missile.current_y;
        const bool kick_back = match.missile.duration > 50;
        counter_at_start.push_back(match.missile.duration);
        script_the_step();
        fake.clear();
        battle_frame();
        ++frames;
        const auto& made = random.draws();
        EXPECT_EQ(made[made.size() - 2].high, 50);
        EXPECT_EQ(made.back().high, kick_back ? 100 : 50);
        EXPECT_EQ(fake.plays_of(assets.launch_sound0), 0);
        const bool in_window = std::abs(start_x - target_x) < 2 && std::abs(start_y - target_y) < 2;
        EXPECT_EQ(missile_picture(match.missile) == assets.big_explosion, in_window)
            << "frame " << frames;
    }
    ASSERT_EQ(missile_picture(match.missile), assets.big_explosion);
    std::vector<int> rhythm;
    for (int i = 0; i < 26; ++i) {
        rhythm.push_back(2 * i);
    }
    const int cycle[] = {52, 47, 49, 51, 46, 48, 50};
    for (int i = 0; rhythm.size() < counter_at_start.size(); ++i) {
        rhythm.push_back(cycle[i % 7]);
    }
    EXPECT_EQ(counter_at_start, rhythm);

    // The arrival frame: the blast, and the big explosion twice at player 1's offsets.
    const double x = match.missile.current_x;
    const double y = match.missile.when_hit_y;
    EXPECT_EQ(match.missile.current_y, y - 0.1);
    EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 1);
    const auto explosions = draws_of(assets.big_explosion);
    ASSERT_EQ(explosions.size(), 2u);
    EXPECT_EQ(explosions[0]->x, x - 50);
    EXPECT_EQ(explosions[0]->y, y - 55);
    EXPECT_EQ(explosions[1]->x, x - 50);
    EXPECT_EQ(explosions[1]->y, (y - 0.1) - 50);
    EXPECT_EQ(match.player_1.score, 3);
    for (const tile_player2& tile : match.player_2.map) {
        const bool in_block =
            std::abs(tile.x - target_x) <= 50 && std::abs(tile.y - target_y) <= 50;
        EXPECT_EQ(tile.kind == tile_kind::ruin, in_block) << tile.x << "," << tile.y;
    }

    // The rise: repeats while the explosion stands in the window, then 65 pixels more.
    int rise_frames = 0;
    while (match.flow.mode == game_mode::attack_launch && rise_frames < 2000) {
        const double start_y = match.missile.current_y;
        const bool repeat = std::abs(start_y - target_y) < 2 && std::abs(x - target_x) < 2;
        if (!repeat && start_y < match.missile.when_hit_y - 65) {
            random.then(4);  // the turn draw at the end: the computer's turn
        }
        fake.clear();
        battle_frame();
        ++rise_frames;
        EXPECT_EQ(fake.plays_of(assets.explosion_sound1), repeat ? 1 : 0);
        if (match.flow.mode == game_mode::attack_launch) {
            EXPECT_EQ(match.missile.current_y, start_y - 0.1);
            const auto risen = draws_of(assets.big_explosion);
            ASSERT_FALSE(risen.empty());
            EXPECT_EQ(risen.back()->y, start_y - 0.1 - 50);
        }
    }
    EXPECT_GT(rise_frames, 600);
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
    EXPECT_EQ(match.missile.target_x, 0);
    EXPECT_EQ(match.player_1.score, 3);  // the repeats found only ruins
    const auto messages = fake.of_kind(media_call::kind::play_file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].words, "./assets/audio/enemy-message-no-quarter.wav");
    EXPECT_TRUE(match.flow.paused);
    EXPECT_EQ(match.flow.shown, screen::battle);  // the computer keeps a building
}

TEST_F(PlayerOneFlight, KeyBBeforeAnyLaunchLeavesTheMissileSilentOnItsLaunchPoint) {
    // The record's first launch point is (0, 0), and b puts the missile there.
    fake.press(key::b);
    fake.clear();
    for (int frame = 0; frame < 290; ++frame) {
        battle_frame();
        ASSERT_EQ(match.missile.current_x, match.missile.original_x);
        ASSERT_EQ(match.missile.current_y, match.missile.original_y);
    }
    EXPECT_TRUE(fake.of_kind(media_call::kind::play).empty());
    EXPECT_EQ(match.flow.mode, game_mode::build);
}

}  // namespace
}  // namespace korvanth::tests
