// The recording file: what the writer leaves, what the reader takes back, and every way a
// damaged or hostile file is refused with its name and line.
#include "replay/recording_file.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace korvanth::tests {
namespace {

// Built from rules_version, so the texts expected below follow when the number of the rules
// changes.
const std::string rules = "rules " + std::to_string(rules_version) + "\n";
const std::string header = "KORVANTH recording\n" + rules + "seed 7\n";

// Parses from memory; the name given here is what the reader puts before the line number in its
// refusals.
recording read_text(const std::string& text) {
    std::istringstream in(text);
    return read_recording(in, "game.krec");
}

// A file that cannot be opened gives "", so a missing file shows up as a failed comparison and not
// as an exception.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The side is left at its default, which the writer puts down as the bare key word, with no "p1:"
// or "p2:" before it.
input_event pressed(key k) {
    return {input_event::kind::key_press, k};
}

TEST(RecordingFile, WhatTheWriterWritesTheReaderReadsBack) {
    const std::string path = ::testing::TempDir() + "written.krec";
    // The numbers leave gaps because a frame without events gets no line; only frames 0, 42, 310
    // and 2900 are in the file. Two presses of one key in a frame must both survive, in their
    // order.
    const std::vector<recorded_frame> frames = {
        {0, {pressed(key::enter)}},
        {42, {pressed(key::z)}},
        {310,
         {pressed(key::period), pressed(key::period), pressed(key::left), pressed(key::right),
          pressed(key::up), pressed(key::down), pressed(key::r), pressed(key::q),
          pressed(key::comma), pressed(key::escape), pressed(key::one), pressed(key::b),
          pressed(key::p), pressed(key::other)}},
        {2900, {pressed(key::z), {input_event::kind::quit, key::other}}},
    };
    {
        // 4294967295 is the largest value of 32 bits, the upper edge of the seed; 4294967296 is
        // among the refused texts further down.
        recording_writer writer(path, 4294967295u);
        for (const recorded_frame& frame : frames) {
            writer.write_frame(frame.number, frame.events);
        }
        // The end is a count of frames run, so a game that quit in frame 2900 ends at 2901.
        writer.finish(2901);
    }
    EXPECT_EQ(file_text(path),
              "KORVANTH recording\n" + rules +
                  "seed 4294967295\n0 return\n42 z\n"
                  "310 period period left right up down r q comma escape 1 b p other\n"
                  "2900 z quit\nend 2901\n");
    const recording back = load_recording(path);
    EXPECT_EQ(back.seed, 4294967295u);
    EXPECT_EQ(back.frames, frames);
    EXPECT_EQ(back.end, 2901u);
    EXPECT_FALSE(back.cut);
}

// A versus match: its own version line, and the keys of each side's own controller marked.
TEST(RecordingFile, AVersusMatchIsMarkedAndItsSidesKeysComeBack) {
    const std::string path = ::testing::TempDir() + "versus.krec";
    const input_event one_z{input_event::kind::key_press, key::z, input_side::player_1};
    const input_event two_one{input_event::kind::key_press, key::one, input_side::player_2};
    // Player 2's key comes before player 1's on purpose: events are kept in the order they came,
    // not sorted by side.
    const std::vector<recorded_frame> frames = {
        {3, {pressed(key::enter), two_one, one_z}},
        {9, {{input_event::kind::quit, key::other}}},
    };
    {
        recording_writer writer(path, 7, true);
        for (const recorded_frame& frame : frames) {
            writer.write_frame(frame.number, frame.events);
        }
        writer.finish(10);
    }
    EXPECT_EQ(file_text(path), "KORVANTH recording\n" + rules + "versus " +
                                   std::to_string(versus_version) +
                                   "\nseed 7\n3 return p2:1 p1:z\n9 quit\nend 10\n");
    const recording back = load_recording(path);
    EXPECT_TRUE(back.versus);
    EXPECT_EQ(back.frames, frames);
    EXPECT_FALSE(read_text(header + "end 1\n").versus);  // a one-player game has no such line

    const std::string versus =
        "KORVANTH recording\n" + rules + "versus " + std::to_string(versus_version) + "\nseed 7\n";
    // A side mark is known only after a versus line, only for p1 and p2, and only before the name
    // of a key: "p1:quit" and a bare "p2:" are unknown events. The versus line is checked for its
    // own version, apart from the rules line.
    const struct {
        std::string text, message;
    } refused[] = {
        {header + "5 p1:z\nend 9\n", "game.krec:4: unknown event \"p1:z\""},
        {versus + "5 p3:z\nend 9\n", "game.krec:5: unknown event \"p3:z\""},
        {versus + "5 p1:quit\nend 9\n", "game.krec:5: unknown event \"p1:quit\""},
        {versus + "5 p2:\nend 9\n", "game.krec:5: unknown event \"p2:\""},
        {"KORVANTH recording\n" + rules + "versus " + std::to_string(versus_version + 1) +
             "\nseed 7\nend 1\n",
         "game.krec:3: a versus match by versus rules \"" + std::to_string(versus_version + 1) +
             "\"; this game plays versus rules " + std::to_string(versus_version)},
        {"KORVANTH recording\n" + rules + "versus\nseed 7\nend 1\n",
         "game.krec:3: a versus match by versus rules"},
        {versus.substr(0, versus.find("seed")), "game.krec:4: truncated: no seed line"},
        {versus.substr(0, versus.find("seed")) + "versus 1\nseed 7\n",
         "game.krec:4: expected \"seed ...\""},
    };
    for (const auto& c : refused) {
        try {
            read_text(c.text);
            // This failure does not leave the test, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const recording_error& error) {
            // Only the start is compared, so an expected message may stop early, as the one for a
            // versus line without a number does.
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
    }
}

TEST(RecordingFile, HandEditedSpacingAndLineEndsAreRead) {
    // Runs of spaces, a space at the end of the line and a carriage return before the newline all
    // count as nothing.
    const recording r = read_text(header + "5  z   period \r\nend 6\r\n");
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].events, (std::vector{pressed(key::z), pressed(key::period)}));
    EXPECT_EQ(r.end, 6u);
    // A game of no frames is whole as long as it has its end line.
    EXPECT_TRUE(read_text(header + "end 0\n").frames.empty());
}

