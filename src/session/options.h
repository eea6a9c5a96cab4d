// The command line and the settings file: what the player asked for, read before anything
// starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanth {

inline constexpr int largest_scale = 8;
inline constexpr int loudest_volume = 100;

struct options {
    int scale = 1;  // the window is scale times 850 x 750
    bool fullscreen = false;
    bool mute = false;
    int volume = loudest_volume;  // effects and voice together, 0 to 100
    bool captions = false;        // the enemy messages' words on screen
    bool assist = false;          // the newcomer's strip, pointing and the resign question
    std::string data_dir;         // the folder that holds assets/; empty: the working directory
    std::optional<std::uint32_t> seed;  // the random source's start; none: drawn
    std::string record_path;  // absolute, so that they do not move with the working directory
    std::string replay_path;
    bool versus = false;  // a second person takes player 2's side; never from the settings file
    // A match over the network: hosted here ([ADDRESS:]PORT of its relay), or joined (its
    // address, ws://ADDRESS:PORT/CODE); both checked when read.
    std::string host;
    std::string join;
};

struct session_options;
// What the game's session is to play, as the options ask: the same on the desktop and the page.
session_options session_options_of(const options& chosen);

struct parsed_options {
    enum class outcome { play, help, version, refused } what = outcome::play;
    options chosen;
    std::string problem;           // for refused: one line, without the program's name
    bool problem_in_file = false;  // refused for a line of the settings file: no usage helps
};

// Reads the arguments after the program's name onto `start` (what the settings file chose).
// Prints nothing.
parsed_options parse_options(const std::vector<std::string>& arguments, options start = {});

// The player's settings file: $XDG_CONFIG_HOME/korvanth/korvanth.conf, else
// ~/.config/korvanth/korvanth.conf; empty when neither variable says where home is.
std::string settings_file_path();

// Reads the settings file at `path` (one option a line, in the command line's words: "scale 2",
// "mute"; blank lines and lines starting with # are skipped) onto the plain options. A missing
// file gives the plain options; a bad line is refused with "FILE:LINE: ..." as the problem.
parsed_options read_settings_file(const std::string& path);

// Everything the player asked for: the command line `arguments` on top of the settings file at
// `settings_path` (the command line wins). A refusal, from either, gives no options to play with.
parsed_options read_options(const std::vector<std::string>& arguments,
                            const std::string& settings_path);

// The page's options: one word a line, each percent-encoded as an address is (a line break
// within a word is %0A), so that no value is ever split into words of its own. Help and the
// version have no place on the page: they are refused too, and every refusal says why.
parsed_options read_page_options(std::string_view lines);

// Text from outside (a path, a word of a file) as a message may show it on a terminal: every
// control character, C1 ones too, and every byte that is not UTF-8 becomes '?'.
std::string printable(std::string_view text);

std::string usage_text();
std::string version_line();

}  // namespace korvanth
