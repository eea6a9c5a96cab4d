// Standard error sent nowhere for a while, for the drivers' own chatter.
#pragma once

namespace korvanth {

// While one lives, what the libraries write to standard error goes to /dev/null: a sound
// library that finds no card, or a display library asked in vain, speaks in its own words,
// and the game then says in one line what counts. Standard error comes back when it ends.
class quiet_stderr {
  public:
    quiet_stderr();
    ~quiet_stderr();
    quiet_stderr(const quiet_stderr&) = delete;
    quiet_stderr& operator=(const quiet_stderr&) = delete;

  private:
    int saved_ = -1;  // the real standard error, while it is away
};

}  // namespace korvanth
