// The missile step: launch sound, approach and kick-back steps, arrival, explosions, the end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/missile.h"
#include "opponent/enemy_messages.h"
#include "records/match_state.h"
#include "records/tool_table.h"
#include "shell/battle_frame.h"
#include "shell/battle_keys.h"
#include "shell/catalogue.h"
#include "shell/combat_scene.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Drives the missile rules one step at a time on hand-placed missiles and checks position,
// counter, phase, drawings, sounds, score and turn. Tests place a missile with flying(), script
// the random draws it will consume, and call step(), which runs missile_move, then the enemy
// message, then the drawing and sound of the collected events. The match record, the fake media
// log and the random queue are shared by these steps. The order matters: draws are queued before
// the step that uses them, and the log is cleared before a step whose calls are counted.
class Missile : public game_fixture {
  protected:
    // A missile of `turn` at (x, y) heading for (tx, ty), with the flight image of its side.
    void flying(game_turn turn, double x, double y, double tx, double ty, int duration = 0) {
        // The flow mode and when_hit_y are left as they were, so a test that depends on either
        // sets it after this call. The turn does double duty: it picks the flight image and the
        // launch point here, and later the board that step() passes.
        match.flow.turn = turn;
        match.missile.kind = warhead::single;
        match.missile.damage = 20;
        show_flying(match.missile,
                    turn == game_turn::player_1 ? missile_side::player_1 : missile_side::player_2,
                    missile_look::single);
        // The launch point is independent of x and y. A missile placed elsewhere counts as already
        // under way and makes no launch sound; placing it exactly on (100, 150) for player 1 makes
        // the next step a launch.
        match.missile.original_x = turn == game_turn::player_1 ? 100 : 600;
        match.missile.original_y = turn == game_turn::player_1 ? 150 : 500;
        match.missile.current_x = x;
        match.missile.current_y = y;
        match.missile.target_x = tx;
        match.missile.target_y = ty;
        match.missile.duration = duration;
    }
    // One missile step against the board of the turn.
    // Its events and the enemy message of its end are shown as the battle frame shows them.
    void step() {
        // A fresh list for each step keeps events of an earlier step from being shown twice.
        combat_events events;
        // The board handed over belongs to the side under fire, the opposite of the side whose
        // turn it is. Key enter can change the turn in mid-flight, and then the other board is
        // passed although the target stays where it was.
        if (match.flow.turn == game_turn::player_1) {
            missile_move(match.player_2.map, events);
        } else {
            missile_move(match.player_1.map, events);
        }
        // The message has to be added before show_combat, which turns the list into the draw and
        // sound calls that the tests read from the fake.
        enemy_message_after(events);
        show_combat(events);
    }
    // Keeps the order of the draw calls, so comparing whole vectors checks both what was drawn and
    // what lies on top of what.
    std::vector<std::string> draws() const {
        std::vector<std::string> log;
        for (const media_call& call : fake.of_kind(media_call::kind::draw)) {
            log.push_back(at(call.picture, call.x, call.y));
        }
        return log;
    }
    // std::to_string writes six decimals, so drawn positions are compared after rounding, while
    // the direct EXPECT_EQ checks on the missile's coordinates are exact to the last bit.
    std::string at(const image* picture, double x, double y) const {
        return fake.name_of(picture) + "@" + std::to_string(x) + "," + std::to_string(y);
    }
    // Paths come back in playing order, and an empty vector means that no message was played.
    std::vector<std::string> message_files() const {
        std::vector<std::string> files;
        for (const media_call& call : fake.of_kind(media_call::kind::play_file)) {
            files.push_back(call.words);
        }
        return files;
    }
};

// One row of the step table. k_x and k_y are the two scripted draws, in the order the step takes
// them, and to_x and to_y the exact position expected afterwards. y_bound is the upper limit the
// step must ask for in its second draw: 50 on an approach, 100 on a kick-back.
struct step_case {
    const char* name;
    game_turn turn;
    double x, y, tx, ty;
    int duration;
    int k_x, k_y;
    double to_x, to_y;
    int duration_after;
    int y_bound;
};

