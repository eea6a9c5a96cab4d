// Media layers that wrap the real one to record a game's events or to play a recording back.
// Frames are counted by presents: the frame loop presents exactly once per game frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media.h"
#include "replay/recording_file.h"

namespace korvanth {

// Passes every call on to another media layer; the recorder and the replayer change a few.
class media_decorator : public media {
  public:
    explicit media_decorator(media& inner) : inner_(inner) {}

    const image* load_image(const std::string& path) override { return inner_.load_image(path); }
    const image* mirror_image(const image* source) override { return inner_.mirror_image(source); }
    const sound* load_sound(const std::string& path) override { return inner_.load_sound(path); }
    const font* open_font(const std::string& path, int point_size) override {
        return inner_.open_font(path, point_size);
    }
    void open_window(int width, int height, const std::string& caption) override {
        inner_.open_window(width, height, caption);
    }
    std::vector<input_event> take_events() override { return inner_.take_events(); }
    void fill(colour c) override { inner_.fill(c); }
    void draw(const image* picture, double x, double y) override { inner_.draw(picture, x, y); }
    const image* render_text(const font* face, std::string_view words, colour c) override {
        return inner_.render_text(face, words, c);
    }
    void present() override { inner_.present(); }
    void play(const sound* effect) override { inner_.play(effect); }
    void play_file(const std::string& path) override { inner_.play_file(path); }
    void wait_ms(int milliseconds) override { inner_.wait_ms(milliseconds); }
    void shut_down() override { inner_.shut_down(); }

  protected:
    media& inner() { return inner_; }

  private:
    media& inner_;
};

// Writes every frame's events to a recording while the game runs. The end line goes out when
// the media layer shuts down, so a game ended by the close button leaves a complete file; a
// game that never ran a frame (its start-up failed) leaves the old recording as it was.
class event_recorder : public media_decorator {
  public:
    event_recorder(media& inner, recording_writer& writer);

    // The real layer's events, written down before the game sees them. More than a line may
    // hold wait for the next frames.
    std::vector<input_event> take_events() override;
    void present() override;
    // Finishes the recording once, then shuts the real layer down.
    void shut_down() override;

  private:
    recording_writer& writer_;
    std::vector<input_event> held_;
    std::uint32_t frame_ = 0;
    bool frame_begun_ = false;  // this frame has taken its events
    bool finished_ = false;
};

// Hands the game the events of a recording frame by frame. The live events are taken (the
// window must stay alive) but only a quit request among them reaches the game.
class event_replayer : public media_decorator {
  public:
    event_replayer(media& inner, recording played);

    std::vector<input_event> take_events() override;
    void present() override;

    // Every frame of the recording has run and been presented.
    bool finished() const { return frame_ >= recording_.end; }
    std::uint32_t seed() const { return recording_.seed; }
    // The frames the recording runs.
    std::uint32_t end() const { return recording_.end; }
    // The recording has no end line; it ends after its last frame line.
    bool cut() const { return recording_.cut; }

  private:
    recording recording_;
    std::size_t next_ = 0;  // the first recorded frame not yet handed out
    std::uint32_t frame_ = 0;
};

}  // namespace korvanth
