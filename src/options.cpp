// The command line, read with getopt_long from one table that also writes the usage.
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace korvanth {

namespace {

// Turns the arguments into one parsed_options, with the table as the single source for both the
// parser and the usage. Each row's id, offset by first_code, is the code getopt_long returns, and
// entry_for_code leads from that code back to the row. Values are checked as they are read, while
// clashes between options wait for the end of the loop, since options come in any order. The first
// problem ends the parse. A new option needs an id, a row and a case in the switch.
enum class option_id { scale, fullscreen, mute, data, seed, record, replay, help, version };

struct option_entry {
    option_id id;
    const char* name;
    const char* value;  // what the option takes, as the usage names it; null: nothing
    std::string help;
};

// getopt_long hands back 256 + the id: clear of the characters it returns itself.
constexpr int first_code = 256;

// The help texts are std::string, so the table is filled during static initialisation; a static
// initialiser in another file must not parse options or ask for the usage.
const option_entry option_table[] = {
    {option_id::scale, "scale", "N",
     "open the window N times 850 x 750 (N from 1 to " + std::to_string(largest_scale) + ")"},
    {option_id::fullscreen, "fullscreen", nullptr, "fill the whole screen"},
    {option_id::mute, "mute", nullptr, "play without sound: no audio device is opened"},
    {option_id::data, "data", "DIR", "load the game's assets/ from DIR"},
    {option_id::seed, "seed", "N", "start the random source from N (0 to 4294967295)"},
    {option_id::record, "record", "FILE", "write every frame's keys to FILE"},
    {option_id::replay, "replay", "FILE", "play the recording FILE back, then end"},
    {option_id::help, "help", nullptr, "show this help and exit"},
    {option_id::version, "version", nullptr, "show the version and exit"},
};

// Searches by id, so the rows need not follow the enum's order. Code 260 is 256 + 4, the seed row;
// a plain character or 0 matches no row and gives null.
const option_entry* entry_for_code(int code) {
    for (const option_entry& entry : option_table) {
        if (first_code + static_cast<int>(entry.id) == code) {
            return &entry;
        }
    }
    return nullptr;
}

// A whole number from 1 to largest_scale, nothing before or after it.
bool read_scale(const char* text, int& scale) {
    // strtol would skip leading spaces and take a sign, so " 3" and "+3" are turned away here, as
    // is an empty text.
    if (*text < '0' || *text > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "3x" stops at the x, and a number too large for long sets errno. The caller's scale is
    // written only after every check has passed.
    if (errno != 0 || *end != '\0' || value < 1 || value > largest_scale) {
        return false;
    }
    scale = static_cast<int>(value);
    return true;
}

// A whole number from 0 to 4294967295, nothing before or after it.
std::optional<std::uint32_t> read_seed(const std::string& text) {
    // At most ten digits keeps stoull from overflowing and throwing. 4294967296 has ten digits
    // too, so it gets this far and fails the range check below.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Two paths of one file, also through links; a file that is not there yet by its name.
bool same_file(const std::string& one, const std::string& other) {
    std::error_code ignored;
    // The names are compared first because equivalent cannot match files that do not exist: /a/./x
    // and /a/x are equal by name alone. With an error_code, equivalent returns false on failure
    // instead of throwing.
    return std::filesystem::path(one).lexically_normal() ==
               std::filesystem::path(other).lexically_normal() ||
           std::filesystem::equivalent(one, other, ignored);
}

// Starts from a fresh result, so options already read are dropped and a refusal carries only
// defaults and its message.
parsed_options refused(std::string problem) {
    parsed_options result;
    result.what = parsed_options::outcome::refused;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

parsed_options parse_options(const std::vector<std::string>& arguments) {
    std::vector<option> long_options;
    for (const option_entry& entry : option_table) {
        long_options.push_back({entry.name, entry.value ? required_argument : no_argument, nullptr,
                                first_code + static_cast<int>(entry.id)});
    }
    // getopt_long finds the end of the list by this all-zero entry.
    long_options.push_back({nullptr, 0, nullptr, 0});

    // getopt_long may reorder argv, so it gets copies; the name goes first as in a real argv.
    std::vector<std::string> words{"korvanth"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must not grow or change until
    // parsing is over.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    parsed_options result;
    optind = 0;  // start afresh: glibc keeps state between calls
    opterr = 0;  // the problems are reported here, in the game's words
    // "+": stop at the first word that is not an option; ":": tell a missing value apart.
    int code;
    while ((code = getopt_long(argc, argv.data(), "+:", long_options.data(), nullptr)) != -1) {
        const std::string word = argv[optind - 1];
        if (code == ':') {
            return refused("option '" + word + "' needs a value");
        }
        if (code == '?') {
            // For a value given to an option that takes none, optopt holds that option's code:
            // --mute=1 gives 258. For an unknown option it holds 0 or a character, which no row
            // has.
            const option_entry* misused = entry_for_code(optopt);
            if (misused != nullptr) {
                return refused("option '--" + std::string(misused->name) + "' takes no value");
            }
            return refused("unknown option '" + word + "'");
        }
        // No short options are declared, and ':' and '?' are dealt with above, so the code is from
        // the table and the row is never null.
        switch (entry_for_code(code)->id) {
            case option_id::scale:
                if (!read_scale(optarg, result.chosen.scale)) {
                    return refused("--scale wants a whole number from 1 to " +
                                   std::to_string(largest_scale) + ", not '" + optarg + "'");
                }
                break;
            case option_id::fullscreen:
                result.chosen.fullscreen = true;
                break;
            case option_id::mute:
                result.chosen.mute = true;
                break;
            case option_id::data:
                if (*optarg == '\0') {
                    return refused("--data wants a folder, not an empty name");
                }
                result.chosen.data_dir = optarg;
                break;
            case option_id::seed:
                // An option given twice keeps its last value, here as for the others.
                result.chosen.seed = read_seed(optarg);
                if (!result.chosen.seed) {
                    return refused("--seed wants a whole number from 0 to 4294967295, not '" +
                                   std::string(optarg) + "'");
                }
                break;
            case option_id::record:
            case option_id::replay:
                if (*optarg == '\0') {
                    return refused("--" + std::string(entry_for_code(code)->name) +
                                   " wants a file, not an empty name");
                }
                (entry_for_code(code)->id == option_id::record ? result.chosen.record_path
                                                               : result.chosen.replay_path) =
                    std::filesystem::absolute(optarg).string();
                break;
            // Help and version return at once, so later words go unchecked: --help --scale 99
            // shows the help, while --scale 99 --help is refused.
            case option_id::help:
                result.what = parsed_options::outcome::help;
                return result;
            case option_id::version:
                result.what = parsed_options::outcome::version;
                return result;
        }
    }
    // Parsing stopped at a plain word, or words follow a "--"; the game takes no such arguments.
    if (optind < argc) {
        return refused("unexpected argument '" + std::string(argv[optind]) + "'");
    }
    // An empty path can only mean the option was absent, because the loop refuses empty names.
    if (result.chosen.seed && !result.chosen.replay_path.empty()) {
        return refused("--seed and --replay: a recording has its own seed");
    }
    if (!result.chosen.record_path.empty() && !result.chosen.replay_path.empty() &&
        same_file(result.chosen.record_path, result.chosen.replay_path)) {
        return refused(
            "--record and --replay name the same file: the game would write over "
            "the recording it plays");
    }
    return result;
}

std::string usage_text() {
    std::string usage =
        "Usage: korvanth [OPTION]...\n"
        "A missile war against the computer, played with the keyboard.\n\n";
    for (const option_entry& entry : option_table) {
        std::string left = "  --" + std::string(entry.name);
        if (entry.value != nullptr) {
            left += " " + std::string(entry.value);
        }
        // Pads the left column to 18 characters, with at least two spaces before the help: "
        // --scale N" is 11 long and gets 7, "  --record FILE" is 15 and gets 3.
        left.resize(std::max<std::size_t>(left.size() + 2, 18), ' ');
        usage += left + entry.help + "\n";
    }
    return usage;
}

std::string version_line() {
    // The literals are joined by the compiler, so KORVANTH_VERSION must be defined as a quoted
    // string.
    return "KORVANTH " KORVANTH_VERSION "\n";
}

}  // namespace korvanth