// An approach moves (1 / k) x 7 across and (1 / k) x 5 down and adds 2 to the counter. Above 50
// the missile moves away from the target instead, by (1 / k) x 8 and (1 / k) x 7.5, and the
// counter loses 5. With k_x = 7, x goes from 100 to 101; with counter 51 and k_x = 1 it would move
// 8. Expected values are written in the same order of operations because the doubles are compared
// exactly.
TEST_F(Missile, StepsTowardsTheTargetOrKicksBackWithEachSidesTieBreaks) {
    // clang-format off
    const step_case cases[] = {
        {"player 1, equal x: right", game_turn::player_1, 300, 200, 300, 500, 10, 3, 4, 300 + (1.0 / 3) * 7, 200 + (1.0 / 4) * 5, 12, 50},
        {"player 1, equal y: down", game_turn::player_1, 200, 500, 600, 500, 10, 1, 7, 207, 500 + (1.0 / 7) * 5, 12, 50},
        {"player 1, target left and above", game_turn::player_1, 650, 550, 600, 500, 10, 50, 2, 650 - (1.0 / 50) * 7, 547.5, 12, 50},
        {"computer, equal x: left", game_turn::player_2, 300, 200, 300, 100, 10, 3, 4, 300 - (1.0 / 3) * 7, 200 - (1.0 / 4) * 5, 12, 50},
        {"computer, equal y: up", game_turn::player_2, 500, 200, 100, 200, 10, 6, 9, 500 - (1.0 / 6) * 7, 200 - (1.0 / 9) * 5, 12, 50},
        {"computer, target right and below", game_turn::player_2, 100, 100, 150, 150, 10, 7, 11, 101, 100 + (1.0 / 11) * 5, 12, 50},
        {"player 1 kicks back up and left", game_turn::player_1, 300, 200, 600, 500, 51, 3, 77, 300 - (1.0 / 3) * 8, 200 - (1.0 / 77) * 7.5, 46, 100},
        {"computer kicks back down and right", game_turn::player_2, 300, 200, 100, 100, 52, 1, 100, 308, 200 + (1.0 / 100) * 7.5, 47, 100},
        {"from the corner: the step is (1 / k) x 7, not 7 / k", game_turn::player_1, 0, 0, 600, 500, 10, 3, 3, (1.0 / 3) * 7, (1.0 / 3) * 5, 12, 50},
        {"kick-back from the corner: (1 / k) x 7.5", game_turn::player_2, 0, 0, -100, -100, 51, 3, 9, (1.0 / 3) * 8, (1.0 / 9) * 7.5, 46, 100},
        {"50 is no kick-back yet", game_turn::player_1, 300, 200, 600, 500, 50, 1, 1, 307, 205, 52, 50},
    };
    // clang-format on
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        flying(c.turn, c.x, c.y, c.tx, c.ty, c.duration);
        // Starting in build mode shows that the step itself switches to attack_launch.
        match.flow.mode = game_mode::build;
        random.then({c.k_x, c.k_y});
        // The list of draws grows over all the rows, so this row's two draws are found relative to
        // its length before the step.
        const std::size_t before = random.draws().size();
        fake.clear();
        step();
        // Exact equality is intended: dividing 7 by k directly can differ from (1 / k) x 7 in the
        // last bit. The rows starting at (0, 0) expose this best, since no larger coordinate
        // absorbs the difference in the sum.
        EXPECT_EQ(match.missile.current_x, c.to_x);
        EXPECT_EQ(match.missile.current_y, c.to_y);
        EXPECT_EQ(match.missile.duration, c.duration_after);
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
        EXPECT_EQ(draws(),
                  std::vector<std::string>{at(missile_picture(match.missile), c.to_x, c.to_y)});
        // Two draws and no more: a third would shift each scripted value that follows. ASSERT
        // stops the test here, because the lines below index into these two entries.
        ASSERT_EQ(random.draws().size(), before + 2);
        EXPECT_EQ(random.draws()[before].high, 50);
        EXPECT_EQ(random.draws()[before + 1].high, c.y_bound);
        EXPECT_EQ(random.draws()[before + 1].low, 1);
    }
}

