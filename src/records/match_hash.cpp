// The match record's fingerprint, field by field in a fixed order.
#include "records/match_hash.h"

#include <cstring>
#include <type_traits>

namespace korvanth {

namespace {

class fnv {
  public:
    template <typename T>
    fnv& operator<<(T value) {
        // Every value is widened to eight bytes, so a size that is 4 bytes in one build and 8 in
        // another hashes alike.
        std::uint64_t bits = 0;
        if constexpr (std::is_same_v<T, double>) {
            // memcpy, not std::bit_cast: the browser build's library has none.
            static_assert(sizeof value == sizeof bits);
            // The bit pattern is hashed, so 0.0 and -0.0 differ here although they compare equal.
            std::memcpy(&bits, &value, sizeof bits);
        } else if constexpr (std::is_enum_v<T>) {
            bits = static_cast<std::uint64_t>(value);
        } else {
            bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        }
        // Taking the low byte first by shifting gives the same order whatever the machine's byte
        // order.
        for (int i = 0; i < 8; ++i, bits >>= 8) {
            hash_ = (hash_ ^ (bits & 0xff)) * 16777619u;
        }
        return *this;
    }
    std::uint32_t value() const { return hash_; }

  private:
    std::uint32_t hash_ = 2166136261u;
};

template <typename Board>
void board(fnv& h, const Board& map) {
    // The size goes in first, so tiles cannot pass for the fields that follow the board.
    h << map.size();
    for (const auto& tile : map) {
        h << tile.kind << tile.x << tile.y << tile.hit_points;
    }
}

}  // namespace

// Both games must feed the same fields in the same order, so changing either changes every hash.
// Fields left out, such as disable_messages and the missile's look, can differ unnoticed.
std::uint32_t match_hash(const match_record& m) {
    fnv h;
    const flow_record& s = m.flow;
    h << s.mode << s.turn << s.paused << s.is_enemy_message << s.shown << s.time << s.round;
    h << m.player_1.score << m.player_1.funds << m.player_2.score << m.player_2.funds;
    board(h, m.player_1.map);
    board(h, m.player_2.map);
    h << m.cursor.look << m.cursor.x << m.cursor.y << m.warning.shown;
    const missile_record& missile = m.missile;
    h << missile.kind << missile.damage << missile.phase << missile.side << missile.current_x
      << missile.current_y << missile.target_x << missile.target_y << missile.duration;
    h << m.interceptors.size();
    for (const defence_unit& unit : m.interceptors) {
        h << unit.current_x << unit.current_y << unit.fired;
    }
    // An empty cost goes in as -1, which keeps it apart from a cost of 0.
    h << m.radars << m.warning_timer << m.funds_timer << m.enemy_message_timer << m.game_timer
      << m.attack_timer << m.cost.value_or(-1) << m.tool_index << m.menu_index << m.versus
      << m.winner;
    return h.value();
}

}  // namespace korvanth
