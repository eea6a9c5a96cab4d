// What both real media layers share with the pace: whether the frame being run is drawn, and
// the frames' waits, added up for the schedule.
#pragma once

#include <algorithm>
#include <utility>

#include "platform/media.h"
#include "platform/pacer.h"

namespace korvanth {

class paced_media : public media, public paced_screen {
  public:
    // Whether the coming frame is drawn and shown; one that is not runs all its steps, but its
    // fills, draws and texts cost nothing and present() shows nothing.
    void show_frame(bool shown) final { shown_ = shown; }
    // Milliseconds waited by wait_ms since the last call.
    int take_waited_ms() final { return std::exchange(waited_ms_, 0); }
    // The wait is added up for the pace, which moves its schedule by it; a layer that can
    // sleep inside a frame sleeps it too.
    void wait_ms(int milliseconds) override { waited_ms_ += std::max(milliseconds, 0); }

  protected:
    bool frame_shown() const { return shown_; }

  private:
    bool shown_ = true;
    int waited_ms_ = 0;
};

}  // namespace korvanth
