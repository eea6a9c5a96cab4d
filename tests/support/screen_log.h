// What a frame put on the screen, one readable line per fill, draw and wait, in order.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/recording_media.h"

namespace korvanth::tests {

// "fill 10,20,149"; "green-square@50,50" for an image (file name without folder and .png);
// "'Player 1:' 30 255,255,255 @150,1" for a text (size of its font, its colour); "wait 33".
inline std::vector<std::string> screen_log(const recording_media& fake) {
    auto rgb = [](colour c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    std::vector<std::string> log;
    for (std::size_t i = 0; i < fake.calls.size(); ++i) {
        const media_call& call = fake.calls[i];
        std::ostringstream line;
        if (call.what == media_call::kind::fill) {
            line << "fill " << rgb(call.c);
        } else if (call.what == media_call::kind::wait) {
            line << "wait " << call.x;
        } else if (call.what == media_call::kind::draw) {
            const media_call* text = nullptr;
            for (std::size_t j = i; j-- > 0;) {  // the latest rendering of this handle
                if (fake.calls[j].what == media_call::kind::render_text &&
                    fake.calls[j].picture == call.picture) {
                    text = &fake.calls[j];
                    break;
                }
            }
            if (text != nullptr) {
                line << "'" << text->words << "' " << text->face->point_size << " " << rgb(text->c)
                     << " ";
            } else {
                std::string name = call.words;
                if (const auto slash = name.rfind('/'); slash != std::string::npos) {
                    name = name.substr(slash + 1);
                }
                if (name.size() > 4 && name.ends_with(".png")) {
                    name.resize(name.size() - 4);
                }
                line << name;
            }
            line << "@" << call.x << "," << call.y;
        } else {
            continue;
        }
        log.push_back(line.str());
    }
    return log;
}

}  // namespace korvanth::tests
