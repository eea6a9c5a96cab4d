// The one missile's flight, frame by frame: launch, approach, arrival, explosion, the end.
#include "combat/missile.h"

#include <cmath>

#include "combat/blast.h"
#include "platform/random.h"
#include "records/match_state.h"

namespace korvanth {

bool check_collision_missile(double x1, double y1, double x2, double y2) {
    return std::abs(x1 - x2) < 2 && std::abs(y1 - y2) < 2 &&
           match.flow.mode == game_mode::attack_launch;
}

namespace {

// A random fraction of a full step: (1 / k) x factor, k from 1 to `most`.
double random_step(double factor, int most) {
    return (1.0 / random_between(1, most)) * factor;
}

// One step of the flight. `home` is -1 for player 1's missile (its board lies up and left)
// and +1 for the computer's; at equal coordinates each side steps away from home.
void step(int home) {
    missile_record& m = match.missile;
    if (m.duration > 50) {  // kicked back towards its own board
        m.current_x += home * random_step(8, 50);
        m.current_y += home * random_step(7.5, 100);
        m.duration -= 5;
        return;
    }
    const bool towards_x = home < 0 ? m.current_x <= m.target_x : m.current_x < m.target_x;
    m.current_x += (towards_x ? 1 : -1) * random_step(7, 50);
    m.duration += 1;
    const bool towards_y = home < 0 ? m.current_y <= m.target_y : m.current_y < m.target_y;
    m.current_y += (towards_y ? 1 : -1) * random_step(5, 50);
    m.duration += 1;
}

enum class explosion { small, big };

// Versus: the shooter has the turn again after its missile was shot down; after a blast the
// draw hands it to the other side in half the cases, whoever fired.
void hand_on_in_versus(explosion kind) {
    if (kind == explosion::small) {
        hand_turn_to(match.missile.side == missile_side::player_1 ? game_turn::player_1
                                                                  : game_turn::player_2);
    } else if (turn_passes_by_draw()) {
        hand_turn_to(other_side(match.flow.turn));
    }
}

// The explosion has risen its full height: clear the record, hand on the turn, raise the end.
void end_flight(explosion kind, combat_events& events) {
    missile_record& m = match.missile;
    m.phase = missile_phase::unseen;
    m.current_x = m.current_y = m.target_x = m.target_y = m.when_hit_y = 0;
    match.flow.mode = game_mode::build;
    const game_turn turn_at_end = match.flow.turn;
    if (match.versus) {
        hand_on_in_versus(kind);
    } else if (kind == explosion::small || turn_at_end == game_turn::player_2) {
        hand_turn_to(game_turn::player_1);
    } else if (turn_passes_by_draw()) {
        hand_turn_to(game_turn::player_2);
    }
    events.push_back(
        {.what = combat_event::kind::flight_ended,
         .ended = {.shot_down = kind == explosion::small, .turn_at_end = turn_at_end}});
}

// The missile seen at (x, y) as it stands now.
void seen(combat_events& events, double x, double y) {
    events.push_back({.what = combat_event::kind::missile_seen,
                      .x = x,
                      .y = y,
                      .sight = sight_of(match.missile)});
}

template <class Board>
void fly(Board& target_grid, combat_events& events) {
    missile_record& m = match.missile;
    const double start_x = m.current_x;
    const double start_y = m.current_y;

    const bool moves = m.target_x != 0 && !exploding(m);
    // The motor lights once, as the missile leaves its launch point; a missile merely resting
    // there (no target yet, or back at (0, 0) after a blank flight) stays silent.
    if (moves && m.current_x == m.original_x && m.current_y == m.original_y) {
        events.push_back({.what = combat_event::kind::launch});
    }

    if (moves) {
        step(match.flow.turn == game_turn::player_1 ? -1 : +1);
        match.flow.mode = game_mode::attack_launch;
        seen(events, m.current_x, m.current_y);
    }

    // Arrival is judged where the missile stood when the frame began, whatever it shows.
    if (check_collision_missile(m.target_x, m.target_y, start_x, start_y)) {
        m.phase = missile_phase::blast;
        m.when_hit_y = m.current_y;
        hit_and_destroy(target_grid, events);
        const double lift = match.flow.turn == game_turn::player_1 ? 55 : 50;
        seen(events, m.current_x - 50, m.current_y - lift);
    }

    if (m.phase == missile_phase::shot_down) {
        if (m.current_y < m.when_hit_y - 50) {
            end_flight(explosion::small, events);
        } else {
            m.current_y -= 0.1;
        }
        seen(events, m.current_x, m.current_y);
    } else if (m.phase == missile_phase::blast) {
        if (m.current_y < m.when_hit_y - 65) {
            end_flight(explosion::big, events);
        } else {
            m.current_y -= 0.1;
        }
        seen(events, m.current_x - 50, m.current_y - 50);
    }
}

}  // namespace

void missile_move(board1& target_grid, combat_events& events) {
    fly(target_grid, events);
}
void missile_move(board2& target_grid, combat_events& events) {
    fly(target_grid, events);
}

}  // namespace korvanth
