// A random source that hands out a fixed script of draws and checks their bounds.
#pragma once

#include <deque>
#include <utility>
#include <vector>

namespace korvanth::tests {

struct scripted_draw {
    int low, high, value;
};

class scripted_random {
  public:
    // Installs itself as the game's random source; the destructor restores the real one.
    scripted_random();
    ~scripted_random();
    scripted_random(const scripted_random&) = delete;
    scripted_random& operator=(const scripted_random&) = delete;

    // Queue a value; a draw checks it lies within the bounds asked for.
    void then(int value);
    void then(std::initializer_list<int> values);
    // Values for draws that find the script empty (else such a draw fails the test).
    void fall_back_to(int value) {
        fallback_ = value;
        has_fallback_ = true;
    }

    int draw(int low, int high);
    std::size_t remaining() const { return script_.size(); }
    // Every draw made, with its bounds.
    const std::vector<scripted_draw>& draws() const { return made_; }
    void forget_draws() { made_.clear(); }

  private:
    std::deque<int> script_;
    std::vector<scripted_draw> made_;
    int fallback_ = 0;
    bool has_fallback_ = false;
};

}  // namespace korvanth::tests