TEST(RecordingFile, DamagedFilesAreRefusedNamingTheFileAndLine) {
    // A thousand words, each with its space in front. "5" + z1000 + " z" thus holds 1001 events,
    // one over the limit, in 2003 characters; that must stay within longest_line, or the refusal
    // would be about the length.
    const std::string z1000 = [] {
        std::string words;
        for (int i = 0; i < 1000; ++i) {
            words += " z";
        }
        return words;
    }();
    // A header line counts only with its newline, so "seed 7" at the very end is a missing seed
    // line. The end must lie past the last frame: after frame 5 it is at least 6. A bad line
    // before the last is refused even if the text also breaks off, and an escape byte is shown as
    // "?".
    const struct {
        std::string text, message;
    } cases[] = {
        {"", "game.krec:1: not a KORVANTH recording"},
        {"KORVANTH recordings\n" + rules, "game.krec:1: not a KORVANTH recording"},
        {"KORVANTH recording\n", "game.krec:2: truncated: no rules line"},
        {"KORVANTH recording\nrul", "game.krec:2: truncated: no rules line"},
        {"KORVANTH recording\n" + rules + "seed 7", "game.krec:3: truncated: no seed line"},
        {"KORVANTH recording\nversion 0.7\nseed 7\nend 1\n",
         "game.krec:2: recorded by version \"0.7\" of the game, before recordings named their "
         "rules; this game plays rules " +
             std::to_string(rules_version)},
        {"KORVANTH recording\nrules " + std::to_string(rules_version + 1) + "\nseed 7\nend 1\n",
         "game.krec:2: recorded by rules \"" + std::to_string(rules_version + 1) +
             "\"; this game plays rules " + std::to_string(rules_version)},
        {"KORVANTH recording\nrules\nseed 7\nend 1\n", "game.krec:2: expected \"rules ...\""},
        {"KORVANTH recording\n" + rules + "seed 4294967296\nend 1\n", "game.krec:3: the seed"},
        {"KORVANTH recording\n" + rules + "seed -1\nend 1\n", "game.krec:3: the seed"},
        {"KORVANTH recording\n" + rules + "seed\n", "game.krec:3: expected \"seed ...\""},
        {header + "5 zz\nend 9\n", "game.krec:4: unknown event \"zz\""},
        {header + "5 Z\nend 9\n", "game.krec:4: unknown event \"Z\""},
        {header + "5 z\x1b[2J\nend 9\n", "game.krec:4: unknown event \"z?[2J\""},
        {header + "5 z\n5 z\nend 9\n", "game.krec:5: frame 5 does not follow frame 5"},
        {header + "5 z\n4 z\nend 9\n", "game.krec:5: frame 4 does not follow frame 5"},
        {header + "5\nend 9\n", "game.krec:4: frame 5 has no events"},
        {header + "-5 z\nend 9\n", "game.krec:4: expected a frame number or \"end\""},
        {header + "99999999999 z\nend 9\n", "game.krec:4: frame number \"99999999999\" beyond"},
        {header + "1000000000 z\nend 1000000001\n", "game.krec:4: frame number"},
        {header + "end 1000000001\n", "game.krec:4: frame number"},
        {header + std::string(longest_line + 1, 'z') + "\nend 9\n",
         "game.krec:4: a line longer than " + std::to_string(longest_line) + " bytes"},
        {header + "5" + z1000 + " z\nend 9\n", "game.krec:4: more than 1000 events in one frame"},
        {header + "5 z\nend 5\n", "game.krec:5: the end comes before frame 5"},
        {header + "end\n", "game.krec:4: expected \"end N\""},
        {header + "end 9 z\n", "game.krec:4: expected \"end N\""},
        {header + "end 9\n5 z\n", "game.krec:5: more after the end line"},
        {header + "end 9\n\n", "game.krec:5: more after the end line"},
        {header + "end 9\n5", "game.krec:5: more after the end line"},
        {header + "5 z\n6 zz\n7 b", "game.krec:5: unknown event \"zz\""},
        {header + "5 z\n\nend 9\n", "game.krec:5: an empty line"},
    };
    for (const auto& c : cases) {
        try {
            read_text(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
        } catch (const recording_error& refused) {
            const std::string message = refused.what();
            // Compares the start alone, since several expected messages leave the rest of the
            // wording open.
            EXPECT_EQ(message.substr(0, c.message.size()), c.message)
                << "for: " << c.text.substr(0, 200);
            // A refusal has to stay on one line, whatever the damaged text held.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(RecordingFile, ARecordingOfMoreEventsThanAReaderKeepsIsRefused) {
    std::string text = header;
    std::string line;
    for (int i = 0; i < 1000; ++i) {
        line += " b";
    }
    for (int frame = 0; frame <= 1000; ++frame) {
        text += std::to_string(frame) + line + "\n";
    }
    text += "end 2000\n";
    try {
        read_text(text);
        ADD_FAILURE() << "accepted over a million events";
    } catch (const recording_error& refused) {
        EXPECT_STREQ(refused.what(), "game.krec:1004: more than 1000000 events in the recording");
    }
}

TEST(RecordingFile, AWholeEndLineWithoutItsNewlineEndsTheRecording) {
    // Only the end line is taken without its newline; a frame line broken off there is dropped as
    // unfinished. The carriage return alone must not spoil the number either.
    for (const char* last : {"end 100", "end 100\r"}) {
        const recording r = read_text(header + "5 z\n" + last);
        EXPECT_FALSE(r.cut);
        EXPECT_EQ(r.end, 100u);
        EXPECT_EQ(r.frames.size(), 1u);
    }
}

// The last end line says the same with its newline and without: taken both ways, or refused
// both ways with the same words.
TEST(RecordingFile, AnEndLineIsJudgedAlikeWithAndWithoutItsNewline) {
    // Frame 9 with end 10 is the closest pair that is taken; frame 10 with end 10 is the closest
    // that is not.
    const struct {
        std::string lines;
        std::string refusal;  // "" when taken
    } cases[] = {
        {"9 z\nend 10", ""},
        {"end 10", ""},
        {"10 z\nend 10", "the end comes before frame 10"},
        {"12 z\nend 10", "the end comes before frame 12"},
        {"9 z\nend 1000000001", "frame number"},
    };
    for (const auto& c : cases) {
        for (const char* newline : {"", "\n"}) {
            const std::string text = header + c.lines + newline;
            SCOPED_TRACE(text);
            try {
                const recording r = read_text(text);
                // Reached only when the text was taken, so a case that expected a refusal fails
                // here. Every text that may be taken ends at 10.
                EXPECT_EQ(c.refusal, "");
                EXPECT_FALSE(r.cut);
                EXPECT_EQ(r.end, 10u);
            } catch (const recording_error& refused) {
                EXPECT_NE(c.refusal, "");
                EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos)
                    << refused.what();
            }
        }
    }
}

TEST(RecordingFile, ARecordingCutShortEndsAfterItsLastCompleteLine) {
    // Without an end line the end becomes the last complete frame plus one: 10 after "9 b", but 6
    // when "9 b per" is dropped and frame 5 is the last left. A header alone gives 0. "end"
    // without a number is dropped here for want of a newline, whereas with one it is refused.
    const struct {
        std::string text;
        std::size_t frames;
        std::uint32_t end;
    } cases[] = {
        {header, 0, 0},
        {header + "5 z\n9 b\n", 2, 10},
        {header + "5 z\n9 b per", 1, 6},  // a line the game never finished writing
        {header + "5 z\nend", 1, 6},      // nor its end line
    };
    for (const auto& c : cases) {
        const recording r = read_text(c.text);
        EXPECT_TRUE(r.cut) << c.text;
        EXPECT_EQ(r.frames.size(), c.frames) << c.text;
        EXPECT_EQ(r.end, c.end) << c.text;
    }
}

// What load_recording says about `path`: its refusal, or "" when it reads it.
std::string refusal_of(const std::string& path) {
    try {
        load_recording(path);
        return "";
    } catch (const recording_error& refused) {
        return refused.what();
    }
}

TEST(RecordingFile, AFileThatCannotBeReadIsRefusedWithTheReason) {
    const std::string unreadable = ::testing::TempDir() + "unreadable.krec";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // permissions are taken away.
    std::ofstream(unreadable) << header << "end 1\n";
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    struct refusal {
        std::string path, message;
    };
    // Three different points of failure: the first path does not open, the folder opens but does
    // not read, and /dev/null reads well but is empty, so it gets the parser's refusal with a line
    // number and no system reason.
    std::vector<refusal> cases = {
        {"/nonexistent/game.krec",
         "/nonexistent/game.krec: cannot open it (No such file or directory)"},
        {::testing::TempDir(), ::testing::TempDir() + ": cannot read it (Is a directory)"},
        {"/dev/null", "/dev/null:1: not a KORVANTH recording"},
    };
    if (geteuid() != 0) {  // root reads it all the same
        cases.push_back({unreadable, unreadable + ": cannot open it (Permission denied)"});
    }
    for (const refusal& c : cases) {
        EXPECT_EQ(refusal_of(c.path), c.message);
    }
    // Removing a file asks for rights on its folder, not on the file, so this works with no
    // permissions left on it.
    std::filesystem::remove(unreadable);
}

// Gives each test a folder holding an earlier recording at `path`. Its text is no valid recording,
// so a test can tell at once whether the writer has replaced it, and others() shows what else was
// left lying about.
class RecordingWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        // A run that died before TearDown may have left files here, which others() would count.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(path) << "the game before\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Every file in the folder but the target.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The iterator gives folder/name, spelled just as `path` is, so this leaves out the
            // target and nothing else.
            if (entry.path() != path) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // A folder of each test's own: ctest runs them side by side.
    const std::string folder = ::testing::TempDir() + "recording_writer_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Must be declared after `folder`: members are initialised in the order of their declaration.
    const std::string path = folder + "/game.krec";
};

TEST_F(RecordingWriter, TheOldRecordingStaysUntilTheNewOneIsComplete) {
    recording_writer writer(path, 7);
    writer.write_frame(3, {pressed(key::z)});
    EXPECT_EQ(file_text(path), "the game before\n");
    const std::string partial = writer.partial_path();
    EXPECT_EQ(partial, path + "." + std::to_string(getpid()) + ".part");
    // Read while the writer is still open: a frame's line has to be in the file by the time
    // write_frame returns, so that a crash costs no finished line.
    EXPECT_EQ(file_text(partial), header + "3 z\n");
    writer.finish(4);
    EXPECT_EQ(file_text(path), header + "3 z\nend 4\n");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(others().empty()) << others().front();
}

TEST_F(RecordingWriter, AGameThatNeverStartedLeavesTheOldRecording) {
    { recording_writer writer(path, 7); }
    // That this is accepted shows the writer destroyed just above let go of the path, though it
    // was neither finished nor abandoned.
    recording_writer writer(path, 7);
    writer.abandon();
    EXPECT_EQ(file_text(path), "the game before\n");
    EXPECT_TRUE(others().empty()) << others().front();
}

TEST_F(RecordingWriter, ItNamesTheFileThatHoldsThisGamesRecording) {
    recording_writer finished(path, 7);
    finished.write_frame(3, {pressed(key::z)});
    finished.finish(4);
    EXPECT_EQ(finished.recorded_path(), path);

    // Cut short by a failed write: the partial recording, never the earlier game's.
    recording_writer failed(path, 8);
    failed.write_frame(3, {pressed(key::z)});
    // Frame numbers stop short of most_frames, so this one is refused. It puts the writer in its
    // failed state without any trouble on the disk.
    EXPECT_THROW(failed.write_frame(most_frames, {pressed(key::z)}), media_error);
    // After a failed write finish() neither throws nor moves the partial recording over the
    // target. That is why recorded_path() still differs from `path`.
    failed.finish(5);
    EXPECT_NE(failed.recorded_path(), path);
    EXPECT_EQ(file_text(failed.recorded_path()), "KORVANTH recording\n" + rules + "seed 8\n3 z\n");

    recording_writer abandoned(path, 9);
    abandoned.abandon();
    EXPECT_EQ(abandoned.recorded_path(), "");
}

TEST_F(RecordingWriter, ASecondGameOnThePathIsRefusedUntilTheFirstIsGone) {
    // Held in an optional so that it can be destroyed in the middle of the test.
    std::optional<recording_writer> first(std::in_place, path, 7);
    try {
        recording_writer second(path, 8);
        ADD_FAILURE() << "two games record to one file";
    } catch (const recording_error& refused) {
        EXPECT_EQ(refused.what(), path + ": another game is recording to it");
    }
    first->finish(1);
    first.reset();
    EXPECT_NO_THROW(recording_writer(path, 8).finish(1));
    // A game that dies holding the lock leaves its partial recording, not its lock.
    const pid_t child = fork();
    if (child == 0) {
        recording_writer dying(path, 9);
        dying.write_frame(0, {pressed(key::enter)});
        // _exit runs no destructors, so the writer gets no chance to tidy up.
        _exit(0);  // as a crash: nothing finished, nothing abandoned
    }
    int status = 0;
    // The child must be gone before the path is tried again, as its lock lasts as long as it does.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NO_THROW(recording_writer(path, 8).finish(1));
    // The name carries the process number of the game that wrote it, so the parent's own recording
    // on the same path has left this one alone.
    const std::string left = path + "." + std::to_string(child) + ".part";
    EXPECT_EQ(file_text(left), "KORVANTH recording\n" + rules + "seed 9\n0 return\n");
    EXPECT_TRUE(load_recording(left).cut);
}

TEST_F(RecordingWriter, AFullDiskKeepsEveryCompleteLineAndTheOldRecording) {
    recording_writer writer(path, 7);
    writer.write_frame(3, {pressed(key::z)});
    const std::string partial = writer.partial_path();
    // The disk fills up in the middle of the next line.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default a write past the limit kills the process; with the signal ignored the write fails
    // with "File too large" instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    // The next line, "9 period period" with its newline, takes 16 bytes. Room for 4 lets a piece
    // of it through before the write fails, and the writer must take that piece back.
    full.rlim_cur = static_cast<rlim_t>(file_text(partial).size() + 4);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    std::string message;
    try {
        writer.write_frame(9, {pressed(key::period), pressed(key::period)});
    } catch (const media_error& failure) {
        message = failure.what();
    }
    // Put back before any check, because the limit holds for the whole process and would also hit
    // the test's own output. Only the soft limit was lowered, so it may be raised again.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(message, "cannot write the recording " + path +
                           ": File too large; the game so far is in " + partial);
    EXPECT_NO_THROW(writer.finish(10));  // nothing more is written
    // The 4 bytes that fitted are gone; otherwise the file would end in a broken line.
    EXPECT_EQ(file_text(partial), header + "3 z\n");
    EXPECT_EQ(file_text(path), "the game before\n");
    EXPECT_NO_THROW(recording_writer(path, 8).abandon());  // it holds the path no more
}

