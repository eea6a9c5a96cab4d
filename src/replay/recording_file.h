// Recordings of a game: its seed and the events of every frame that had any, as a small text
// file a person can read. The reader takes input from outside, so it bounds everything it reads.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.h"

namespace korvanth {

// The rules a recording was played by. Raise it whenever a rule changes what the same seed and
// keys do, and record tests/games/ anew: a recording of other rules is refused, not misplayed.
inline constexpr std::uint32_t rules_version = 1;
// The rules of versus play, written on a versus recording's own line beneath the rules line.
// Raise it whenever a versus rule changes what the same seed and keys do.
inline constexpr std::uint32_t versus_version = 2;

struct recorded_frame {
    std::uint32_t number = 0;  // frames are counted from 0 by presents
    std::vector<input_event> events;
    friend bool operator==(const recorded_frame&, const recorded_frame&) = default;
};

struct recording {
    std::uint32_t seed = 0;
    bool versus = false;                 // a versus match: its keys may name their side
    std::vector<recorded_frame> frames;  // strictly increasing numbers, none without events
    std::uint32_t end = 0;               // frames the game ran; every recorded frame is below it
    // No end line: the game died. `end` is then one past the last frame recorded.
    bool cut = false;
};

// What a reader accepts and a writer never exceeds.
constexpr std::uint32_t most_frames = 1'000'000'000;  // over six weeks at 270 frames a second
constexpr std::size_t most_events_in_frame = 1000;
constexpr std::size_t most_events = 1'000'000;
constexpr std::size_t longest_line = 16384;  // a frame of most_events_in_frame versus words

// A recording that cannot be read, or a path another game records to; the message names the
// file, and the line where there is one.
struct recording_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The format's words, shared with the lines two games send each other over the network.
// A line's words, split at spaces.
std::vector<std::string_view> line_words(std::string_view line);
// The word of a key press or a quit request (with its side's prefix where it has one), and the
// event of a word without a prefix (none for an unknown one).
std::string event_word(const input_event& event);
std::optional<input_event> word_event(std::string_view word);
// A whole number of at most ten digits and at most `most`; nothing else.
std::optional<std::uint32_t> number_word(std::string_view text, std::uint32_t most);
// A word from outside as a message may show it: short, and nothing a terminal would obey.
std::string shown_word(std::string_view word);

// Reads a recording; `name` names it in messages. Throws recording_error.
recording read_recording(std::istream& in, const std::string& name);
// The same from a file: any failure to open or read it is a recording_error too.
recording load_recording(const std::string& path);

// Writes a recording as the game runs, so that no game is lost and none destroys another:
// the lines go to a partial recording beside the target (PATH.PID.part), each written whole,
// and only a finished recording replaces the target. A link is written through to its target.
// While it writes, it holds the target and the partial recording: another game is refused both.
// A fatal signal on the way says where the partial recording is; a file size limit fails a
// write as a full disk does.
class recording_writer {
  public:
    // Takes the lock, opens the partial recording and writes the header. Throws
    // recording_error when another game records to the path, media_error when it cannot write.
    recording_writer(const std::string& path, std::uint32_t seed, bool versus = false);
    // Abandons a recording neither finished nor abandoned: no game ran with it. (A game that
    // dies never gets here, so its partial recording stays.)
    ~recording_writer();
    recording_writer(const recording_writer&) = delete;
    recording_writer& operator=(const recording_writer&) = delete;

    // The events of one frame; numbers rise from call to call. At most most_events_in_frame.
    // A failed write throws media_error; the partial recording then keeps every line before
    // it and the writer writes nothing more.
    void write_frame(std::uint32_t number, const std::vector<input_event>& events);
    // The end line (how many frames the game ran); then the recording replaces the target.
    // Does nothing after a failed write.
    void finish(std::uint32_t frames_run);
    // No game was played: the partial recording goes and the target stays as it was.
    void abandon();

    const std::string& partial_path() const { return partial_path_; }
    // Where this game's recording is: the target once finished, the partial recording while it
    // is written or after a failed write; none once abandoned (the target is an earlier game's).
    const std::string& recorded_path() const { return finished_ ? path_ : partial_path_; }

  private:
    void write_line(const std::string& line);
    [[noreturn]] void fail(const std::string& what);
    void release_locks();

    std::string path_;
    std::string folder_;
    std::string partial_path_;
    std::string failure_;  // why the last write failed
    int lock_ = -1;
    int partial_lock_ = -1;
    int file_ = -1;
    long long written_ = 0;  // bytes of complete lines in the partial recording
    bool finished_ = false;
};

}  // namespace korvanth
