// Rendered text lines, kept while frames keep drawing them: every frame still draws every text,
// but the same words in the same font and colour are rasterised once. Both media layers keep
// their texts here, each with its own pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/media.h"

namespace korvanth {

// A text not drawn for this many frames is dropped, so a long game does not grow.
inline constexpr std::uint64_t text_cache_frames = 270;

// `Line` is a layer's rendered line: its pixels and `handle`, the image the game draws.
template <class Line>
class text_cache {
  public:
    // The handle of these words' line, rendered by `render` (which gives a Line) when it is not
    // kept yet. In a frame that is not shown (`may_render` false) nobody sees where a new line
    // would have gone: it is not rendered, and `unshown` stands for it.
    template <class Render>
    const image* handle(const font* face, std::string_view words, colour c, bool may_render,
                        Render&& render, const image* unshown) {
        key wanted{face, std::string(words), c};
        if (auto found = lines_.find(wanted); found != lines_.end()) {
            found->second.last_frame = frame_;
            return found->second.line.handle.get();
        }
        if (!may_render) {
            return unshown;
        }
        auto made = lines_.emplace(std::move(wanted), kept{render(), frame_});
        return made.first->second.line.handle.get();
    }

    // A frame was presented: lines not drawn lately go.
    void next_frame() {
        ++frame_;
        std::erase_if(lines_, [this](const auto& entry) {
            return entry.second.last_frame + text_cache_frames < frame_;
        });
    }

    template <class Visit>
    void for_each(Visit&& visit) const {
        for (const auto& entry : lines_) {
            visit(entry.second.line);
        }
    }

    void clear() { lines_.clear(); }

  private:
    struct key {
        const font* face;
        std::string words;
        colour c;
        bool operator==(const key&) const = default;
    };
    struct key_hash {
        std::size_t operator()(const key& k) const {
            const std::size_t rgb = (std::size_t{k.c.r} << 16) | (std::size_t{k.c.g} << 8) | k.c.b;
            return std::hash<std::string>{}(k.words) ^ (std::hash<const void*>{}(k.face) << 1) ^
                   (rgb << 2);
        }
    };
    struct kept {
        Line line;
        std::uint64_t last_frame = 0;
    };

    std::unordered_map<key, kept, key_hash> lines_;
    std::uint64_t frame_ = 0;
};

}  // namespace korvanth
