// Interceptors: where they stand, when they fire, how they steer and what a hit does.
#include <string>
#include <vector>

#include "combat/air_defence.h"
#include "combat/missile.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "shell/combat_scene.h"
#include "shell/pictures.h"
#include "support/game_fixture.h"

namespace korvanth::tests {
namespace {

// Drives interceptors against one missile, a step at a time. aa_move reads and changes the shared
// `match.missile` and `match.flow`, and raises events that show_combat turns into the pictures and
// sounds the fake media record. Because the missile is shared, the order of the steps matters:
// what one interceptor does to it is what the next one meets. A test therefore places the missile
// first with missile_at, then builds its units and steps them with intercept.
class AirDefence : public game_fixture {
  protected:
    // Player 1's missile in flight at (x, y), towards the computer's board.
    void missile_at(double x, double y, warhead type = warhead::single,
                    game_turn turn = game_turn::player_1) {
        // The turn names the side that launched: on player 1's turn the computer's interceptors
        // defend, on player 2's turn player 1's do.
        match.flow.turn = turn;
        match.flow.mode = game_mode::attack_launch;
        match.missile.current_x = x;
        match.missile.current_y = y;
        match.missile.target_x = 600;
        match.missile.target_y = 500;
        match.missile.kind = type;
        match.missile.damage = type == warhead::twin ? 40 : 20;
        // Puts the missile in flight, so a test that needs another phase must set it after this
        // call.
        show_flying(match.missile,
                    turn == game_turn::player_2 ? missile_side::player_2 : missile_side::player_1,
                    type == warhead::twin ? missile_look::twin : missile_look::single);
    }
    // An interceptor of the AA position (ax, ay), now at (x, y).
    static defence_unit interceptor(double ax, double ay, double x, double y) {
        // The engagement window is measured from the original position, the steering and the hit
        // from the current one. That is why a unit can be placed right on the missile and still be
        // engaged, though a distance of 0 from the AA position would rule it out.
        return defence_unit{.original_x = ax, .original_y = ay, .current_x = x, .current_y = y};
    }
    // One interceptor step, its events shown as the battle frame shows them.
    void intercept(defence_unit& unit, int radars) {
        combat_events events;
        aa_move(unit, radars, events);
        show_combat(events);
    }
    std::vector<std::string> draws() const {
        // The numbers go through std::to_string, which writes six decimals; at() must build its
        // strings the same way for the two to match.
        std::vector<std::string> log;
        for (const media_call& call : fake.of_kind(media_call::kind::draw)) {
            log.push_back(fake.name_of(call.picture) + "@" + std::to_string(call.x) + "," +
                          std::to_string(call.y));
        }
        return log;
    }
    std::string at(const image* picture, double x, double y) const {
        return fake.name_of(picture) + "@" + std::to_string(x) + "," + std::to_string(y);
    }
};

TEST_F(AirDefence, FindsInterceptorsInBoardOrderAndCountsRadars) {
    set_player_board("~~~~~~ ~a.r.~ ~....~ ~..a.~ ~r..A~ ~~~~~~");
    const std::vector<defence_unit> units = find_aas(match.player_1.map);
    // A plain site gives one interceptor at the middle of its 50-pixel tile: the tile at 100 gives
    // 125. The capital A at 250 gives two, 12.5 to either side of 275.
    const double expected[][2] = {{125, 125}, {225, 225}, {262.5, 262.5}, {287.5, 287.5}};
    ASSERT_EQ(units.size(), 4u);
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i].original_x, expected[i][0]);
        EXPECT_EQ(units[i].original_y, expected[i][1]);
        EXPECT_EQ(units[i].current_x, expected[i][0]);
        EXPECT_EQ(units[i].current_y, expected[i][1]);
        // There is no target until a step of aa_move sets one.
        EXPECT_EQ(units[i].target_x, 0);
        EXPECT_FALSE(units[i].fired);
        EXPECT_EQ(units[i].kind, tile_kind::aa_site);
    }
    EXPECT_EQ(find_radars(match.player_1.map), 2);

    set_computer_board("~~~~~~ ~.r..~ ~.ar.~ ~.mM.~ ~r...~ ~~~~~~");
    const std::vector<defence_unit> computer_units = find_aas(match.player_2.map);
    ASSERT_EQ(computer_units.size(), 1u);
    // The tile at (600, 500) again gives its middle, and (625, 525) is the computer's AA position
    // in the tests below.
    EXPECT_EQ(computer_units[0].current_x, 625);
    EXPECT_EQ(computer_units[0].current_y, 525);
    EXPECT_EQ(find_radars(match.player_2.map), 3);
}

