// Recorded games run headless, with the random source seeded from the recording, as fast as
// the machine goes: the frames' rules alone, or the real frame loop on the recording fake where
// the pictures and sounds are looked at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "replay/recording_file.h"
#include "support/recording_media.h"

namespace korvanth::tests {

// Where a headless game stands: screen, mode and turn, round, time, both players' funds and
// scores, and both boards (kind and hit points of every tile). Equal texts, equal games.
std::string end_state();

// Sets the stage as the game's start does: the seeded random source, and start-up on `layer`; a
// frame that quits ends the run as the game's loop does.
class headless_game {
  public:
    headless_game(recording_media& fake, media& layer, std::uint32_t seed);
    ~headless_game();
    headless_game(const headless_game&) = delete;
    headless_game& operator=(const headless_game&) = delete;

    // Runs one frame and lets `look` see the fake's calls of it; false once a frame has quit
    // the game.
    bool frame(const std::function<void()>& look = {});
    bool ended() const { return ended_; }

  private:
    recording_media& fake_;
    bool ended_ = false;
};

struct replay_result {
    std::uint32_t frames_run = 0;  // frames begun, the one that quit included
    std::string state;             // end_state() after the last frame
};

// Replays a recording to its end through the frames' rules alone, with no media layer at all.
replay_result replay_headless(const recording& played);

}  // namespace korvanth::tests
