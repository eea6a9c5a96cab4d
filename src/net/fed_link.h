// A link whose lines its owner hands in as they come, and whose lines out go to a function:
// the page's, where the browser's WebSocket moves the bytes and the game does the rest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/peer_link.h"

namespace korvanth {

class fed_link : public peer_link {
  public:
    explicit fed_link(std::function<void(const std::string&)> send_out)
        : send_out_(std::move(send_out)) {}

    void send(const std::string& line) override;
    std::vector<std::string> take_lines() override;
    void put_back(std::vector<std::string> lines) override;
    std::string closed() const override { return closed_; }

    // A line that came. One too long, or more than a game takes between two frames, closes
    // the link: the relay is outside input.
    void arrived(std::string line);
    // The connection closed, and why; the first reason stays.
    void lost(const std::string& why);

  private:
    std::function<void(const std::string&)> send_out_;
    std::vector<std::string> in_;
    std::string closed_;
};

}  // namespace korvanth
