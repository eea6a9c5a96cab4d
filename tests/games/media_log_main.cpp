// Prints every picture and sound call of a recorded game, frame by frame, as the recording fake
// saw it: two runs that print the same lines drew and played the same. The replayer's own keys
// are left out: they are neither picture nor sound.
// Usage: korvanth_media_log RECORDING
#include <cstdio>
#include <exception>

#include "replay/headless.h"
#include "replay/replay_media.h"

namespace korvanth::tests {
namespace {

const char* kind_name(media_call::kind k) {
    switch (k) {
        case media_call::kind::fill:
            return "fill";
        case media_call::kind::draw:
            return "draw";
        case media_call::kind::render_text:
            return "text";
        case media_call::kind::present:
            return "present";
        case media_call::kind::play:
            return "play";
        case media_call::kind::play_file:
            return "play_file";
        case media_call::kind::wait:
            return "wait";
        case media_call::kind::shut_down:
            return "shut_down";
        default:
            return nullptr;
    }
}

void print_calls(unsigned frame, const recording_media& fake) {
    for (const media_call& call : fake.calls) {
        const char* name = kind_name(call.what);
        if (name == nullptr) {
            continue;
        }
        std::string what = call.words;
        if (call.what == media_call::kind::play) {
            what = fake.name_of_handle(call.effect);
        } else if (call.what == media_call::kind::render_text) {
            what = fake.name_of_handle(call.face) + " " + call.words;
        }
        std::printf("%u %s %s %.17g %.17g %d,%d,%d\n", frame, name, what.c_str(), call.x, call.y,
                    call.c.r, call.c.g, call.c.b);
    }
}

int run(const char* path) {
    const recording played = load_recording(path);
    recording_media fake;
    event_replayer replayer(fake, played);
    headless_game game(fake, replayer, played.seed);
    unsigned frame = 0;
    while (!replayer.finished()) {
        const bool more = game.frame([&] { print_calls(frame, fake); });
        ++frame;
        if (!more) {
            break;
        }
    }
    return 0;
}

}  // namespace
}  // namespace korvanth::tests

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvanth_media_log RECORDING\n");
        return 2;
    }
    try {
        return korvanth::tests::run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvanth_media_log: %s\n", e.what());
        return 1;
    }
}