// The counter climbs 0, 2, 4 up to 50, and 50 still approaches, giving 52. From there it repeats
// every seven steps: 52 drops to 47, then 49, 51, which drops to 46, then 48, 50 and 52 again.
TEST_F(Missile, TheCounterKeepsItsRhythm) {
    flying(game_turn::player_1, 100, 150, 700, 650, 0);
    // The fallback of 50 makes steps tiny, at most 0.16 pixels across. Forty of them cover under 7
    // pixels, so the missile stays far from (700, 650) and no arrival interrupts the count.
    random.fall_back_to(50);
    std::vector<int> seen;
    for (int frame = 0; frame < 40; ++frame) {
        // The counter is read before the step, so the first entry is the starting value 0.
        seen.push_back(match.missile.duration);
        step();
    }
    std::vector<int> expected;
    for (int i = 0; i < 26; ++i) {
        expected.push_back(2 * i);
    }
    const int cycle[] = {52, 47, 49, 51, 46, 48, 50};
    for (int i = 0; expected.size() < 40; ++i) {
        expected.push_back(cycle[i % 7]);
    }
    EXPECT_EQ(seen, expected);
}

// The sound needs three things together: a missile in its flying phase, a position equal to the
// launch point, and a target. Each silent row lacks at least one of them. A target_x of 0 stands
// for no target, and such a missile neither moves nor is drawn.
TEST_F(Missile, TheLaunchSoundPlaysOnlyWhenTheMissileLeavesItsLaunchPoint) {
    struct sound_case {
        const char* name;
        double x, y, original_x, original_y, target_x;
        missile_phase shows;
        int plays;
        bool moves;
    };
    // In the blank launch row the missile is at (4, 0) while its launch point is (0, 0), so it
    // flies without a sound. The last row sits on its launch point with a target, but its phase is
    // shot_down, so it rises as an explosion.
    for (const sound_case c : {
             sound_case{"launch", 100, 150, 100, 150, 600, missile_phase::flying, 1, true},
             sound_case{"prepared, no target", 600, 500, 600, 500, 0, missile_phase::flying, 0,
                        false},
             sound_case{"under way", 110, 160, 100, 150, 600, missile_phase::flying, 0, true},
             sound_case{"blank launch", 4, 0, 0, 0, 200, missile_phase::flying, 0, true},
             sound_case{"after a blank flight", 0, 0, 0, 0, 0, missile_phase::flying, 0, false},
             sound_case{"exploding on its launch point", 100, 150, 100, 150, 600,
                        missile_phase::shot_down, 0, false},
         }) {
        SCOPED_TRACE(c.name);
        flying(game_turn::player_1, c.x, c.y, c.target_x, 500);
        match.missile.original_x = c.original_x;
        match.missile.original_y = c.original_y;
        // With when_hit_y equal to the current height the explosion has risen nothing yet, so the
        // shot_down row stays visible for this step instead of ending.
        match.missile.when_hit_y = c.y;
        match.missile.phase = c.shows;
        match.flow.mode = game_mode::build;
        // Draws are queued for moving rows alone. Left over from a row that does not move, they
        // would be taken by the next one.
        if (c.moves) {
            random.then({50, 50});
        }
        fake.clear();
        step();
        EXPECT_EQ(fake.plays_of(assets.launch_sound0), c.plays);
        EXPECT_EQ(match.flow.mode, c.moves ? game_mode::attack_launch : game_mode::build);
        // One drawing for a missile that moves or explodes, none for a flying one that stands
        // still.
        EXPECT_EQ(fake.of_kind(media_call::kind::draw).size(),
                  c.moves || c.shows != missile_phase::flying ? 1u : 0u);
    }
}

