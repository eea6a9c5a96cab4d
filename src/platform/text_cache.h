// Rendered text lines, kept while frames keep drawing them: every frame still draws every text,
// but the same words in the same font and colour are rasterised once. Both media layers keep
// their texts here, each with its own pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/frame_rate.h"
#include "platform/media.h"

namespace korvanth {

// A text not drawn for a second of frames is dropped, so a long game does not grow.
inline constexpr std::uint64_t text_cache_frames = frames_per_second;

// A layer's rendered line: its `Pixels` (none for an empty line) and `handle`, the image the
// game draws, which points at them.
template <class Pixels, class Handle>
struct text_line {
    std::unique_ptr<Pixels> pixels;
    std::unique_ptr<Handle> handle = std::make_unique<Handle>();
};

template <class Pixels, class Handle>
class text_cache {
  public:
    using line = text_line<Pixels, Handle>;

    // The handle of these words' line, rendered when it is not kept yet by `render`, which sizes
    // the handle it is given and gives the pixels (null for an empty line). In a frame that is
    // not shown (`may_render` false) nobody sees where a new line would have gone: it is not
    // rendered, and a handle with no pixels stands for it.
    template <class Render>
    const image* handle(const font* face, std::string_view words, colour c, bool may_render,
                        Render&& render) {
        // Looked up by the words as they are: a line drawn every frame copies nothing.
        if (auto found = lines_.find(key_view{face, words, c}); found != lines_.end()) {
            found->second.last_frame = frame_;
            return found->second.text.handle.get();
        }
        if (!may_render) {
            return &unshown_;
        }
        line made;
        made.pixels = render(*made.handle);
        made.handle->pixels = made.pixels.get();
        auto kept_line =
            lines_.emplace(key{face, std::string(words), c}, kept{std::move(made), frame_});
        return kept_line.first->second.text.handle.get();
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
            visit(entry.second.text);
        }
    }

    void clear() { lines_.clear(); }

  private:
    struct key {
        const font* face;
        std::string words;
        colour c;
    };
    struct key_view {
        const font* face;
        std::string_view words;
        colour c;
    };
    // Both hash and compare a kept key and a looked-for view alike.
    struct key_hash {
        using is_transparent = void;
        template <class Key>
        std::size_t operator()(const Key& k) const {
            const std::size_t rgb = (std::size_t{k.c.r} << 16) | (std::size_t{k.c.g} << 8) | k.c.b;
            return std::hash<std::string_view>{}(k.words) ^
                   (std::hash<const void*>{}(k.face) << 1) ^ (rgb << 2);
        }
    };
    struct key_equal {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.face == b.face && a.c == b.c && std::string_view(a.words) == b.words;
        }
    };
    struct kept {
        line text;
        std::uint64_t last_frame = 0;
    };

    std::unordered_map<key, kept, key_hash, key_equal> lines_;
    Handle unshown_;
    std::uint64_t frame_ = 0;
};

}  // namespace korvanth
