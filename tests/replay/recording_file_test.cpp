// The recording file: what the writer leaves, what the reader takes back, and every way a
// damaged or hostile file is refused with its name and line.
#include "replay/recording_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvanth::tests {
namespace {

const std::string header = "KORVANTH recording\nversion 0.8\nseed 7\n";

recording read_text(const std::string& text) {
    std::istringstream in(text);
    return read_recording(in, "game.krec", "0.8");
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

input_event pressed(key k) {
    return {input_event::kind::key_press, k};
}

TEST(RecordingFile, WhatTheWriterWritesTheReaderReadsBack) {
    const std::string path = ::testing::TempDir() + "written.krec";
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
        recording_writer writer(path, "0.8", 4294967295u);
        for (const recorded_frame& frame : frames) {
            writer.write_frame(frame.number, frame.events);
        }
        writer.finish(2901);
    }
    EXPECT_EQ(file_text(path),
              "KORVANTH recording\nversion 0.8\nseed 4294967295\n0 return\n42 z\n"
              "310 period period left right up down r q comma escape 1 b p other\n"
              "2900 z quit\nend 2901\n");
    const recording back = load_recording(path, "0.8");
    EXPECT_EQ(back.seed, 4294967295u);
    EXPECT_EQ(back.frames, frames);
    EXPECT_EQ(back.end, 2901u);
}

TEST(RecordingFile, HandEditedSpacingAndLineEndsAreRead) {
    const recording r = read_text(header + "5  z   period \r\nend 6\r\n");
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].events, (std::vector{pressed(key::z), pressed(key::period)}));
    EXPECT_EQ(r.end, 6u);
    EXPECT_TRUE(read_text(header + "end 0\n").frames.empty());
}

TEST(RecordingFile, DamagedFilesAreRefusedNamingTheFileAndLine) {
    const std::string z1000 = [] {
        std::string words;
        for (int i = 0; i < 1000; ++i) {
            words += " z";
        }
        return words;
    }();
    const struct {
        std::string text, message;
    } cases[] = {
        {"", "game.krec:1: not a KORVANTH recording"},
        {"KORVANTH recordings\nversion 0.8\n", "game.krec:1: not a KORVANTH recording"},
        {"KORVANTH recording\n", "game.krec:2: truncated: no version line"},
        {"KORVANTH recording\nversion 0.7\nseed 7\nend 1\n",
         "game.krec:2: recorded by version \"0.7\"; this game is version 0.8"},
        {"KORVANTH recording\nversion 0.8\nseed 4294967296\nend 1\n", "game.krec:3: the seed"},
        {"KORVANTH recording\nversion 0.8\nseed -1\nend 1\n", "game.krec:3: the seed"},
        {"KORVANTH recording\nversion 0.8\nseed\n", "game.krec:3: expected \"seed ...\""},
        {header, "game.krec:4: truncated: no end line"},
        {header + "5 z\n9 b\n", "game.krec:6: truncated: no end line"},
        {header + "5 z\nend 31", "game.krec:5: truncated: the last line has no newline"},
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
        {header + std::string(10000, 'z') + "\nend 9\n",
         "game.krec:4: a line longer than 8192 bytes"},
        {header + "5" + z1000 + " z\nend 9\n", "game.krec:4: more than 1000 events in one frame"},
        {header + "5 z\nend 5\n", "game.krec:5: the end comes before frame 5"},
        {header + "end\n", "game.krec:4: expected \"end N\""},
        {header + "end 9 z\n", "game.krec:4: expected \"end N\""},
        {header + "end 9\n5 z\n", "game.krec:5: more after the end line"},
        {header + "end 9\n\n", "game.krec:5: more after the end line"},
        {header + "5 z\n\nend 9\n", "game.krec:5: an empty line"},
    };
    for (const auto& c : cases) {
        try {
            read_text(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
        } catch (const recording_error& refused) {
            const std::string message = refused.what();
            EXPECT_EQ(message.substr(0, c.message.size()), c.message)
                << "for: " << c.text.substr(0, 200);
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

TEST(RecordingFile, AMissingFileIsRefusedByName) {
    EXPECT_THROW(
        {
            try {
                load_recording("/nonexistent/game.krec", "0.8");
            } catch (const recording_error& refused) {
                EXPECT_STREQ(refused.what(),
                             "/nonexistent/game.krec: cannot open it (No such file or directory)");
                throw;
            }
        },
        recording_error);
}

TEST(RecordingFile, AWriteThatFailsNamesTheFile) {
    const struct {
        std::string path, message;
    } cases[] = {
        {"/nonexistent/game.krec",
         "cannot write the recording /nonexistent/game.krec: No such file or directory"},
        {"/dev/full", "cannot write the recording /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        try {
            recording_writer writer(c.path, "0.8", 7);
            ADD_FAILURE() << "no failure writing " << c.path;
        } catch (const media_error& failure) {
            EXPECT_EQ(failure.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace korvanth::tests