TEST_F(RecordingWriter, AFullDiskAtTheStartLeavesNothingBehind) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    // The first line takes 19 bytes with its newline, so the constructor, which writes the header
    // itself, already fails.
    full.rlim_cur = 10;  // not even the first line
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    std::string message;
    try {
        recording_writer writer(path, 7);
    } catch (const media_error& failure) {
        message = failure.what();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    // No partial recording is named here, unlike in a failure after the first frame, because none
    // is kept.
    EXPECT_EQ(message, "cannot write the recording " + path + ": File too large");
    EXPECT_EQ(file_text(path), "the game before\n");
    EXPECT_TRUE(others().empty()) << others().front();
}

// Runs `game` in a child process with its standard error in `said`; gives its wait status.
template <typename Game>
int in_child(const std::string& said, Game game) {
    const pid_t child = fork();
    if (child == 0) {
        // Emptied on each call, so a second child's words replace those of the first.
        const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        game();
        // Leaves at once, so the child does not go on to run the tests that belong to the parent.
        _exit(0);
    }
    int status = 0;
    // The raw status goes back to the caller, who takes it apart with WIFEXITED, WIFSIGNALED and
    // the like.
    waitpid(child, &status, 0);
    return status;
}

TEST_F(RecordingWriter, AFileSizeLimitIsAFailedWriteAndAFatalSignalSaysWhereTheGameIs) {
    const std::string said = folder + "/said";
    // The limit as the shell sets it: SIGXFSZ as the system leaves it, which would kill.
    const int limited = in_child(said, [this] {
        // Set before the writer is made, so it is the writer that has to keep the signal from
        // killing the game.
        std::signal(SIGXFSZ, SIG_DFL);
        recording_writer writer(path, 7);
        writer.write_frame(3, {pressed(key::z)});
        rlimit full{};
        getrlimit(RLIMIT_FSIZE, &full);
        full.rlim_cur = static_cast<rlim_t>(file_text(writer.partial_path()).size() + 4);
        setrlimit(RLIMIT_FSIZE, &full);
        try {
            writer.write_frame(9, {pressed(key::period), pressed(key::period)});
        } catch (const media_error&) {
            // Tells a caught failure from the 0 that in_child gives when the game simply returns.
            _exit(7);
        }
    });
    ASSERT_TRUE(WIFEXITED(limited)) << "killed by signal " << WTERMSIG(limited);
    EXPECT_EQ(WEXITSTATUS(limited), 7);

    const int killed = in_child(said, [this] {
        recording_writer writer(path, 7);
        writer.write_frame(3, {pressed(key::z)});
        // The writer may report the signal but not swallow it: the process must still die of
        // SIGUSR1, as the status shows.
        std::raise(SIGUSR1);
    });
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGUSR1);
    const std::string words = file_text(said);
    // Ends at the dot after `path`, since the child's process number comes next and in_child does
    // not hand it back.
    const std::string start = "korvanth: stopped by SIGUSR1; the game so far is in " + path + ".";
    EXPECT_EQ(words.substr(0, start.size()), start) << words;
    // " is in " has 7 characters, so this starts at the first letter of the file's name. The
    // newline still at its end is cut off below.
    const std::string partial = words.substr(words.find(" is in ") + 7);
    ASSERT_FALSE(partial.empty());
    EXPECT_EQ(file_text(partial.substr(0, partial.size() - 1)), header + "3 z\n");
}