// Arrival needs both distances to be strictly below 2 pixels at the start of the frame. An offset
// of exactly 2 on one axis fails even when the other is 0, while 1.99 on both passes.
TEST_F(Missile, ArrivalWindowIsOpenAndJudgedAtTheFrameStart) {
    struct window_case {
        double dx, dy;  // frame-start position minus the target
        bool arrives;
    };
    for (const window_case c :
         {window_case{2, 0, false}, window_case{0, -2, false}, window_case{-2, 1, false},
          window_case{1.99, 1.99, true}, window_case{-1.99, -1.99, true}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        // The board is rebuilt for each row, since an arrival turns the site at (600, 500) into a
        // ruin and the next row needs it standing.
        set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
        // A kick-back of 8 and 7.5 pixels carries the missile out of the window during the step.
        flying(game_turn::player_1, 600 + c.dx, 500 + c.dy, 600, 500, 51);
        random.then({1, 1});
        fake.clear();
        step();
        EXPECT_EQ(missile_picture(match.missile) == assets.big_explosion, c.arrives);
        EXPECT_EQ(fake.plays_of(assets.explosion_sound1), c.arrives ? 1 : 0);
        EXPECT_EQ(find_tile(match.player_2.map, 600, 500)->kind,
                  c.arrives ? tile_kind::ruin : tile_kind::aa_site);
    }
    // Even with the missile exactly on its target the check says no unless the mode is
    // attack_launch. This is what keeps an idle missile from blasting.
    match.flow.mode = game_mode::build;  // no flight, no arrival
    EXPECT_FALSE(check_collision_missile(600, 500, 600, 500));
}

// The first step starts 3.5 and 2.5 pixels short, outside the window. With k = 2 it moves exactly
// that far and lands on (600, 500), yet still shows the flight image. The second step starts
// inside and so arrives, although it ends at (607, 505); that lower position is where the
// explosion starts, hence 505.
TEST_F(Missile, AMoveIntoTheWindowArrivesOnlyInTheNextStep) {
    flying(game_turn::player_1, 600 - 3.5, 500 - 2.5, 600, 500, 10);
    random.then({2, 2});
    step();
    EXPECT_EQ(match.missile.current_x, 600);
    EXPECT_EQ(match.missile.current_y, 500);
    EXPECT_EQ(missile_picture(match.missile), assets.missile_blue);
    random.then({1, 1});  // carries it 7 and 5 pixels on, out of the window
    step();
    EXPECT_EQ(missile_picture(match.missile), assets.big_explosion);
    EXPECT_EQ(match.missile.when_hit_y, 505);
}

// The arriving step makes three drawings: the missile where it moved to, the explosion of the
// blast, and the explosion again after its first rise of 0.1. The blast's drawing is lifted by 55
// for player 1 and by 50 for the computer, while the third uses 50 for both.
TEST_F(Missile, TheArrivalFrameDrawsTheBigExplosionTwiceAtTheOffsetsOfTheTurn) {
    struct arrival_case {
        game_turn turn;
        double target_x, target_y;
        double x_after, y_after;  // where the step leaves it
        double lift;
        int* score;
        int points;  // buildings round the target
    };
    // Both missiles start on their targets, so the tie-breaks decide the direction: right and down
    // for player 1, left and up for the computer. A draw of 50 gives the smallest approach, 0.14
    // across and 0.1 down.
    for (const arrival_case c : {arrival_case{game_turn::player_1, 600, 500, 600 + 0.14, 500 + 0.1,
                                              55, &match.player_1.score, 1},
                                 arrival_case{game_turn::player_2, 200, 200, 200 - 0.14, 200 - 0.1,
                                              50, &match.player_2.score, 4}}) {
        SCOPED_TRACE(c.lift);
        set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
        flying(c.turn, c.target_x, c.target_y, c.target_x, c.target_y);
        random.then({50, 50});
        fake.clear();
        step();
        // when_hit_y keeps the height after the flight step but before the rise. The later end
        // test measures from it, so it must not follow current_y upwards.
        EXPECT_EQ(match.missile.when_hit_y, c.y_after);
        EXPECT_EQ(match.missile.current_y, c.y_after - 0.1);
        EXPECT_EQ(draws(), (std::vector<std::string>{
                               at(c.turn == game_turn::player_1 ? assets.missile_blue
                                                                : assets.missile_blue_mirrored,
                                  c.x_after, c.y_after),
                               at(assets.big_explosion, c.x_after - 50, c.y_after - c.lift),
                               at(assets.big_explosion, c.x_after - 50, (c.y_after - 0.1) - 50),
                           }));
        EXPECT_EQ(*c.score, c.points);
        EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 1);
        // Points are compared as totals, so both scores go back to zero before the other side's
        // row.
        match.player_1.score = match.player_2.score = 0;
    }
}