// On player 1's turn the missile must be left of and above the AA position, by more than 0 and
// less than 350 on each axis. On player 2's turn it may lie on either side, by less than 200, but
// not level on either axis.
struct window_case {
    game_turn turn;
    double aa_x, aa_y, missile_x, missile_y;
    bool engaged;
};

TEST_F(AirDefence, EngagementWindowsOfBothTurnsAreStrict) {
    // clang-format off
    const window_case cases[] = {
        {game_turn::player_1, 625, 525, 300, 200, true},     // 325 left and above
        {game_turn::player_1, 625, 525, 275.01, 175.01, true},
        {game_turn::player_1, 625, 525, 275, 200, false},    // dx 350
        {game_turn::player_1, 625, 525, 300, 175, false},    // dy 350
        {game_turn::player_1, 625, 525, 625, 200, false},    // dx 0
        {game_turn::player_1, 625, 525, 300, 525, false},    // dy 0
        {game_turn::player_1, 625, 525, 630, 300, false},    // to the right
        {game_turn::player_2, 125, 125, 300, 300, true},     // 175 right and below
        {game_turn::player_2, 125, 125, 50, 200, true},      // left and below
        {game_turn::player_2, 125, 125, 324.99, -74.99, true},
        {game_turn::player_2, 125, 125, 325, 300, false},    // |dx| 200
        {game_turn::player_2, 125, 125, 300, -75, false},    // |dy| 200
        {game_turn::player_2, 125, 125, 125, 300, false},    // dx 0
        {game_turn::player_2, 125, 125, 300, 125, false},    // dy 0
    };
    // clang-format on
    for (const window_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.turn == game_turn::player_1 ? "p1 " : "p2 ")
                                          << c.missile_x << "," << c.missile_y);
        match.flow.turn = c.turn;
        // The case before left the phase at blast; without a new flight no later case could be
        // engaged.
        show_flying(match.missile, missile_side::player_1, missile_look::single);
        EXPECT_EQ(check_if_missile_is_close(c.aa_x, c.aa_y, c.missile_x, c.missile_y), c.engaged);
        // An exploding missile is out of play even in the middle of the window.
        for (const missile_phase exploding : {missile_phase::shot_down, missile_phase::blast}) {
            match.missile.phase = exploding;
            EXPECT_FALSE(check_if_missile_is_close(c.aa_x, c.aa_y, c.missile_x, c.missile_y));
        }
    }
}

