// The command line: what the player asked for, read before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanth {

inline constexpr int largest_scale = 8;

struct options {
    int scale = 1;  // the window is scale times 850 x 750
    bool fullscreen = false;
    bool mute = false;
    std::string data_dir;  // the folder that holds assets/; empty: the working directory
    std::optional<std::uint32_t> seed;  // the random source's start; none: drawn
    std::string record_path;  // absolute, so that they do not move with the working directory
    std::string replay_path;
};

struct parsed_options {
    enum class outcome { play, help, version, refused } what = outcome::play;
    options chosen;
    std::string problem;  // for refused: one line, without the program's name
};

// Reads the arguments after the program's name. Prints nothing.
parsed_options parse_options(const std::vector<std::string>& arguments);

std::string usage_text();
std::string version_line();

}  // namespace korvanth