// One way for an explosion to end. big selects the arrival blast over the small explosion of a
// missile shot down. draw is queued when it is 0 or more; with -1 the ending must take no draw at
// all.
struct end_case {
    const char* name;
    bool big;
    game_turn turn;
    int draw;  // the turn draw after player 1's blast, -1: none
    game_turn turn_after;
    const char* message;
};

// A big explosion ends once it is more than 65 pixels above when_hit_y, a small one after more
// than 50. After player 1's big explosion a draw decides the turn: in these rows 0 and 2 leave it
// with player 1, 3 and 5 pass it to the computer. In the other rows the turn goes to player 1
// without a draw.
TEST_F(Missile, AnExplosionThatHasRisenItsHeightEndsTheFlight) {
    // clang-format off
    const end_case cases[] = {
        {"small, computer's turn", false, game_turn::player_2, -1, game_turn::player_1, "enemy-message-best-aas.wav"},
        {"small, player 1's turn", false, game_turn::player_1, -1, game_turn::player_1, "enemy-message-pass-your-aas.wav"},
        {"big, computer's missile", true, game_turn::player_2, -1, game_turn::player_1, "enemy-message-how-fun-is-hardball.wav"},
        {"big, player 1's missile, draw 3", true, game_turn::player_1, 3, game_turn::player_2, "enemy-message-no-quarter.wav"},
        {"big, player 1's missile, draw 5", true, game_turn::player_1, 5, game_turn::player_2, "enemy-message-no-quarter.wav"},
        {"big, player 1's missile, draw 2", true, game_turn::player_1, 2, game_turn::player_1, "enemy-message-no-quarter.wav"},
        {"big, player 1's missile, draw 0", true, game_turn::player_1, 0, game_turn::player_1, "enemy-message-no-quarter.wav"},
    };
    // clang-format on
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.name);
        const double height = c.big ? 65 : 50;
        // The message that closes one row leaves its flags raised, so each row lowers them before
        // its own flight.
        match.flow.paused = match.flow.is_enemy_message = false;
        match.flow.disable_messages = false;
        match.flow.mode = game_mode::attack_launch;
        // The missile stands at (300, 400), far from its target at (700, 600). Otherwise the
        // arrival check, which is active in attack_launch mode, would blast again instead of
        // letting the explosion rise.
        flying(c.turn, 300, 400, 700, 600, 47);
        match.missile.kind = warhead::twin;
        match.missile.damage = 40;
        match.missile.phase = c.big ? missile_phase::blast : missile_phase::shot_down;
        match.missile.when_hit_y = 400;

        // Exactly at its height it still rises.
        match.missile.current_y = 400 - height;
        fake.clear();
        step();
        // For the big explosion, 400 - 65 = 335 is not yet above the limit, so it rises once more
        // to 334.9. The next step starts beyond the limit and ends the flight.
        EXPECT_EQ(match.missile.current_y, 400 - height - 0.1);
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
        EXPECT_EQ(draws(), std::vector<std::string>{
                               c.big ? at(assets.big_explosion, 250, 400 - height - 0.1 - 50)
                                     : at(assets.missile_explosion, 300, 400 - height - 0.1)});

        if (c.draw >= 0) {
            random.then(c.draw);
        }
        fake.clear();
        step();
        // Ending clears the picture, the position, the target and when_hit_y. Warhead, damage,
        // counter and launch point survive, which is why the next flight of player 1 can begin
        // with a counter other than 0.
        EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
        EXPECT_EQ(match.missile.current_x, 0);
        EXPECT_EQ(match.missile.current_y, 0);
        EXPECT_EQ(match.missile.target_x, 0);
        EXPECT_EQ(match.missile.target_y, 0);
        EXPECT_EQ(match.missile.when_hit_y, 0);
        EXPECT_EQ(match.missile.kind, warhead::twin);
        EXPECT_EQ(match.missile.damage, 40);
        EXPECT_EQ(match.missile.duration, 47);
        EXPECT_EQ(match.missile.original_x, c.turn == game_turn::player_1 ? 100 : 600);
        EXPECT_EQ(match.flow.mode, game_mode::build);
        EXPECT_EQ(match.flow.turn, c.turn_after);
        EXPECT_EQ(message_files(),
                  std::vector<std::string>{"./assets/audio/" + std::string(c.message)});
        // The ending step still draws once: the blank image at the cleared position (0, 0),
        // shifted by the big explosion's offset of 50 where that one ended.
        EXPECT_EQ(draws(), std::vector<std::string>{
                               at(assets.blank_image, c.big ? -50 : 0, c.big ? -50 : 0)});
        EXPECT_EQ(random.remaining(), 0u);
    }
}

