// The combat step's events played: sounds started and pictures drawn as they were raised.
#include "shell/combat_scene.h"

#include <string>

#include "shell/catalogue.h"
#include "shell/pictures.h"

namespace korvanth {

void show_combat(const combat_events& events) {
    media& out = media_layer();
    for (const combat_event& event : events) {
        switch (event.what) {
            case combat_event::kind::launch:
                out.play(assets.launch_sound0);
                break;
            case combat_event::kind::missile_seen:
                out.draw(missile_picture(event.sight), event.x, event.y);
                break;
            case combat_event::kind::blast:
                out.play(assets.explosion_sound1);
                break;
            case combat_event::kind::interceptor_fired:
                out.play(assets.launch_sound1);
                break;
            case combat_event::kind::interceptor_seen:
                out.draw(interceptor_picture(event.sight.side), event.x, event.y);
                break;
            case combat_event::kind::interceptor_spent:
                out.draw(assets.blank_image, event.x, event.y);
                break;
            case combat_event::kind::interceptor_hit:
                out.play(assets.explosion_sound0);
                break;
            case combat_event::kind::flight_ended:
                break;  // the rules have answered it: the turn, and any enemy message
            case combat_event::kind::enemy_message:
                out.play_file(asset_folder + "audio/" + std::string(event.message));
                break;
            case combat_event::kind::tile_changed:
                break;  // the boards are drawn with the kind it had
        }
    }
}

}  // namespace korvanth
