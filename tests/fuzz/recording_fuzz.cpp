// libFuzzer target: arbitrary bytes into the recording reader, from memory and through a file
// as the game reads one. It may refuse them, never crash, hang or allocate without bound, and
// both ways must agree.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>

#include "replay/recording_file.h"

namespace {

// Reads the fuzzer's bytes where they lie.
struct bytes_buffer : std::streambuf {
    bytes_buffer(const std::uint8_t* data, std::size_t size) {
        char* start = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(start, start, start + size);
    }
};

// What reading gave: the recording, or the refusal's message.
struct outcome {
    std::optional<korvanth::recording> read;
    std::string refusal;
};

template <typename Read>
outcome attempt(Read read) {
    try {
        return {read(), ""};
    } catch (const korvanth::recording_error& refused) {
        return {std::nullopt, refused.what()};
    }
}

// One file for the whole run, written anew for every input.
struct scratch_file {
    std::string path;
    int fd = -1;
    scratch_file() {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder ? folder : "/tmp") + "/recording_fuzz.XXXXXX";
        fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::abort();
        }
        path = pattern;
    }
    ~scratch_file() {
        close(fd);
        unlink(path.c_str());
    }
    void hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
            std::abort();
        }
    }
};

// What is accepted keeps the reader's promises.
void check(const korvanth::recording& read) {
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < read.frames.size(); ++i) {
        const korvanth::recorded_frame& frame = read.frames[i];
        if ((i > 0 && frame.number <= previous) || frame.number >= read.end ||
            frame.events.empty() || frame.events.size() > korvanth::most_events_in_frame) {
            __builtin_trap();
        }
        previous = frame.number;
        // A side's own key only in a versus match, and never a side's quit.
        for (const korvanth::input_event& event : frame.events) {
            if (event.side != korvanth::input_side::on_turn &&
                (!read.versus || event.type != korvanth::input_event::kind::key_press)) {
                __builtin_trap();
            }
        }
    }
    if (read.cut && read.end != (read.frames.empty() ? 0 : read.frames.back().number + 1)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static scratch_file file;
    file.hold(data, size);
    const outcome from_file = attempt([] { return korvanth::load_recording(file.path); });
    const outcome from_memory = attempt([&] {
        bytes_buffer bytes(data, size);
        std::istream in(&bytes);
        return korvanth::read_recording(in, file.path);
    });
    if (from_file.refusal != from_memory.refusal ||
        from_file.read.has_value() != from_memory.read.has_value()) {
        __builtin_trap();
    }
    if (from_file.read) {
        check(*from_file.read);
        if (from_file.read->frames != from_memory.read->frames ||
            from_file.read->end != from_memory.read->end ||
            from_file.read->seed != from_memory.read->seed ||
            from_file.read->versus != from_memory.read->versus ||
            from_file.read->cut != from_memory.read->cut) {
            __builtin_trap();
        }
    }
    return 0;
}
