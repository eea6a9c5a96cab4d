// The command line: every argument list either gives the settings to play with, asks for help or
// the version, or is refused with one line that names the fault.
#include "options.h"
#include "support/same_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvanth {
namespace {

using outcome = parsed_options::outcome;

// Feeds tables of argument lists to parse_options and compares what comes back. An accepted row
// states the outcome and the chosen settings, and must leave problem empty; a refused row states
// the exact text of the problem. Settings a row does not name keep the defaults of options, so a
// row also catches an argument that changes a compared setting it should leave alone. Further
// tests cover relative recording paths, the usage text and the version line.
struct accepted_case {
    std::vector<std::string> arguments;
    outcome what;
    options chosen;
};

TEST(options_test, accepted_argument_lists) {
    // Parsing stops at --help: in the row with --bogus after it the unknown option is not
    // reported, while the --mute before it is kept in chosen. A repeated option overwrites the
    // earlier value, so --scale 2 followed by --scale 4 gives 4. The seed 4294967295 is the
    // largest 32-bit value and must not wrap or be refused.
    const accepted_case cases[] = {
        {{}, outcome::play, {}},
        {{"--scale", "2"}, outcome::play, {.scale = 2}},
        {{"--scale=8"}, outcome::play, {.scale = 8}},
        {{"--scale", "1"}, outcome::play, {.scale = 1}},
        {{"--fullscreen", "--mute"}, outcome::play, {.fullscreen = true, .mute = true}},
        {{"--data", "/usr/share/games/korvanth", "--scale", "3"},
         outcome::play,
         {.scale = 3, .data_dir = "/usr/share/games/korvanth"}},
        // The launcher puts its own --data first: the player's comes later and wins.
        {{"--data", "/opt/a", "--data=my folder"}, outcome::play, {.data_dir = "my folder"}},
        {{"--scale", "2", "--scale", "4"}, outcome::play, {.scale = 4}},
        {{"--help"}, outcome::help, {}},
        {{"--mute", "--help", "--bogus"}, outcome::help, {.mute = true}},
        {{"--version"}, outcome::version, {}},
        {{"--versi"}, outcome::version, {}},  // getopt_long takes a clear abbreviation
        {{"--versu"}, outcome::play, {.versus = true}},
        {{"--seed", "7"}, outcome::play, {.seed = 7}},
        {{"--seed=4294967295"}, outcome::play, {.seed = 4294967295u}},
        {{"--record", "/tmp/game.krec"}, outcome::play, {.record_path = "/tmp/game.krec"}},
        {{"--replay", "/tmp/game.krec"}, outcome::play, {.replay_path = "/tmp/game.krec"}},
        {{"--volume", "30"}, outcome::play, {.volume = 30}},
        {{"--volume=0"}, outcome::play, {.volume = 0}},
        {{"--captions", "--mute"}, outcome::play, {.mute = true, .captions = true}},
        {{"--versus", "--record", "/tmp/game.krec"},
         outcome::play,
         {.record_path = "/tmp/game.krec", .versus = true}},
    };
    for (const accepted_case& c : cases) {
        // Names the argument list in a failure, since the rows share the same checks.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const parsed_options parsed = parse_options(c.arguments);
        EXPECT_EQ(parsed.what, c.what) << parsed.problem;
        EXPECT_EQ(parsed.problem, "");
        expect_same_choices(parsed.chosen, c.chosen);
        EXPECT_EQ(parsed.chosen.data_dir, c.chosen.data_dir);
        EXPECT_EQ(parsed.chosen.seed, c.chosen.seed);
        EXPECT_EQ(parsed.chosen.record_path, c.chosen.record_path);
        EXPECT_EQ(parsed.chosen.replay_path, c.chosen.replay_path);
        EXPECT_EQ(parsed.chosen.versus, c.chosen.versus);
    }
}

// The path is completed during parsing, so a later change of working directory cannot move the
// file. Started in /tmp, the name game.krec becomes /tmp/game.krec. Paths that are absolute
// already come through unchanged, as the table above shows.
TEST(options_test, recording_paths_are_made_absolute_where_the_player_started) {
    const parsed_options parsed = parse_options({"--record", "game.krec"});
    EXPECT_EQ(parsed.chosen.record_path, (std::filesystem::current_path() / "game.krec").string());
}

TEST(options_test, refused_argument_lists_name_the_fault) {
    // The refused value is added in quotes, so blanks and empty values stay visible in the
    // message.
    const std::string scale_range = "--scale wants a whole number from 1 to 8, not ";
    // Numbers must match as a whole: a sign, a leading blank, a trailing letter or a fraction is
    // refused, so 2x is not read as 2. The seed 4294967296 is one past the limit and must be
    // refused, not wrapped to 0. After a bare -- the word --help is a plain argument, and plain
    // arguments are not accepted. /tmp/./b/../a.krec reduces to /tmp/a.krec, so the clash between
    // --record and --replay has to be found on the reduced paths, not on the text as typed.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--vers"}, "option '--vers' is ambiguous: --versus or --version"},
        {{"--mute", "-x"}, "unknown option '-x'"},
        {{"--scale"}, "option '--scale' needs a value"},
        {{"--data"}, "option '--data' needs a value"},
        {{"--mute=yes"}, "option '--mute' takes no value"},
        {{"--scale", "0"}, scale_range + "'0'"},
        {{"--scale", "9"}, scale_range + "'9'"},
        {{"--scale", "-1"}, scale_range + "'-1'"},
        {{"--scale", "+2"}, scale_range + "'+2'"},
        {{"--scale", " 2"}, scale_range + "' 2'"},
        {{"--scale", "2x"}, scale_range + "'2x'"},
        {{"--scale", "1.5"}, scale_range + "'1.5'"},
        {{"--scale", ""}, scale_range + "''"},
        {{"--scale", "99999999999999999999"}, scale_range + "'99999999999999999999'"},
        // The value is taken even when it looks like an option.
        {{"--scale", "--mute"}, scale_range + "'--mute'"},
        {{"--data", ""}, "--data wants a folder, not an empty name"},
        {{"play"}, "unexpected argument 'play'"},
        {{"--mute", "--", "--help"}, "unexpected argument '--help'"},
        {{"--seed", "4294967296"},
         "--seed wants a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed", "-1"}, "--seed wants a whole number from 0 to 4294967295, not '-1'"},
        {{"--record", ""}, "--record wants a file, not an empty name"},
        {{"--seed", "7", "--replay", "/tmp/a.krec"},
         "--seed and --replay: a recording has its own seed"},
        {{"--replay", "/tmp/a.krec", "--record", "/tmp/./b/../a.krec"},
         "--record and --replay name the same file: the game would write over the recording it "
         "plays"},
        {{"--volume", "101"}, "--volume wants a whole number from 0 to 100, not '101'"},
        {{"--volume", "loud"}, "--volume wants a whole number from 0 to 100, not 'loud'"},
        {{"--captions=on"}, "option '--captions' takes no value"},
        {{"--versus", "--replay", "/tmp/a.krec"},
         "--versus and --replay: a recording knows whether it is a versus match"},
        // A fault before --help is still a fault.
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const parsed_options parsed = parse_options(arguments);
        EXPECT_EQ(parsed.what, outcome::refused);
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here too.
        EXPECT_EQ(parsed.problem, problem);
    }
}

TEST(options_test, usage_lists_every_option_with_its_value) {
    const std::string usage = usage_text();
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(usage.rfind("Usage: korvanth [OPTION]...\n", 0), 0u) << usage;
    // The blank after each entry ends the option or its value name, so a longer name that merely
    // begins the same way does not match.
    for (const char* line : {"  --scale N ", "  --fullscreen ", "  --mute ", "  --volume N ",
                             "  --captions ", "  --data DIR ", "  --help ", "  --version "}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << " not in\n" << usage;
    }
    // The literals are joined at compile time, which needs KORVANTH_VERSION to be a string
    // literal.
    EXPECT_EQ(version_line(), "KORVANTH " KORVANTH_VERSION "\n");  // project() in CMakeLists.txt
}

}  // namespace
}  // namespace korvanth