// The rules need no screen: a whole flight runs with no media layer, and what it raised says
// what happened, in order, with the message of its end right after the end.
TEST_F(Missile, AWholeFlightRaisesItsEventsWithNoMediaLayer) {
    // With no layer set, nothing may depend on drawing or sound. The loop therefore calls the two
    // rule functions itself and leaves out show_combat.
    set_media_layer(nullptr);
    match.flow.disable_messages = false;
    flying(game_turn::player_2, 600, 500, 100, 150);
    match.missile.original_x = 600;
    match.missile.original_y = 500;
    random.fall_back_to(1);  // whole steps: 7 and 5 pixels towards the target
    std::vector<combat_event::kind> raised;
    // The phase becomes unseen when the flight has ended; the frame limit stops the loop should
    // that not happen.
    for (int frame = 0; frame < 2000 && match.missile.phase != missile_phase::unseen; ++frame) {
        combat_events events;
        missile_move(match.player_1.map, events);
        enemy_message_after(events);
        for (const combat_event& event : events) {
            raised.push_back(event.what);
        }
    }
    // The fake goes back before the first ASSERT, because a failing ASSERT leaves the test at once
    // and would skip the restoring.
    set_media_layer(&fake);
    using k = combat_event::kind;
    ASSERT_GE(raised.size(), 6u);
    EXPECT_EQ(raised.front(), k::launch);
    EXPECT_EQ(std::count(raised.begin(), raised.end(), k::launch), 1);
    // One blast, because of the whole steps. The arriving step starts less than 2 pixels from the
    // target and moves at least 7 across, so it ends more than 5 pixels away, and the explosion
    // rises outside the window.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), k::blast), 1);
    const auto blast = std::find(raised.begin(), raised.end(), k::blast);
    EXPECT_EQ(*(blast + 1), k::missile_seen);  // the big explosion at the arrival's offset
    EXPECT_EQ(std::count(raised.begin(), raised.end(), k::flight_ended), 1);
    // enemy_message_after runs when missile_move has returned, yet its event must stand directly
    // behind flight_ended and ahead of the closing missile_seen.
    const std::vector<k> last(raised.end() - 3, raised.end());
    EXPECT_EQ(last, (std::vector<k>{k::flight_ended, k::enemy_message, k::missile_seen}));
    EXPECT_TRUE(match.flow.is_enemy_message);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
}

