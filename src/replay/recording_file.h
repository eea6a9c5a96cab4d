// Recordings of a game: its seed and the events of every frame that had any, as a small text
// file a person can read. The reader takes input from outside, so it bounds everything it reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.h"

namespace korvanth {

struct recorded_frame {
    std::uint32_t number = 0;  // frames are counted from 0 by presents
    std::vector<input_event> events;
    friend bool operator==(const recorded_frame&, const recorded_frame&) = default;
};

struct recording {
    std::uint32_t seed = 0;
    std::vector<recorded_frame> frames;  // strictly increasing numbers, none without events
    std::uint32_t end = 0;               // frames the game ran; every recorded frame is below it
};

// What a reader accepts and a writer never exceeds.
constexpr std::uint32_t most_frames = 1'000'000'000;  // over six weeks at 270 frames a second
constexpr std::size_t most_events_in_frame = 1000;
constexpr std::size_t most_events = 1'000'000;
constexpr std::size_t longest_line = 8192;

// A recording that cannot be read; the message names the file and the line.
struct recording_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a recording that game version `version` made; `name` names it in messages.
// Throws recording_error.
recording read_recording(std::istream& in, const std::string& name, std::string_view version);
// The same from a file.
recording load_recording(const std::string& path, std::string_view version);

// Writes a recording as the game runs: the header at once, then a line per frame with events,
// each flushed, so the file is complete up to the last frame written. Every failure throws
// media_error naming the file.
class recording_writer {
  public:
    recording_writer(const std::string& path, std::string_view version, std::uint32_t seed);
    ~recording_writer();
    recording_writer(const recording_writer&) = delete;
    recording_writer& operator=(const recording_writer&) = delete;

    // The events of one frame; numbers rise from call to call. At most most_events_in_frame.
    void write_frame(std::uint32_t number, const std::vector<input_event>& events);
    // The last line: how many frames the game ran. Nothing may follow it.
    void finish(std::uint32_t frames_run);

  private:
    void write_line(const std::string& line);

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace korvanth
