// The command line: every argument list either gives the settings to play with, asks for help or
// the version, or is refused with one line that names the fault.
#include "session/options.h"
#include "support/same_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvanth {
namespace {

using outcome = parsed_options::outcome;

// One argument list and the whole result it must give. The rows fill `chosen` with designated
// initializers, so a setting a row doesn't name is expected at its default.
struct accepted_case {
    std::vector<std::string> arguments;
    outcome what;
    options chosen;
};

TEST(options_test, accepted_argument_lists) {
    // Order matters within a list. A repeated option is overwritten by the later one, so --scale 2
    // --scale 4 gives 4, and reading ends at --help: in --mute --help --bogus the mute is kept and
    // the unknown word is never complained of. --versi and --versu are the shortest clear forms,
    // since --vers fits both options and is refused below.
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
        // Zeros in front count for nothing, however many.
        {{"--seed", "00000000001"}, outcome::play, {.seed = 1}},
        {{"--seed", "0000000000000000004294967295"}, outcome::play, {.seed = 4294967295u}},
        {{"--seed", "000"}, outcome::play, {.seed = 0}},
        {{"--record", "/tmp/game.krec"}, outcome::play, {.record_path = "/tmp/game.krec"}},
        {{"--replay", "/tmp/game.krec"}, outcome::play, {.replay_path = "/tmp/game.krec"}},
        {{"--volume", "30"}, outcome::play, {.volume = 30}},
        {{"--volume=0"}, outcome::play, {.volume = 0}},
        {{"--captions", "--mute"}, outcome::play, {.mute = true, .captions = true}},
        {{"--assist"}, outcome::play, {.assist = true}},
        {{"--versus", "--record", "/tmp/game.krec"},
         outcome::play,
         {.record_path = "/tmp/game.krec", .versus = true}},
    };
    for (const accepted_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const parsed_options parsed = parse_options(c.arguments);
        // The problem is printed on a mismatch, so a list refused by mistake shows its reason.
        EXPECT_EQ(parsed.what, c.what) << parsed.problem;
        EXPECT_EQ(parsed.problem, "");
        expect_same_choices(parsed.chosen, c.chosen);
        // The shared helper can't stand in for these: the settings file tests pass it a result
        // whose record_path differs from the expected options, then check that path on their own.
        EXPECT_EQ(parsed.chosen.data_dir, c.chosen.data_dir);
        EXPECT_EQ(parsed.chosen.seed, c.chosen.seed);
        EXPECT_EQ(parsed.chosen.record_path, c.chosen.record_path);
        EXPECT_EQ(parsed.chosen.replay_path, c.chosen.replay_path);
        EXPECT_EQ(parsed.chosen.versus, c.chosen.versus);
    }
}

// A relative name is joined to the working folder during parsing, so the recording keeps its place
// if that folder changes later. Started in /tmp, game.krec becomes /tmp/game.krec. The table above
// can't hold this case as a fixed string, because the answer depends on where the test runs.
TEST(options_test, recording_paths_are_made_absolute_where_the_player_started) {
    const parsed_options parsed = parse_options({"--record", "game.krec"});
    EXPECT_EQ(parsed.chosen.record_path, (std::filesystem::current_path() / "game.krec").string());
}

TEST(options_test, refused_argument_lists_name_the_fault) {
    // The numbers refused with this text sit just outside the range, 0 and 9, while 1 and 8 are
    // accepted above. The twenty nines don't fit in 64 bits and must be refused rather than
    // wrapped into range; likewise 4294967296 for the seed, which would become 0 in 32 bits.
    const std::string scale_range = "--scale wants a whole number from 1 to 8, not ";
    // The strings with a NUL are built with an explicit length, 10 and 42 bytes, since a plain
    // literal would end at the NUL and leave the valid seed "1". The two spellings of /tmp/a.krec
    // show that paths are compared after "." and ".." are resolved. After a bare "--", even --help
    // is an ordinary word.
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
        {{"--seed", "0004294967296"},
         "--seed wants a whole number from 0 to 4294967295, not '0004294967296'"},
        {{"--seed", std::string("1\0--record", 10)},
         std::string("a word with a NUL byte in it: '1\0--record'", 42)},
        // A value is one word, whatever it holds.
        {{"--seed", "1\n--record\n/x"},
         "--seed wants a whole number from 0 to 4294967295, not '1\n--record\n/x'"},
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
        // Both sides are std::string, so the bytes behind a NUL are compared too. The wording
        // itself is pinned: changing a message means changing its row.
        EXPECT_EQ(parsed.problem, problem);
    }
}

