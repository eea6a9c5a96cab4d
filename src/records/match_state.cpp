// The one match record.
#include "records/match_state.h"

namespace korvanth {

match_record match;

bool in_attack_mode() {
    return match.settings.mode != game_mode::build;
}

}  // namespace korvanth
