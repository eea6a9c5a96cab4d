// The title, game-over and level-beaten screens and their items.
#include "shell/menus.h"

#include <functional>

#include "board/rounds.h"
#include "records/match_state.h"
#include "shell/catalogue.h"
#include "shell/screen_events.h"

namespace korvanth {

namespace {

constexpr colour grey{128, 128, 128};
constexpr colour red{255, 0, 0};
constexpr colour green{0, 255, 0};
constexpr colour menu_blue{0, 0, 255};
constexpr double half_window = 425;

constexpr double title_top = 300;  // the title's first item; the end screens' lie lower
constexpr double end_top = 450;

const std::vector<std::string> title_items = {"Declare War!", "Resign!"};
const std::vector<std::string> game_over_items = {"Get More Troops!", "Back to Menu!"};
const std::vector<std::string> level_beaten_items = {"Move Troops Forward!", "Back to Menu!"};
// A versus match is one board: its end leads back to the title only.
const std::vector<std::string> versus_over_items = {"Back to Menu!"};

const std::string version_text = "v" KORVANTH_VERSION;  // project() in CMakeLists.txt
const std::string credit_text = "Made by the KORVANTH team";

// A rendered text and where it goes.
struct placed {
    const image* picture;
    double x, y;
};

double centred(const image* picture) {
    return half_window - picture->width / 2.0;
}

placed render_centred(const font* face, const std::string& words, colour c, double y) {
    const image* picture = media_layer().render_text(face, words, c);
    return {picture, centred(picture), y};
}

std::string score_line() {
    return "Your Score: " + std::to_string(match.player_1.score) +
           "    Computer's Score: " + std::to_string(match.player_2.score);
}

std::string versus_score_line() {
    return "Player 1's Score: " + std::to_string(match.player_1.score) +
           "    Player 2's Score: " + std::to_string(match.player_2.score);
}

frame_end take_menu_keys(const std::vector<input_event>& events,
                         const std::vector<std::string>& items) {
    return take_screen_events(events, [&items](key pressed) {
        if (pressed == key::down) {
            ++match.menu_index;
        } else if (pressed == key::up) {
            --match.menu_index;
        } else if (pressed == key::enter) {
            return select_menu(match.menu_index, items);
        }
        return frame_end::go_on;
    });
}

// Past the bottom goes to the top and above the top to the bottom: a reset, not a remainder.
void bring_menu_index_into_range(const std::vector<std::string>& items) {
    const int last = static_cast<int>(items.size()) - 1;
    if (match.menu_index > last) {
        match.menu_index = 0;
    } else if (match.menu_index < 0) {
        match.menu_index = last;
    }
}

// Every item in grey, then the selected one again in white, taking its place.
std::vector<placed> render_items(const std::vector<std::string>& items, double top) {
    std::vector<placed> rendered;
    for (std::size_t i = 0; i < items.size(); ++i) {
        rendered.push_back(
            render_centred(assets.paused_font, items[i], grey, top + menu_row_height * i));
    }
    if (match.menu_index >= 0 && match.menu_index < static_cast<int>(items.size())) {
        placed& selected = rendered[static_cast<std::size_t>(match.menu_index)];
        selected = render_centred(assets.paused_font, items[match.menu_index], white, selected.y);
    }
    return rendered;
}

void draw_all(const std::vector<placed>& parts) {
    for (const placed& part : parts) {
        media_layer().draw(part.picture, part.x, part.y);
    }
}

// A menu screen's frame is drawn after its rules. Texts are rendered before the fill and drawn
// after it.
void draw_menu_frame(const std::vector<std::string>& items, double top,
                     const std::function<std::vector<placed>()>& render_fixed_parts) {
    const std::vector<placed> rendered_items = render_items(items, top);
    const std::vector<placed> fixed_parts = render_fixed_parts();
    media_layer().fill(menu_blue);
    draw_all(rendered_items);
    draw_all(fixed_parts);
}

std::vector<placed> title_parts() {
    const image* version = media_layer().render_text(assets.credit_font, version_text, white);
    const image* credit = media_layer().render_text(assets.credit_font, credit_text, white);
    return {{assets.title_image, centred(assets.title_image), 50},
            {version, 10, 710},
            {credit, 525, 710}};
}

std::vector<placed> game_over_parts() {
    return {render_centred(assets.game_over_font, "GAME OVER!", red, 50),
            render_centred(assets.cost_font, score_line(), green, 225)};
}

std::vector<placed> level_beaten_parts() {
    return {render_centred(assets.game_over_font, "LEVEL", red, 25),
            render_centred(assets.game_over_font, "BEATEN!", red, 150),
            render_centred(assets.cost_font, score_line(), green, 325)};
}

std::vector<placed> versus_over_parts() {
    return {render_centred(assets.game_over_font, side_name(match.winner) + " wins!", red, 50),
            render_centred(assets.cost_font, versus_score_line(), green, 225)};
}

// "Resign!" on the title screen, or "Back to Menu!" on an end screen.
frame_end leave_by_last_item() {
    switch (match.flow.shown) {
        case screen::game_over:
        case screen::level_beaten:
            match.flow.shown = screen::title;
            return frame_end::go_on;
        case screen::level_beaten_and_lost:
            match.flow.shown = screen::level_beaten;  // the loss is left first
            return frame_end::go_on;
        case screen::title:
        case screen::battle:
        case screen::versus_over:  // its one item is handled by select_menu
            break;
    }
    return frame_end::quit;
}

// A menu screen: its items, where they start, and its fixed parts.
struct menu_screen {
    const std::vector<std::string>& items;
    double top;
    std::vector<placed> (*fixed_parts)();
};

menu_screen menu_of(screen shown) {
    switch (shown) {
        case screen::game_over:
            return {game_over_items, end_top, game_over_parts};
        case screen::level_beaten:
        case screen::level_beaten_and_lost:
            return {level_beaten_items, end_top, level_beaten_parts};
        case screen::versus_over:
            return {versus_over_items, end_top, versus_over_parts};
        case screen::title:
        case screen::battle:  // not a menu
            break;
    }
    return {title_items, title_top, title_parts};
}

}  // namespace

frame_end menu_rules(screen shown, const std::vector<input_event>& events) {
    const menu_screen menu = menu_of(shown);
    if (take_menu_keys(events, menu.items) == frame_end::quit) {
        return frame_end::quit;
    }
    bring_menu_index_into_range(menu.items);
    return frame_end::go_on;
}

void draw_menu(screen shown) {
    const menu_screen menu = menu_of(shown);
    draw_menu_frame(menu.items, menu.top, menu.fixed_parts);
}

menu_place menu_place_of(screen shown) {
    if (shown == screen::battle) {
        return {};
    }
    const menu_screen menu = menu_of(shown);
    return {menu.top, static_cast<int>(menu.items.size())};
}

frame_end select_menu(int index, const std::vector<std::string>& menu_items) {
    if (match.flow.shown == screen::versus_over) {
        if (index == 0) {
            match.flow.shown = screen::title;  // "Back to Menu!"
        }
        return frame_end::go_on;
    }
    if (index == 0) {
        start_battle();
    } else if (index == static_cast<int>(menu_items.size()) - 1) {
        return leave_by_last_item();
    }
    return frame_end::go_on;
}

}  // namespace korvanth