// The page sends one word a line, with values percent-encoded. Lines are split before decoding, so
// a decoded newline stays inside its value: 1%0A--help is one seed value, refused as no number,
// and never becomes a --help of its own.
TEST(options_test, a_page_parameter_is_one_options_value_never_split) {
    const std::string seed_range = "--seed wants a whole number from 0 to 4294967295, not ";
    // Control bytes come back as "?" in these problems, whereas parse_options above repeats them
    // raw. An escape cut short (%1) or without hex digits (%zz) refuses the whole text.
    const std::pair<const char*, std::string> refusals[] = {
        {"--seed\n1%0A--record%0A%2Fassets%2Fimages%2Fblank.png",
         seed_range + "'1?--record?/assets/images/blank.png'"},
        {"--seed\n1%0A--help", seed_range + "'1?--help'"},
        {"--mute\n--help", "--help and --version belong to the command line, not to the page"},
        {"--version", "--help and --version belong to the command line, not to the page"},
        {"--seed\n1%00", "a word with a NUL byte in it: '1?'"},
        {"--seed\n1%1", "the page's options are not written as an address writes them"},
        {"--seed\n%zz1", "the page's options are not written as an address writes them"},
    };
    for (const auto& [lines, problem] : refusals) {
        SCOPED_TRACE(lines);
        const parsed_options parsed = read_page_options(lines);
        EXPECT_EQ(parsed.what, outcome::refused);
        EXPECT_EQ(parsed.problem, problem);
        // The leading 1 of a refused value must not be left behind as a seed.
        EXPECT_FALSE(parsed.chosen.seed);
    }
    // %37 is the digit 7 and %2F a slash, so this also shows that valid escapes are decoded before
    // the value is read.
    const parsed_options plain = read_page_options("--seed\n%37\n--mute\n--record\n%2Fr.krec");
    ASSERT_EQ(plain.what, outcome::play) << plain.problem;
    EXPECT_EQ(plain.chosen.seed, 7u);
    EXPECT_TRUE(plain.chosen.mute);
    EXPECT_EQ(plain.chosen.record_path, "/r.krec");
    // No text at all means no options, which is a plain game and not a fault.
    EXPECT_EQ(read_page_options("").what, outcome::play);
}

// A well-formed control character gives one "?" however many bytes it takes, so C2 9B becomes one.
// Malformed UTF-8 gives one for each byte: the overlong C0 9B becomes two and the surrogate ED A0
// 80 three. Newline, tab and DEL are replaced as well, which keeps the result on one line.
TEST(options_test, printable_text_keeps_words_and_hides_what_a_terminal_would_obey) {
    // Literals such as "\x9B" "31m" are split because a hex escape swallows every hex digit after
    // it, and 3 and 1 would join it.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/anna/game.krec", "/home/anna/game.krec"},
        {"Spiel \xC3\xBC \xE2\x82\xAC \xF0\x9F\x9A\x80",
         "Spiel \xC3\xBC \xE2\x82\xAC \xF0\x9F\x9A\x80"},
        {"a\x1B]0;owned\a"
         "b",
         "a?]0;owned?b"},  // escape and bell
        {"line\nforged\r\t\x7F", "line?forged???"},
        {"c1 \xC2\x9B"
         "31m \xC2\x85",
         "c1 ?31m ?"},  // C1 CSI and NEL, as UTF-8
        {"raw \x9B"
         "31m",
         "raw ?31m"},                                   // C1 CSI as a byte alone
        {"long \xC0\x9B \xE0\x80\x9B", "long ?? ???"},  // escape written too long
        {"cut \xE2\x82", "cut ??"},
        {"surrogate \xED\xA0\x80", "surrogate ???"},
        {std::string("nul\0end", 7), "nul?end"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(printable(text), shown);
    }
}

TEST(options_test, usage_lists_every_option_with_its_value) {
    const std::string usage = usage_text();
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(usage.rfind("Usage: korvanth [OPTION]...\n", 0), 0u) << usage;
    // The space at the end of each entry keeps a longer option name from passing for a shorter
    // one, and the two in front pin the indent.
    for (const char* line :
         {"  --scale N ", "  --fullscreen ", "  --mute ", "  --volume N ", "  --captions ",
          "  --assist ", "  --data DIR ", "  --help ", "  --version "}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << " not in\n" << usage;
    }
    // KORVANTH_VERSION has to be a string literal, as the compiler joins it to its neighbours
    // here.
    EXPECT_EQ(version_line(), "KORVANTH " KORVANTH_VERSION "\n");  // project() in CMakeLists.txt
}

}  // namespace
}  // namespace korvanth
