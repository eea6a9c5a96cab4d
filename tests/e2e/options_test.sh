#!/usr/bin/env bash
# The command line. A window made wider keeps the picture's shape, centred; --scale 2 doubles
# the window and every pixel of its picture; --mute plays where no audio driver can start, and
# --data finds the assets from any working directory; the settings file sets options under the
# command line; --help and --version answer on stdout; a bad option or settings line is refused
# with status 2 before any window opens.
source "$(dirname "$0")/lib.sh"

plain="$E2E_TMP/plain.png"

# How many pixels of picture $1 differ from picture $2 (by more than $3, default nothing).
pixels_differing() {
    compare -metric AE -fuzz "${3:-0}" "$1" "$2" null: 2>&1
}
convert "$KORVANTH_ROOT/assets/images/title.png" -depth 8 "$E2E_TMP/title.pam"
title_drawn() {
    picture find "$SCREEN" "$E2E_TMP/title.pam" | grep -q " 45 50 "
}
# The screen shows picture $1, within $2 a channel, cut from its window by convert's operators
# $3...
shows() {
    local want="$1" within="$2"
    shift 2
    convert "$SCREEN" "$@" "$E2E_TMP/cut.png" &&
        [[ "$(pixels_differing "$want" "$E2E_TMP/cut.png" "$within")" == 0 ]]
}

# The title screen at the plain size: the picture the others are held against.
start_game
wait_for_window
poll_window 10 "the title screen" title_drawn
sleep 0.5
screenshot "$plain"
# 350 pixels wider: the picture keeps its 850 x 750, with the bars shared left and right.
xdotool windowsize --sync "$WINDOW" 1200 750
[[ "$(window_size)" == "1200x750" ]] || fail "the window did not take the new size: $(window_size)"
poll_screen 10 "the plain picture in the middle of the widened window" \
    shows "$plain" 0 -crop 850x750+175+0 +repage
close_window
wait_for_exit 0 5

start_game "$KORVANTH_ROOT" --scale 2
wait_for_window
[[ "$(window_size)" == "1700x1500" ]] || fail "--scale 2: window is $(window_size), not 1700x1500"
# Each pixel of the plain picture became a block of 2 x 2. Blending while scaling may round a
# channel a step or two otherwise.
poll_window 10 "the plain picture doubled" shows "$plain" 2% -sample 50%
close_window
wait_for_exit 0 5

# --scale 8 would be 6800 x 6000: the largest scale that fits the 1920 x 1600 screen is 2.
start_game "$KORVANTH_ROOT" --scale 8
wait_for_window
[[ "$(window_size)" == "1700x1500" ]] || fail "--scale 8: window is $(window_size), not 1700x1500"
[[ "$(cat "$GAME_ERR")" == "korvanth: --scale 8 does not fit the screen's usable 1920 x 1600: the window opens at 1700 x 1500" ]] ||
    fail "--scale 8: stderr is '$(cat "$GAME_ERR")'"
close_window
wait_for_exit 0 5

# No audio: a driver that does not exist, or ALSA with no device to open (it says so in its
# own words on standard error, which the game keeps from the player). One line names --mute...
printf 'pcm.!default { type plug slave.pcm "korvanth_nowhere" }\n' >"$E2E_TMP/alsa.conf"
for GAME_AUDIO in alsa no-such-driver; do
    ALSA_CONFIG_PATH="$E2E_TMP/alsa.conf" start_game
    wait_for_exit 1 10
    [[ "$(wc -l <"$GAME_ERR")" == 1 ]] &&
        grep -q "^korvanth: no audio device could be opened (.*); --mute plays without sound$" "$GAME_ERR" ||
        fail "without --mute and audio ($GAME_AUDIO) the game should stop with one line naming --mute: $(cat "$GAME_ERR")"
done
grep -q "(SDL_Init: .*no-such-driver.*)" "$GAME_ERR" || fail "the line does not name the missing driver: $(cat "$GAME_ERR")"
# ...unless it is muted. Started from /, it finds its assets through --data.
start_game / --mute --data "$KORVANTH_ROOT"
wait_for_window
send_key Return
battle_shown() {
    [[ "$(pixel_at 450 200 "$SCREEN")" == "10 20 149" ]]
}
poll_screen 10 "--mute: the battle screen" battle_shown
close_window
wait_for_exit 0 5
[[ ! -s "$GAME_ERR" ]] || fail "--mute: the game wrote to stderr"
GAME_AUDIO=dummy

