// Asks, in a child process, which OpenGL renderer this display has, so that a software
// rasteriser's hundred megabytes never load into the game itself.
#pragma once

#include <sys/types.h>
#include <string>

namespace korvanth {

class gl_probe {
  public:
    // Starts the child; call before SDL starts in this process. Does nothing on the dummy
    // video driver, which has no OpenGL, or when the player has chosen a renderer.
    gl_probe();
    ~gl_probe();
    gl_probe(const gl_probe&) = delete;
    gl_probe& operator=(const gl_probe&) = delete;

    // The GL_RENDERER string, or "" when there is no OpenGL or the child gave no answer in time.
    std::string renderer();

  private:
    // Stops and reaps the child and closes the pipe; safe to call again.
    void end_child();

    pid_t child_ = -1;
    int answer_ = -1;  // the read end of the child's pipe
    bool asked_ = false;
    std::string name_;
};

// Whether a GL_RENDERER string names a rasteriser that draws on the processor.
bool is_software_rasteriser(const std::string& renderer);

}  // namespace korvanth
