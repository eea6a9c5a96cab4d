// The renderer probe's child: whatever the drivers print while it looks, the player sees none of
// it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sdl/sdl_gl_probe.h"

namespace korvanth {
namespace {

// Sets or unsets an environment variable for one test, then puts it back.
class scoped_env {
  public:
    scoped_env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~scoped_env() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// With no X display to reach, SDL in the child goes on to Wayland, whose library complains on
// stderr when XDG_RUNTIME_DIR is unset; the child keeps that to itself.
TEST(GlProbe, TheChildSaysNothingWhenNoDisplayAnswers) {
    const scoped_env driver("SDL_VIDEODRIVER", nullptr);
    const scoped_env renderer("SDL_RENDER_DRIVER", nullptr);
    const scoped_env display("DISPLAY", ":1999");
    const scoped_env wayland("WAYLAND_DISPLAY", "korvanth-no-such-display");
    const scoped_env runtime("XDG_RUNTIME_DIR", nullptr);
    testing::internal::CaptureStderr();
    {
        gl_probe probe;
        probe.renderer();  // waits for the child's answer, or its end
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GlProbe, SoftwareRasterisersAreToldApart) {
    EXPECT_TRUE(is_software_rasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(is_software_rasteriser("Mesa softpipe"));
    EXPECT_FALSE(is_software_rasteriser("AMD Radeon RX 6600 (radeonsi, navi23)"));
    EXPECT_FALSE(is_software_rasteriser(""));
}

}  // namespace
}  // namespace korvanth
