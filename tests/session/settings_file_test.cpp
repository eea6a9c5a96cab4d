// The player's settings file: options one a line in the command line's words, read onto the
// plain options; a bad line is refused with the file and line before anything starts.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "session/options.h"
#include "support/same_choices.h"

namespace korvanth::tests {
namespace {

using outcome = parsed_options::outcome;

class SettingsFile : public ::testing::Test {
  protected:
    SettingsFile()
        : folder_(std::filesystem::temp_directory_path() /
                  ("korvanth-settings-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~SettingsFile() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& text) {
        std::ofstream(path(), std::ios::binary) << text;
        return path();
    }
    std::string path() const { return (folder_ / "korvanth.conf").string(); }

    std::filesystem::path folder_;
};

struct read_case {
    const char* text;
    options expected;
};

TEST_F(SettingsFile, LinesInTheCommandLinesWordsSetTheOptions) {
    const read_case cases[] = {
        {"", {}},
        {"scale 2\n", {.scale = 2}},
        {"# mine\n\n  mute  \nvolume 60\ncaptions\nfullscreen\nassist",
         {.fullscreen = true, .mute = true, .volume = 60, .captions = true, .assist = true}},
        {"scale 2\r\nscale\t3\r\n", {.scale = 3}},  // written on Windows; the last one wins
        {"--volume 5\nvolume=7\n", {.volume = 7}},
        {"\xEF\xBB\xBFmute\nscale 2\n", {.scale = 2, .mute = true}},  // an editor's mark
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.text);
        const parsed_options read = read_settings_file(write(c.text));
        ASSERT_EQ(read.what, outcome::play) << read.problem;
        expect_same_choices(read.chosen, c.expected);
    }
}

TEST_F(SettingsFile, ABadLineIsNamedByFileAndLine) {
    const std::pair<const char*, std::string> cases[] = {
        {"mute\nscale 9\n", ":2: --scale wants a whole number from 1 to 8, not '9'"},
        {"scale\n", ":1: option '--scale' needs a value"},
        {"\n\nloud\n", ":3: unknown option 'loud'"},
        {"mute please\n", ":1: option '--mute' takes no value"},
        // A line is one option: what follows is its value, never another option.
        {"mute --record=x.krec\n", ":1: option '--mute' takes no value"},
        {"mute\tseed 5\n", ":1: option '--mute' takes no value"},
        {"scale 2 --record x.krec\n",
         ":1: --scale wants a whole number from 1 to 8, not '2 --record x.krec'"},
        {"volume=50 --replay=a.krec\n",
         ":1: --volume wants a whole number from 0 to 100, not '50 --replay=a.krec'"},
        {"scale=\n", ":1: --scale wants a whole number from 1 to 8, not ''"},
        {"mute\n\xEF\xBB\xBFmute\n", ":2: unknown option '\xEF\xBB\xBFmute'"},  // a mark only leads
        {"captions=yes\n", ":1: option '--captions' takes no value"},
        {"scal 2\n", ":1: unknown option 'scal'"},  // no guessing at half a name in a file
        {"record /tmp/x.krec\n", ":1: 'record' belongs on the command line, not in this file"},
        {"help\n", ":1: 'help' belongs on the command line, not in this file"},
        {"versus\n",
         ":1: 'versus' is chosen each time on the command line: a match against a person is "
         "never a standing setting"},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        const parsed_options read = read_settings_file(write(text));
        EXPECT_EQ(read.what, outcome::refused);
        EXPECT_EQ(read.problem, path() + problem);
    }
    // A NUL would otherwise cut the line short and let "mute" through.
    const parsed_options nul = read_settings_file(write(std::string("mute\0scale 9\n", 13)));
    EXPECT_EQ(nul.problem, path() + ":1: not a line of text");
}

TEST_F(SettingsFile, NoFileIsFineButSomethingElseInItsPlaceIsNot) {
    const parsed_options missing = read_settings_file(path());
    EXPECT_EQ(missing.what, outcome::play);
    EXPECT_EQ(missing.chosen.scale, 1);
    EXPECT_EQ(read_settings_file("").what, outcome::play);

    std::filesystem::create_directory(path());
    EXPECT_EQ(read_settings_file(path()).problem, path() + ": not a file");
    std::filesystem::remove(path());

    // A file that may be there but cannot be reached is named with the reason.
    std::filesystem::create_symlink("korvanth.conf", path());
    EXPECT_EQ(read_settings_file(path()).problem,
              path() + ": cannot be read: " + std::strerror(ELOOP));
    std::filesystem::remove(path());

    write(std::string(100 * 1024, '#'));
    EXPECT_EQ(read_settings_file(path()).problem,
              path() + ": larger than 64 KiB, not a settings file");
}

TEST_F(SettingsFile, TheCommandLineWins) {
    const parsed_options file = read_settings_file(write("scale 2\nvolume 40\nmute\n"));
    ASSERT_EQ(file.what, outcome::play);
    const parsed_options both = parse_options({"--scale", "1"}, file.chosen);
    ASSERT_EQ(both.what, outcome::play);
    EXPECT_EQ(both.chosen.scale, 1);
    EXPECT_EQ(both.chosen.volume, 40);
    EXPECT_TRUE(both.chosen.mute);
}

// The file's assist is how the player likes to play; a recording replays as it was played
// unless the command line asks for the assist.
TEST_F(SettingsFile, TheFilesAssistStaysOutOfAReplay) {
    const std::string file = write("assist\n");
    EXPECT_TRUE(read_options({}, file).chosen.assist);
    EXPECT_FALSE(read_options({"--replay", "a.krec"}, file).chosen.assist);
    EXPECT_TRUE(read_options({"--replay", "a.krec", "--assist"}, file).chosen.assist);
    EXPECT_TRUE(read_options({"--replay", "a.krec", "--assist"}, "").chosen.assist);
}

TEST_F(SettingsFile, ARefusalFromEitherSideGivesNothingToPlayWith) {
    const std::string file = write("mute --seed=5\n");
    const parsed_options smuggled =
        read_options({"--replay", "a.krec", "--record", "b.krec"}, file);
    EXPECT_EQ(smuggled.what, outcome::refused);
    EXPECT_TRUE(smuggled.problem_in_file);
    EXPECT_EQ(smuggled.problem, path() + ":1: option '--mute' takes no value");

    write("scale 2\nmute\n");
    const parsed_options both = read_options({"--record", "b.krec", "--scale=3"}, file);
    ASSERT_EQ(both.what, outcome::play) << both.problem;
    expect_same_choices(both.chosen, {.scale = 3, .mute = true});
    EXPECT_EQ(both.chosen.record_path, std::filesystem::absolute("b.krec").string());

    // The command line is read first: its fault is its own, and help needs no file.
    const parsed_options bad = read_options({"--bogus"}, write("loud\n"));
    EXPECT_EQ(bad.problem, "unknown option '--bogus'");
    EXPECT_FALSE(bad.problem_in_file);
    EXPECT_EQ(read_options({"--help"}, file).what, outcome::help);
}

TEST_F(SettingsFile, ItLivesUnderTheXdgConfigFolderElseUnderHome) {
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto config = keep("XDG_CONFIG_HOME");
    const auto home = keep("HOME");

    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(settings_file_path(), "/cfg/korvanth/korvanth.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // to be ignored, as the XDG rules say
    EXPECT_EQ(settings_file_path(), "/home/p/.config/korvanth/korvanth.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_file_path(), "/home/p/.config/korvanth/korvanth.conf");
    unsetenv("HOME");
    EXPECT_EQ(settings_file_path(), "");

    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
}

}  // namespace
}  // namespace korvanth::tests