TEST_F(AirDefence, HitTestIsStrictSixPixelsAndNeedsAFlight) {
    struct hit_case {
        double dx, dy;
        bool hit;
    };
    match.flow.mode = game_mode::attack_launch;
    // The zone is a square, judged on each axis by itself: (5.9, 5.9) is about 8.3 pixels away and
    // still a hit, while exactly 6 on one axis is a miss.
    for (const hit_case c :
         {hit_case{5.9, 5.9, true}, hit_case{-5.9, -5.9, true}, hit_case{6, 0, false},
          hit_case{0, 6, false}, hit_case{-6, 0, false}, hit_case{0, -6, false}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(check_collision_aa(300 + c.dx, 200 + c.dy, 300, 200), c.hit);
    }
    match.flow.mode = game_mode::build;
    // Even at distance 0 there is no hit outside attack_launch mode.
    EXPECT_FALSE(check_collision_aa(300, 200, 300, 200));
}

// The AA position only puts the unit in its window; `from` is where it stands before the step and
// `to` where it must stand after. y grows downwards, so a smaller y is a climb.
struct steer_case {
    const char* name;
    game_turn turn;
    int radars;
    double missile_x, missile_y;
    double aa_x, aa_y;
    double from_x, from_y;
    double to_x, to_y;
};

// Less than 20 below the missile, the computer's interceptor counts as level: it goes 2.5 left and
// changes y by -0.6 plus 0.1 per radar, so 6 radars give 0 and 8 give 0.2. At exactly 20 below, a
// steeper climb takes over. On player 1's side the border is 2 below: from there it goes 2.5 right
// and changes y by 0.55 less 0.1 per radar, so 6 radars give -0.05.
TEST_F(AirDefence, SteeringOfBothSidesWithTheRadarCount) {
    // clang-format off
    const steer_case cases[] = {
        {"computer's, level with the missile", game_turn::player_1, 0, 300, 200, 625, 525, 400, 210, 400 - 1.5 - 1, 210 - 0.6},
        {"computer's with 6 radars keeps its height", game_turn::player_1, 6, 300, 200, 625, 525, 400, 219.9, 400 - 1.5 - 1, 219.9},
        {"computer's with 8 radars sinks", game_turn::player_1, 8, 300, 200, 625, 525, 400, 210, 397.5, 210.2},
        {"computer's, well below the missile, climbs", game_turn::player_1, 3, 300, 200, 625, 525, 400, 220, 400 - 1.5, 220 - 1.42},
        {"computer's under a low missile sinks", game_turn::player_1, 0, 400, 500, 625, 525, 500, 600, 500 - 2, 600 + 0.08},
        {"player 1's, above the missile, follows it down", game_turn::player_2, 5, 300, 300, 125, 125, 150, 301.9, 150 + 1.5, 301.9 + 1.5},
        {"player 1's, below the missile, sinks", game_turn::player_2, 0, 300, 300, 125, 125, 150, 302, 150 + 1.5 + 1, 302 + 0.55},
        {"player 1's with 6 radars climbs", game_turn::player_2, 6, 300, 300, 125, 125, 150, 310, 152.5, 310 - 0.05},
    };
    // clang-format on
    for (const steer_case& c : cases) {
        SCOPED_TRACE(c.name);
        missile_at(c.missile_x, c.missile_y, warhead::single, c.turn);
        defence_unit unit = interceptor(c.aa_x, c.aa_y, c.from_x, c.from_y);
        // Drops the drawings of earlier cases, since this step must leave exactly one: the
        // interceptor where it stands after its move.
        fake.clear();
        intercept(unit, c.radars);
        EXPECT_DOUBLE_EQ(unit.current_x, c.to_x);
        EXPECT_DOUBLE_EQ(unit.current_y, c.to_y);
        // The target is the missile's own position in this step, not (600, 500), where the missile
        // is bound.
        EXPECT_EQ(unit.target_x, c.missile_x);
        EXPECT_EQ(unit.target_y, c.missile_y);
        const image* white =
            c.turn == game_turn::player_1 ? assets.missile_white : assets.missile_white_mirrored;
        EXPECT_EQ(draws(), std::vector<std::string>{at(white, unit.current_x, unit.current_y)});
        EXPECT_EQ(missile_picture(match.missile), c.turn == game_turn::player_1
                                                      ? assets.missile_blue
                                                      : assets.missile_blue_mirrored);
    }
}

TEST_F(AirDefence, FiresOnceAndWaitsUnseenOutsideItsWindow) {
    missile_at(300, 200);
    defence_unit unit = interceptor(625, 525, 625, 525);
    // Two steps but one launch sound: the first sets `fired`, which keeps the second quiet.
    intercept(unit, 0);
    intercept(unit, 0);
    EXPECT_EQ(fake.plays_of(assets.launch_sound1), 1);
    EXPECT_TRUE(unit.fired);

    const double x = unit.current_x, y = unit.current_y;
    match.missile.current_x = 700;  // right of the AA position: out of the window
    // From here the log holds only the steps below: the wait must record nothing at all, not even
    // a drawing.
    fake.clear();
    intercept(unit, 0);
    EXPECT_EQ(unit.current_x, x);
    EXPECT_EQ(unit.current_y, y);
    EXPECT_TRUE(fake.calls.empty());

    // Back in the window the interceptor flies on from where it stopped. `fired` is still set, so
    // there is no second launch sound.
    match.missile.current_x = 300;
    intercept(unit, 0);
    EXPECT_EQ(fake.plays_of(assets.launch_sound1), 0);
    EXPECT_NE(unit.current_x, x);
}

TEST_F(AirDefence, TheBlankLaunchIsNeverEngaged) {
    missile_at(300, 200);
    // Set after missile_at, which would put the missile back in flight.
    match.missile.phase = missile_phase::unseen;
    match.missile.kind = warhead::blank;
    // Placed on the missile itself: if the blank launch were engaged, this step would be a hit.
    defence_unit unit = interceptor(625, 525, 300, 200);
    intercept(unit, 0);
    EXPECT_FALSE(unit.fired);
    EXPECT_EQ(missile_picture(match.missile), assets.blank_image);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AirDefence, TheHitIsJudgedFromWhereTheInterceptorStoodBeforeItsMove) {
    // With 6 radars a level interceptor moves 2.5 pixels left and keeps its height.
    missile_at(300, 200, warhead::twin);
    defence_unit starting_in_range =
        interceptor(625, 525, 294.1, 200);  // ends at 291.6, out of range
    // It starts 5.9 away, under the limit of 6, and ends 8.4 away. The twin turning into a single
    // missile is what tells a hit from a miss.
    intercept(starting_in_range, 6);
    EXPECT_EQ(match.missile.kind, warhead::single);

    // The hit above changed the missile, so it is set up again.
    missile_at(300, 200, warhead::twin);
    defence_unit moving_into_range = interceptor(625, 525, 307, 200);  // ends at 304.5: no hit yet
    // It starts 7 away and ends 4.5 away; the next step starts from 4.5 and hits.
    intercept(moving_into_range, 6);
    EXPECT_EQ(match.missile.kind, warhead::twin);
    intercept(moving_into_range, 6);  // starts in range now
    EXPECT_EQ(match.missile.kind, warhead::single);
}

TEST_F(AirDefence, ADoubleMissileSplitsThenTheNextInterceptorShootsItDown) {
    missile_at(300, 200, warhead::twin);
    // The second and third stand at y 180, where the missile will be once the split lifts it 20
    // pixels from 200.
    std::vector<defence_unit> units = {interceptor(625, 525, 300, 200),
                                       interceptor(612.5, 512.5, 300, 180),
                                       interceptor(637.5, 537.5, 300, 180)};
    // Serves the shooting down, where a draw settles whose turn comes next.
    random.then(4);
    for (defence_unit& unit : units) {
        intercept(unit, 0);
    }
    // The first split it: a single missile, 20 pixels up, damage kept.
    EXPECT_TRUE(units[0].fired);
    // The interceptor that splits a missile is not sent to 5000; its picture goes blank where it
    // stands.
    EXPECT_NE(units[0].current_x, 5000);
    // The second read the missile after the split and shot it down.
    EXPECT_EQ(missile_picture(match.missile), assets.missile_explosion);
    EXPECT_EQ(match.missile.kind, warhead::single);
    // missile_at gives a single missile 20, but this one keeps the twin's 40, so the damage can't
    // be told from the kind.
    EXPECT_EQ(match.missile.damage, 40);
    EXPECT_EQ(match.missile.current_y, 180);
    EXPECT_EQ(match.missile.when_hit_y, 180);
    // A spent interceptor is parked far off both boards and its target is zeroed.
    EXPECT_EQ(units[1].current_x, 5000);
    EXPECT_EQ(units[1].current_y, 5000);
    EXPECT_EQ(units[1].target_x, 0);
    EXPECT_EQ(units[1].target_y, 0);
    EXPECT_EQ(match.flow.turn, game_turn::player_2);  // the draw gave 4
    // The third sees only an explosion.
    EXPECT_FALSE(units[2].fired);
    EXPECT_EQ(units[2].current_x, 300);

    // Two launches, since the third never fired, and two explosions: one for the split, one for
    // the shooting down.
    EXPECT_EQ(fake.plays_of(assets.launch_sound1), 2);
    EXPECT_EQ(fake.plays_of(assets.explosion_sound0), 2);
    // A unit is drawn after its move and before its hit shows. The second moves from (300, 180) to
    // (297.5, 179.4), then the explosion appears at the missile, and then the unit is drawn once
    // more at its parking place.
    const std::vector<std::string> expected = {
        at(assets.missile_white, units[0].current_x, units[0].current_y),
        at(assets.missile_blue, 300, 180),
        at(assets.blank_image, units[0].current_x, units[0].current_y),
        at(assets.missile_white, 300 - 1.5 - 1, 180 - 0.6),
        at(assets.missile_explosion, 300, 180),
        at(assets.missile_white, 5000, 5000),
    };
    EXPECT_EQ(draws(), expected);
}

TEST_F(AirDefence, OnTheComputersTurnTheSplitMissileShowsMirrored) {
    missile_at(300, 300, warhead::twin, game_turn::player_2);
    defence_unit unit = interceptor(125, 125, 300, 300);
    intercept(unit, 0);
    EXPECT_EQ(missile_picture(match.missile), assets.missile_blue_mirrored);
    EXPECT_EQ(match.missile.current_y, 280);
    // A split does not end the attack: turn and mode stay, and the missile flies on 20 pixels
    // higher.
    EXPECT_EQ(match.flow.turn, game_turn::player_2);
    EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
}

TEST_F(AirDefence, TheFirstInterceptorInListOrderWinsAndTheDrawDecidesTheTurn) {
    struct down_case {
        game_turn turn;
        int draw;  // -1: no draw
        game_turn after;
    };
    // When player 1's missile is downed, a draw of 3 passes the turn and a draw of 2 lets player 1
    // keep it. The computer's missile is downed without a draw, and the turn goes to player 1.
    for (const down_case c : {down_case{game_turn::player_1, 3, game_turn::player_2},
                              down_case{game_turn::player_1, 2, game_turn::player_1},
                              down_case{game_turn::player_2, -1, game_turn::player_1}}) {
        SCOPED_TRACE(c.draw);
        const bool computer = c.turn == game_turn::player_2;
        const double aa_x = computer ? 125 : 625, aa_y = computer ? 125 : 525;
        missile_at(300, 200, warhead::single, c.turn);
        // The first is 2 pixels off on both axes, the second exactly on the missile. The first
        // still wins, because the steps run in list order and not by distance.
        std::vector<defence_unit> units = {interceptor(aa_x, aa_y, 302, 202),
                                           interceptor(aa_x, aa_y, 300, 200)};
        if (c.draw >= 0) {
            random.then(c.draw);
        }
        fake.clear();
        for (defence_unit& unit : units) {
            intercept(unit, 0);
        }
        EXPECT_EQ(match.flow.turn, c.after);
        EXPECT_EQ(match.flow.mode, game_mode::attack_launch);
        EXPECT_EQ(units[0].current_x, 5000);
        EXPECT_FALSE(units[1].fired);
        EXPECT_EQ(units[1].current_x, 300);
        EXPECT_EQ(fake.plays_of(assets.launch_sound1), 1);
        EXPECT_EQ(fake.plays_of(assets.explosion_sound0), 1);
        // A scripted draw left over would mean the turn was settled without it.
        EXPECT_EQ(random.remaining(), 0u);
    }
}

}  // namespace
}  // namespace korvanth::tests
