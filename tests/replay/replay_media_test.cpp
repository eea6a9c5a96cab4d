// Recording a game's events as the frames go by, and handing them back frame for frame.
#include "replay/replay_media.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/recording_media.h"

namespace korvanth::tests {
namespace {

using kind = media_call::kind;

// Gives "" for a file that is not there.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

input_event pressed(key k) {
    return {input_event::kind::key_press, k};
}
// A quit has no key of its own; key::other fills the place so that whole events can be compared.
const input_event quit_request{input_event::kind::quit, key::other};

// One frame as the frame loop runs it: events, then a present.
std::vector<input_event> frame(media& m) {
    // The order matters to the recorder and the replayer: present closes the frame, so the next
    // take_events belongs to the following number.
    std::vector<input_event> events = m.take_events();
    m.present();
    return events;
}

// The fake plays the real layer beneath the recorder or replayer: tests press keys on it, and then
// count the calls that were passed down to it.
class ReplayMedia : public ::testing::Test {
  protected:
    recording_media fake;
    // A file of each test's own: ctest runs them side by side.
    const std::string path = ::testing::TempDir() + "replay_media_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".krec";
};

TEST_F(ReplayMedia, TheRecorderWritesFramesWithEventsAndTheFramesRun) {
    struct ending {
        const char* what;
        bool frame_begun;  // shut down after the events of a frame that was not presented
        const char* end;
    };
    // Three frames are presented both times. Taking the events of a fourth already counts as
    // beginning it, so that run ends at 4 and the other at 3.
    for (const ending& e : {ending{"a quit in a frame", true, "end 4\n"},
                            ending{"after a present", false, "end 3\n"}}) {
        // The calls of the run before would otherwise be counted again below.
        fake.clear();
        {
            recording_writer writer(path, 99);
            event_recorder recorder(fake, writer);
            fake.press(key::enter);
            EXPECT_EQ(frame(recorder), std::vector{pressed(key::enter)});
            // Frame 1 has no events, so it gets no line in the file but still counts towards the
            // end.
            EXPECT_TRUE(frame(recorder).empty());
            fake.press(key::z);
            fake.press(key::period);
            frame(recorder);
            if (e.frame_begun) {
                fake.request_quit();
                EXPECT_EQ(recorder.take_events(), std::vector{quit_request});
            }
            recorder.shut_down();
            recorder.shut_down();  // the end line goes out once
        }
        EXPECT_EQ(file_text(path), "KORVANTH recording\nrules " + std::to_string(rules_version) +
                                       "\nseed 99\n0 return\n2 z period\n" +
                                       (e.frame_begun ? "3 quit\n" : "") + e.end)
            << e.what;
        EXPECT_EQ(fake.of_kind(kind::present).size(), 3u);
        // Both calls reach the layer; only the writing of the end line is held to one.
        EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 2u);
    }
}

TEST_F(ReplayMedia, TheRecorderHoldsBackWhatOneLineCannotTake) {
    recording_writer writer(path, 1);
    event_recorder recorder(fake, writer);
    // Three more than a line may hold. Left and right take turns, so a lost or swapped event would
    // show.
    for (std::size_t i = 0; i < most_events_in_frame + 3; ++i) {
        fake.press(i % 2 == 0 ? key::left : key::right);
    }
    const std::vector<input_event> first = frame(recorder);
    const std::vector<input_event> second = frame(recorder);
    // The game gets no more than was written, and the rest comes a frame later; recording and game
    // therefore see the same events in the same frames.
    ASSERT_EQ(first.size(), most_events_in_frame);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], pressed(key::left));  // 1000 is even: the order goes on
    recorder.shut_down();
    const recording back = load_recording(path);
    ASSERT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.frames[0].events, first);
    EXPECT_EQ(back.frames[1].events, second);
}

TEST_F(ReplayMedia, ARecorderThatCannotWriteItsEndStillShutsTheLayerDown) {
    recording_writer writer(path, 1);
    event_recorder recorder(fake, writer);
    // One frame has to run first: with none, shut_down would drop the recording and have no end
    // line to write.
    frame(recorder);
    // The disk fills up: no byte more may go to the file.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    // The limit is the present size of the file, so the very first byte of the end line fails.
    full.rlim_cur = static_cast<rlim_t>(file_text(writer.partial_path()).size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    try {
        recorder.shut_down();
        ADD_FAILURE() << "the end line did not fail";
    } catch (const media_error& failure) {
        EXPECT_EQ(failure.what(), "cannot write the recording " + path +
                                      ": File too large; the game so far is in " +
                                      writer.partial_path());
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    // The layer is shut down even though the call ended in an exception; a real one would
    // otherwise keep its window and sound.
    EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 1u);
    // After a failed write the partial recording is kept on purpose, so the test has to clear it
    // away.
    std::filesystem::remove(writer.partial_path());
}

TEST_F(ReplayMedia, AGameWhoseStartUpFailedLeavesTheOldRecording) {
    std::ofstream(path) << "the game before\n";
    recording_writer writer(path, 1);
    event_recorder recorder(fake, writer);
    // No frame was begun, so the recorder abandons the recording and does not put an empty one
    // over the old.
    recorder.shut_down();
    EXPECT_EQ(file_text(path), "the game before\n");
    EXPECT_FALSE(std::filesystem::exists(writer.partial_path()));
    EXPECT_EQ(fake.of_kind(kind::shut_down).size(), 1u);
}

TEST_F(ReplayMedia, TheReplayerHandsOutEachFramesEventsAndIgnoresLiveKeys) {
    // Events in frames 1 and 3 of 5, so the replayer must hand out empty lists for 0, 2 and 4 and
    // go on past the last recorded event to the end.
    recording played{.seed = 5,
                     .frames = {{1, {pressed(key::z)}}, {3, {pressed(key::b), pressed(key::p)}}},
                     .end = 5};
    event_replayer replayer(fake, played);
    std::vector<std::vector<input_event>> seen;
    fake.press(key::q);  // the live keyboard plays no part
    while (!replayer.finished()) {
        seen.push_back(frame(replayer));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<input_event>>{
                        {}, {pressed(key::z)}, {}, {pressed(key::b), pressed(key::p)}, {}}));
    EXPECT_EQ(fake.of_kind(kind::present).size(), 5u);
    EXPECT_EQ(replayer.seed(), 5u);
}

TEST_F(ReplayMedia, ALiveQuitRequestEndsAReplay) {
    event_replayer replayer(fake, recording{.frames = {{0, {pressed(key::z)}}}, .end = 9});
    fake.press(key::left);
    fake.request_quit();
    // The quit comes alone: the recorded key of frame 0 and the live left key are both left out,
    // long before the recording's end at 9.
    EXPECT_EQ(replayer.take_events(), std::vector{quit_request});
}

}  // namespace
}  // namespace korvanth::tests