# The settings file: its scale opens the window, the command line wins, a bad line stops the
# game before any window opens.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf '# mine\nscale 2\nvolume 60\n' >"$SETTINGS_FILE"
start_game
wait_for_window
[[ "$(window_size)" == "1700x1500" ]] || fail "settings scale 2: window is $(window_size)"
close_window
wait_for_exit 0 5
start_game "$KORVANTH_ROOT" --scale 1
wait_for_window
[[ "$(window_size)" == "850x750" ]] || fail "--scale 1 over the file: window is $(window_size)"
close_window
wait_for_exit 0 5
printf 'scale 2\nvolume loud\n' >"$SETTINGS_FILE"
start_game
wait_for_exit 2 5
[[ "$(cat "$GAME_ERR")" == "korvanth: $SETTINGS_FILE:2: --volume wants a whole number from 0 to 100, not 'loud'" ]] ||
    fail "a bad settings line: stderr is '$(cat "$GAME_ERR")'"
[[ "$(spy_count window)" == 0 ]] || fail "a bad settings line: a window was opened"
# A line is one option: what follows an option that takes no value is refused, never read as
# more options, and the command line is never dropped for it.
printf 'mute --seed=5\n' >"$SETTINGS_FILE"
printf 'KORVANTH recording\nrules %s\nseed 7\nend 5\n' "$(rules_version)" >"$E2E_TMP/a.krec"
start_game "$KORVANTH_ROOT" --replay "$E2E_TMP/a.krec" --record "$E2E_TMP/b.krec"
wait_for_exit 2 5
[[ "$(cat "$GAME_ERR")" == "korvanth: $SETTINGS_FILE:1: option '--mute' takes no value" ]] ||
    fail "an option smuggled into a settings line: stderr is '$(cat "$GAME_ERR")'"
[[ "$(spy_count window)" == 0 && ! -e "$E2E_TMP/b.krec" ]] ||
    fail "an option smuggled into a settings line: the game played or recorded"
# A settings file that cannot be reached is named with the reason, not passed over.
rm "$SETTINGS_FILE"
ln -s "$(basename "$SETTINGS_FILE")" "$SETTINGS_FILE"
start_game
wait_for_exit 2 5
[[ "$(cat "$GAME_ERR")" == "korvanth: $SETTINGS_FILE: cannot be read: Too many levels of symbolic links" ]] ||
    fail "a settings file behind a link loop: stderr is '$(cat "$GAME_ERR")'"
rm "$SETTINGS_FILE"

start_game "$KORVANTH_ROOT" --bogus
wait_for_exit 2 5
[[ "$(head -n 1 "$GAME_ERR")" == "korvanth: unknown option '--bogus'" ]] ||
    fail "--bogus: first line on stderr is '$(head -n 1 "$GAME_ERR")'"
sed -n 2p "$GAME_ERR" | grep -q '^Usage: korvanth ' || fail "--bogus: no usage on stderr"
[[ ! -s "$GAME_OUT" ]] || fail "--bogus: the game wrote to stdout"
[[ "$(spy_count window)" == 0 ]] || fail "--bogus: a window was opened"

start_game "$KORVANTH_ROOT" --data /no/such/folder
wait_for_exit 2 5
[[ "$(cat "$GAME_ERR")" == "korvanth: --data /no/such/folder: No such file or directory" ]] ||
    fail "--data: stderr is '$(cat "$GAME_ERR")'"

start_game "$KORVANTH_ROOT" --help
wait_for_exit 0 5
head -n 1 "$GAME_OUT" | grep -q '^Usage: korvanth ' || fail "--help: no usage on stdout"
for option in --scale --fullscreen --mute --volume --captions --data --help --version; do
    grep -q "^  $option" "$GAME_OUT" || fail "--help does not list $option"
done
[[ ! -s "$GAME_ERR" ]] || fail "--help wrote to stderr"

start_game "$KORVANTH_ROOT" --version
wait_for_exit 0 5
[[ "$(cat "$GAME_OUT")" == "KORVANTH $(game_version)" ]] || fail "--version printed '$(cat "$GAME_OUT")'"
[[ "$(spy_count window)" == 0 ]] || fail "--version opened a window"
