// libFuzzer target: arbitrary bytes into the recording reader. It may refuse them, never crash,
// hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

#include "replay/recording_file.h"

namespace {
// Reads the fuzzer's bytes where they lie.
struct bytes_buffer : std::streambuf {
    bytes_buffer(const std::uint8_t* data, std::size_t size) {
        char* start = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(start, start, start + size);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bytes_buffer bytes(data, size);
    std::istream in(&bytes);
    try {
        const korvanth::recording read = korvanth::read_recording(in, "fuzz.krec", "0.8");
        // What is accepted keeps the reader's promises.
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < read.frames.size(); ++i) {
            const korvanth::recorded_frame& frame = read.frames[i];
            if ((i > 0 && frame.number <= previous) || frame.number >= read.end ||
                frame.events.empty() || frame.events.size() > korvanth::most_events_in_frame) {
                __builtin_trap();
            }
            previous = frame.number;
        }
    } catch (const korvanth::recording_error&) {
    }
    return 0;
}