// While the explosion is still inside the window, each step counts as a new arrival: it blasts,
// scores and moves when_hit_y to the current height. The 65 pixels of rise are thus measured from
// the last repeat, not from the first blast.
TEST_F(Missile, TheBigExplosionBlastsAgainWhileItRisesThroughTheWindow) {
    set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
    match.flow.disable_messages = false;
    flying(game_turn::player_1, 600, 500, 600, 500, 20);
    match.flow.mode = game_mode::attack_launch;
    match.missile.damage = 0;  // buildings stand, so every repeat scores again
    random.then({50, 50});
    int blasts = 0;
    int frames = 0;
    bool ended = false;
    double last_hit_y = 0;
    while (!ended && frames < 1000) {
        const double start_y = match.missile.current_y;
        // Only y is tested here, since x stays at 600.14 after the first step and remains within 2
        // pixels of the target.
        const bool in_window =
            std::abs(start_y - 500) < 2 && match.flow.mode == game_mode::attack_launch;
        const bool due = missile_picture(match.missile) == assets.big_explosion && !in_window &&
                         match.missile.current_y < match.missile.when_hit_y - 65;
        // The turn draw is queued just for the frame in which the explosion ends; a 1 leaves the
        // turn with player 1.
        if (due) {
            random.then(1);
        }
        fake.clear();
        step();
        ++frames;
        const bool blasted = fake.plays_of(assets.explosion_sound1) == 1;
        EXPECT_EQ(blasted, in_window) << "frame " << frames << " y " << start_y;
        if (blasted) {
            ++blasts;
            last_hit_y = match.missile.when_hit_y;
            // The first frame is still a flight step and moves 0.1 down before the hit is
            // recorded. The repeats record the height at which they start.
            EXPECT_EQ(last_hit_y, start_y + (frames == 1 ? 0.1 : 0));
        }
        ended = match.flow.mode == game_mode::build;
        EXPECT_EQ(ended, due) << "frame " << frames;
    }
    EXPECT_TRUE(ended);
    // The arrival is one blast, and starting heights from 500.0 down to 498.1 in steps of 0.1 give
    // twenty more. The range leaves room for rounding at the edge of the window.
    EXPECT_GE(blasts, 20);
    EXPECT_LE(blasts, 21);
    EXPECT_EQ(match.player_1.score, blasts);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    // Some 650 frames of rise after the last repeat.
    EXPECT_NEAR(frames - blasts, 650, 2);
}

// The arrival check does not ask for the flying phase. A small explosion 1 pixel from the target
// on both axes becomes the big one and destroys the site as if the missile had got through.
TEST_F(Missile, ASingleMissileShotDownInTheWindowTurnsIntoAnArrival) {
    set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
    flying(game_turn::player_1, 601, 499, 600, 500);
    match.flow.mode = game_mode::attack_launch;
    match.missile.phase = missile_phase::shot_down;
    match.missile.when_hit_y = 499;
    step();
    EXPECT_EQ(missile_picture(match.missile), assets.big_explosion);
    EXPECT_EQ(find_tile(match.player_2.map, 600, 500)->kind, tile_kind::ruin);
    EXPECT_EQ(match.player_1.score, 1);
}

// Key b moves the missile to (0, 0) and sets build mode but leaves phase and target alone. The
// next step therefore goes on towards (600, 500) and brings attack_launch back.
TEST_F(Missile, KeyBDuringAFlightSendsTheMissileOnFromTheCorner) {
    flying(game_turn::player_1, 300, 300, 600, 500, 10);
    match.flow.mode = game_mode::attack_launch;
    handle_battle_key(key::b);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.missile.current_x, 0);
    random.then({1, 1});
    step();
    EXPECT_EQ(match.missile.current_x, 7);
    EXPECT_EQ(match.missile.current_y, 5);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    EXPECT_EQ(match.missile.target_x, 600);
}

