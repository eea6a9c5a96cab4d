// Referees on the game's rules: each keeps a match record and a twister, and swaps them in
// around the frames it runs. A referee runs only the frames' rules: it has no screen at all.
#include "app/relay/match_referee.h"

#include <random>

#include "platform/random.h"
#include "records/match_hash.h"
#include "records/match_state.h"
#include "shell/frame_loop.h"
#include "shell/start_up.h"

namespace korvanth {

namespace {

class match_referee : public referee {
  public:
    explicit match_referee(std::uint32_t seed) : twister_(seed) {
        lend([] {
            set_first_values();
            match.versus = true;  // a match over the network is a versus match
        });
    }

    std::uint32_t run_frame(const std::vector<input_event>& events) override {
        if (!quit_) {
            lend([&] { quit_ = step_frame(events, sight_) == frame_end::quit; });
        }
        return match_hash(match_);
    }

  private:
    // Runs `play` on this referee's match and draws, then keeps what it left.
    template <typename Play>
    void lend(Play play) {
        set_random_source([this](int low, int high) { return draw_between(twister_, low, high); });
        match = std::move(match_);
        play();
        match_ = std::move(match);
        set_random_source({});
    }

    std::mt19937 twister_;
    match_record match_;
    frame_sight sight_;
    bool quit_ = false;
};

}  // namespace

std::unique_ptr<referee> make_match_referee(std::uint32_t seed) {
    return std::make_unique<match_referee>(seed);
}

}  // namespace korvanth
