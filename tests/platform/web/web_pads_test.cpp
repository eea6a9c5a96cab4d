// The page's controllers: the standard layout's buttons and the left stick as the game's keys,
// a controller seen for the first time, one pulled out, and readings no controller gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/web/web_pads.h"

namespace korvanth::tests {
namespace {

std::uint32_t held(int button) {
    return 1u << button;
}

class WebPads : public ::testing::Test {
  protected:
    // The keys pressed by a reading of pad 0.
    std::vector<key> read(std::uint32_t buttons, double across = 0, double down = 0, int pad = 0) {
        std::vector<input_event> events;
        pads.seen(pad, buttons, across, down, events);
        std::vector<key> keys;
        for (const input_event& e : events) {
            EXPECT_EQ(e.type, input_event::kind::key_press);
            keys.push_back(e.key);
        }
        return keys;
    }

    web_pads pads;
};

TEST_F(WebPads, TheStandardLayoutsButtonsAreTheGamesKeys) {
    struct entry {
        int index;
        std::vector<key> keys;  // none for a button the game does not use
    };
    const entry table[] = {
        {0, {key::z}},     {1, {key::escape}}, {2, {key::b}},     {3, {key::r}},
        {4, {key::comma}}, {5, {key::period}}, {6, {}},           {7, {}},
        {8, {key::enter}}, {9, {key::p}},      {10, {}},          {11, {key::one}},
        {12, {key::up}},   {13, {key::down}},  {14, {key::left}}, {15, {key::right}},
        {16, {}},          {17, {}},           {31, {}},
    };
    for (const entry& e : table) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(read(held(e.index)), e.keys);
        EXPECT_TRUE(read(held(e.index)).empty()) << "a held button is one press";
        EXPECT_TRUE(read(0).empty()) << "a release is no key";
    }
    // Several in one reading come in the layout's order.
    EXPECT_EQ(read(held(15) | held(0) | held(4)),
              (std::vector<key>{key::z, key::comma, key::right}));
}

TEST_F(WebPads, TheLeftStickIsTheArrowsPastHalfItsTravel) {
    struct step {
        double across;
        double down;
        std::vector<key> keys;
    };
    const step steps[] = {
        {0.4, 0, {}},                        // inside the dead zone
        {0.6, 0, {key::right}},              // past half way: one press
        {1, 0, {}},                          // further is the same push
        {0.3, 0, {}},                        // easing back, not yet let go
        {0.6, 0, {}},                        // so no second press
        {0.1, 0, {}},                        // let go
        {-1, 0, {key::left}},                // straight across
        {1, 0, {key::right}},                // and back
        {0, -0.7, {key::up}},                // across let go, pushed up
        {0, 0.7, {key::down}},               //
        {-0.6, -0.6, {key::left, key::up}},  // a corner: both
    };
    for (const step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.across << ", " << s.down);
        EXPECT_EQ(read(0, s.across, s.down), s.keys);
    }
}

TEST_F(WebPads, ANewControllerHeldNothingAndOnePulledOutStartsAfresh) {
    EXPECT_EQ(read(held(0), 0, 0, 1), std::vector<key>{key::z}) << "the press that woke it counts";
    EXPECT_EQ(read(held(0), 0, 0, 2), std::vector<key>{key::z}) << "each controller its own";
    EXPECT_TRUE(read(held(0), 0, 0, 1).empty());
    pads.gone(1);
    EXPECT_EQ(read(held(0), 0, 0, 1), std::vector<key>{key::z});
}

TEST_F(WebPads, InVersusTwoControllersPlayOneSideEach) {
    auto side_of_press = [this](int pad) {
        std::vector<input_event> events;
        pads.seen(pad, held(0), 0, 0, events);
        pads.seen(pad, 0, 0, 0, events);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? input_side::on_turn : events[0].side;
    };
    EXPECT_EQ(side_of_press(3), input_side::on_turn) << "not in versus";
    pads.gone(3);
    pads.give_sides(true);
    EXPECT_EQ(side_of_press(3), input_side::on_turn) << "one controller acts for the turn's side";
    EXPECT_EQ(side_of_press(1), input_side::player_2) << "the second to come";
    EXPECT_EQ(side_of_press(3), input_side::player_1) << "the first to come";
    EXPECT_EQ(side_of_press(0), input_side::on_turn) << "a third";
    pads.gone(3);
    EXPECT_EQ(side_of_press(1), input_side::player_1);
    EXPECT_EQ(side_of_press(0), input_side::player_2);
}

TEST_F(WebPads, ReadingsNoControllerGivesAreHarmless) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(read(0, nan, nan).empty()) << "no number rests in the middle";
    EXPECT_EQ(read(0, inf, -inf), (std::vector<key>{key::right, key::up}));
    EXPECT_EQ(read(0, 5, 0), std::vector<key>{}) << "beyond the end is the end";
    EXPECT_TRUE(read(held(0), 0, 0, -1).empty());
    EXPECT_TRUE(read(held(0), 0, 0, 1 << 30).empty());
    EXPECT_TRUE(read(0xffffffffu & ~0x1ffffu).empty()) << "buttons past the layout do nothing";
}

}  // namespace
}  // namespace korvanth::tests