// Within one frame's keys: b, the attack tool and a single site. The flight goes on from the
// corner with a single warhead and the double picture; only a chosen target sets the picture.
TEST_F(Missile, ALauncherChosenDuringAFlightChangesTheWarheadNotThePicture) {
    set_player_board("~~~~~~ ~....~ ~m...~ ~....~ ~....~ ~~~~~~");
    flying(game_turn::player_1, 300, 300, 600, 500, 10);
    match.missile.kind = warhead::twin;
    match.missile.damage = 40;
    show_flying(match.missile, missile_side::player_1, missile_look::twin);
    match.flow.mode = game_mode::attack_launch;
    match.tool_index = 6;
    ASSERT_EQ(tool_at(match.tool_index), tool::attack);
    handle_battle_key(key::b);  // the cursor back on (100, 150), the single site
    // The first z, with the attack tool in build mode, enters attack mode. The second picks the
    // single site under the cursor and loads its warhead and damage into the missile that is still
    // flying.
    handle_battle_key(key::z);
    handle_battle_key(key::z);
    EXPECT_EQ(match.flow.mode, game_mode::attacking);
    random.then({1, 1});
    fake.clear();
    step();
    EXPECT_EQ(match.missile.kind, warhead::single);
    EXPECT_EQ(match.missile.damage, 20);
    // The step puts the mode back to attack_launch, so the target choice opened by the second z is
    // gone.
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
    EXPECT_EQ(draws(), std::vector<std::string>{at(assets.missile_blue_double, 7, 5)});
}

// Key b leaves when_hit_y at 500 while the height becomes 0. That is more than 65 pixels above the
// hit, so the very next step ends the explosion, and the site at the target stays intact.
TEST_F(Missile, KeyBDuringTheBigExplosionLetsItEndByItsOwnTestWithoutAnotherBlast) {
    set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
    match.flow.disable_messages = false;
    flying(game_turn::player_1, 600, 500, 600, 500, 20);
    match.flow.mode = game_mode::attack_launch;
    match.missile.phase = missile_phase::blast;
    match.missile.when_hit_y = 500;
    handle_battle_key(key::b);
    random.then(0);  // the turn draw at the end: player 1 keeps the turn
    fake.clear();
    step();  // from (0, 0) the explosion is far above its start: it has risen its height
    EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 0) << "no arrival outside a flight";
    EXPECT_EQ(find_tile(match.player_2.map, 600, 500)->kind, tile_kind::aa_site);
    EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
    EXPECT_EQ(match.flow.mode, game_mode::build);
    EXPECT_EQ(match.flow.turn, game_turn::player_1);
    EXPECT_EQ(message_files(),
              std::vector<std::string>{"./assets/audio/enemy-message-no-quarter.wav"});
    EXPECT_EQ(random.remaining(), 0u);
}

// Key enter hands the turn to the computer, so the step uses its tie-breaks and its lift of 50 and
// gets player 1's board. No tile there lies near (600, 500): the blast is shown and heard, but
// neither board changes and nobody scores.
TEST_F(Missile, ATurnChangedByKeyFliesByTheNewRulesAndBlastsTheOtherBoardInVain) {
    set_computer_board("~~~~~~ ~....~ ~.a..~ ~....~ ~....~ ~~~~~~");
    flying(game_turn::player_1, 600, 500, 600, 500, 10);
    match.flow.mode = game_mode::attack_launch;
    handle_battle_key(key::enter);
    // A copy of the whole board, taken before the step, so that each tile can be compared
    // afterwards.
    const board1 before = match.player_1.map;
    random.then({50, 50});
    step();  // the frame passes player 1's board on the computer's turn
    EXPECT_EQ(match.missile.current_x, 600 - 0.14);  // the computer's tie-break: left
    EXPECT_EQ(missile_picture(match.missile), assets.big_explosion);
    EXPECT_EQ(fake.plays_of(assets.explosion_sound1), 1);
    EXPECT_EQ(match.player_1.score + match.player_2.score, 0);
    EXPECT_EQ(find_tile(match.player_2.map, 600, 500)->kind, tile_kind::aa_site);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(match.player_1.map[i].kind, before[i].kind);
    }
    // Entry 0 is the missile itself, entry 1 the explosion of the blast.
    EXPECT_EQ(draws().at(1), at(assets.big_explosion, 600 - 0.14 - 50, 500 - 0.1 - 50));
}

}  // namespace
}  // namespace korvanth::tests