TEST_F(RecordingWriter, NoRecordingsNameTakesAnotherGamesLockOrPartialRecording) {
    recording_writer first(path, 7);
    // A name like any other: it neither frees the path nor is refused.
    recording_writer lock_like(path + ".lock", 8);
    lock_like.finish(1);
    // The writer is a temporary, so a path taken by mistake is free again at once and does not
    // disturb the next check. Any other kind of exception leaves the lambda and fails the test.
    const auto refused = [](const std::string& taken) {
        try {
            recording_writer(taken, 9);
        } catch (const recording_error& refusal) {
            return std::string(refusal.what());
        }
        return std::string("not refused");
    };
    EXPECT_EQ(refused(path), path + ": another game is recording to it");
    EXPECT_EQ(refused(first.partial_path()),
              first.partial_path() + ": another game is recording to it");
    // Another spelling of the same file is held too, and the refusal names it in its plain form.
    EXPECT_EQ(refused(folder + "/.//game.krec"), path + ": another game is recording to it");
    // A link, there or dangling, is held by its target.
    const std::string link = folder + "/link.krec";
    // A relative target is looked up from the link's own folder, not from the working directory.
    std::filesystem::create_symlink("game.krec", link);
    EXPECT_EQ(refused(link), path + ": another game is recording to it");
    const std::string dangling = folder + "/dangling.krec";
    std::filesystem::create_symlink("later.krec", dangling);
    if (geteuid() == 0) {  // only root can give a link to another user
        // ...but not another user's link in a shared folder such as /tmp.
        const std::string shared = folder + "/shared";
        std::filesystem::create_directory(shared);
        // Open to everyone with the sticky bit set, the way /tmp is set up.
        std::filesystem::permissions(
            shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        const std::string trap = shared + "/trap.krec";
        std::filesystem::create_symlink(path, trap);
        // lchown changes the owner of the link itself; chown would follow it and change the
        // recording.
        ASSERT_EQ(lchown(trap.c_str(), 65534, 65534), 0);
        try {
            recording_writer(trap, 11);
            ADD_FAILURE() << "another user's link was followed";
        } catch (const media_error& refusal) {
            EXPECT_EQ(refusal.what(), "cannot write the recording " + trap + ": " + trap +
                                          " is another user's link in a shared folder");
        }
    }
    recording_writer through(dangling, 10);
    // The target is held although no file of that name exists yet.
    EXPECT_EQ(refused(folder + "/later.krec"),
              folder + "/later.krec: another game is recording to it");
    through.abandon();
    first.finish(2);
    EXPECT_EQ(file_text(path), header + "end 2\n");
    // The recording named like a lock is still whole after the first game has finished, so
    // finishing removed nothing of that name.
    EXPECT_EQ(file_text(path + ".lock"), "KORVANTH recording\n" + rules + "seed 8\nend 1\n");
}

TEST_F(RecordingWriter, ANameAsLongAsAFileMayHaveIsRecorded) {
    // A file name may have 255 bytes on common systems. 250 bytes plus a dot, a process number and
    // ".part" is already too long, so the partial name has to be shortened. The last name has 246
    // bytes and ends in two-byte characters, where a cut could fall inside one.
    for (const std::string& name : {std::string(250, 'n'), std::string(255, 'n'),
                                    std::string(240, 'n') + "\xC3\xBC\xC3\xBC\xC3\xBC"}) {
        const std::string target = folder + "/" + name;
        recording_writer writer(target, 7);
        EXPECT_LE(std::filesystem::path(writer.partial_path()).filename().string().size(), 255u);
        writer.finish(1);
        EXPECT_EQ(file_text(target), header + "end 1\n");
    }
}

TEST_F(RecordingWriter, ALinkIsWrittenThroughAndAFolderRefused) {
    const std::string link = folder + "/link.krec";
    std::filesystem::create_symlink(path, link);
    recording_writer(link, 7).finish(0);
    // Moving the finished file onto the link's own name would have replaced the link, so the
    // writer has to work on the target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(file_text(path), header + "end 0\n");

    // A link to a file not there yet: written through too, and held by its target.
    const std::string dangling = folder + "/dangling.krec";
    const std::string later = folder + "/later.krec";
    std::filesystem::create_symlink("later.krec", dangling);
    recording_writer(dangling, 7).finish(0);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(file_text(later), header + "end 0\n");

    const std::string loop = folder + "/loop.krec";
    // The link points to itself, so following it never reaches a file and the system gives ELOOP.
    std::filesystem::create_symlink("loop.krec", loop);
    const struct {
        std::string path, message;
    } cases[] = {
        {folder, "cannot write the recording " + folder + ": it is not a file"},
        {"/nonexistent/game.krec",
         "cannot write the recording /nonexistent/game.krec: No such file or directory"},
        {loop, "cannot write the recording " + loop + ": " + std::strerror(ELOOP)},
    };
    for (const auto& c : cases) {
        try {
            recording_writer writer(c.path, 7);
            ADD_FAILURE() << "no failure writing " << c.path;
        } catch (const media_error& failure) {
            EXPECT_EQ(failure.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace korvanth::tests
