#!/usr/bin/env bash
# A short battle played with real key presses, judged from screenshots: Declare War!, build an
# AA site on land (the tile shows the AA site, the funds fall from $150 to $130), pick the attack
# tool (the cursor turns into the red attack frame), choose the double missile site as launcher
# (the cursor jumps to the computer's board), fire at (550, 450) (the funds fall to $122): the
# missile flies and ends in an explosion, the big one leaving ruins round the target. Then q
# resigns to the title and Resign! ends the game with status 0.
# Set E2E_SHOTS=DIR to keep the screenshots that the checks looked at.
source "$(dirname "$0")/lib.sh"

images="$KORVANTH_ROOT/assets/images"
keep_dir="${E2E_SHOTS:-}"
[[ -z "$keep_dir" ]] || mkdir -p "$keep_dir"

# Keeps a copy of the last screenshot as DIR/NAME.png when E2E_SHOTS is set.
keep() {
    [[ -z "$keep_dir" ]] || convert "$SCREEN" "$keep_dir/$1.png"
}

# Assets read once, in the form that `picture` reads fastest.
for name in green-square green-square-a brown-square square-highlighter attack-highlighter \
    missile-blue missile-blue-double explosion big-explosion; do
    convert "$images/$name.png" -depth 8 "$E2E_TMP/$name.pam" || fail "cannot read $name.png"
done
asset() {
    echo "$E2E_TMP/$1.pam"
}

# Every place where an image shows whole on the last screenshot, as "NAME X Y SHARE" lines.
find_images() {
    local paths=() name
    for name in "$@"; do
        paths+=("$(asset "$name")")
    done
    picture find "$SCREEN" "${paths[@]}" | sed -e "s|^$E2E_TMP/||" -e 's|\.pam | |'
}

# True when the tile at X Y of the last screenshot shows NAME (a tile image, drawn opaque).
tile_is() {
    local share
    share="$(picture tile "$SCREEN" "$1" "$2" "$(asset "$3")")"
    [[ -n "$share" ]] && awk -v s="$share" 'BEGIN { exit !(s >= 0.98) }'
}

# True when NAME shows whole with its top-left corner at X Y on the last screenshot.
image_at() {
    find_images "$1" | grep -qx "$1 $2 $3 [0-9.]*"
}

# The funds figure, black at (70, 607) on the funds box: the rendered text's fully inked pixels
# must all be black there, and its uninked pixels inside the box must not be. Both figures that
# occur, "$150" and "$130", are rendered as the game renders them, and the one on the screen has
# to match while the other does not; they differ by one digit, which leaves several hundred
# pixels inked in one and clear in the other, so the comparison cannot mistake them.
text_mask 50 '$150' "$E2E_TMP/funds-150.pgm"
text_mask 50 '$130' "$E2E_TMP/funds-130.pgm"
text_mask 50 '$122' "$E2E_TMP/funds-122.pgm"
funds_show() {
    local score
    score="$(picture text "$SCREEN" "$E2E_TMP/funds-$1.pgm" 70 607 0 0 0 55 585 245 668)"
    [[ -n "$score" ]] && awk -v ink="${score% *}" -v clear="${score#* }" \
        'BEGIN { exit !(ink >= 0.99 && clear >= 0.995) }'
}
expect_funds() {
    funds_show "$1" || fail "the funds box does not show \$$1"
    ! funds_show "$2" || fail "the funds box shows \$$2 where \$$1 is expected"
}

start_game
wait_for_window
poll_window 10 "the title screen" title_shown

# Declare War! The standard board has land at (200, 150); the funds start at $150.
send_key Return
poll_screen 5 "the battle screen" battle_shown
# Pause while the board is judged: the game keeps its pace however slowly the pictures are
# checked, and the income must not come meanwhile. The "PAUSED" banner stays clear of the
# tiles and the funds box looked at here.
send_key p
keep battle
tile_is 200 150 green-square || fail "no land at (200, 150) on the standard board"
expect_funds 150 130

# Resume, build an AA site (tool 0 at start) two tiles right of the cursor's start (100, 150),
# step left so that the cursor does not cover the new tile, select the attack tool six tools
# further on, and press z on player 1's board: attack mode, and the cursor turns into the red
# attack frame where it stands. The game time stands still in the attack modes, as does the income.
send_key p Right Right z Left period period period period period period z
poll_screen 5 "the attack frame at (150, 150)" image_at attack-highlighter 150 150
keep attack
! image_at square-highlighter 150 150 || fail "the build cursor still shows in attack mode"
tile_is 200 150 green-square-a || fail "no AA site at (200, 150)"
! tile_is 200 150 green-square || fail "the tile at (200, 150) still shows land"
# Income comes every 1620 frames of build mode, when the game time (a second for every 270 such
# frames, both counted from the start) reaches 6, 12, ... So with the time below 6 the funds
# moved only by what the game charged.
time_shown="$(shown_time)"
[[ -n "$time_shown" ]] || fail "no game time on the battle screen"
((time_shown < 6)) || fail "the battle ran $time_shown s of game time before the attack, 6 or more"
expect_funds 130 150

# z on the double missile site at (100, 150) chooses it as launcher; the cursor jumps to the
# top-left inner tile of the computer's board, still as the attack frame.
send_key Left z
poll_screen 5 "the attack frame at (550, 450)" image_at attack-highlighter 550 450
keep launcher
! image_at attack-highlighter 100 150 || fail "the attack frame stayed on the launcher"

# z on (550, 450) fires. From here on the window is grabbed as fast as it can be judged, and the
# double missile (a single one once an interceptor has hit it) is looked for whole. The flight
# ends in one of two explosions, and the random draws decide which: arriving, the big explosion
# rises over the target from about (500, 400); shot down, the small one rises where the missile
# was. Either is accepted, but one of them must be seen, after the missile was seen in flight. A
# missile that arrived has crossed the open sky between the boards, which takes it hundreds of
# frames: it must have been seen there, its box clear of both boards. A missile shot down may
# have fallen over player 1's own board, before it got there. A flight takes about 8 s at 270
# frames a second; the limit leaves room for a slow machine.
send_key z
picture watch "$WINDOW" 60 "$SCREEN" "$(asset missile-blue-double)" "$(asset missile-blue)" \
    --until "$(asset big-explosion)" "$(asset explosion)" >"$E2E_TMP/flight" ||
    fail "cannot watch the flight"
seen_flying=""
seen_between=""
ending=""
between_boards() {
    local x="$1" y="$2" w="$3" h="$4"
    # Player 1's board spans (50, 50) to (350, 350), the computer's (500, 400) to (800, 700).
    ((x + w <= 50 || x >= 350 || y + h <= 50 || y >= 350)) &&
        ((x + w <= 500 || x >= 800 || y + h <= 400 || y >= 700))
}
saw_missile() {
    local name="$1" x="$2" y="$3" w="$4" h="$5"
    # Off its launcher at (100, 150): in flight.
    ((x >= 150 || y >= 200)) && seen_flying="${seen_flying:-$name at ($x, $y)}"
    between_boards "$x" "$y" "$w" "$h" && seen_between="${seen_between:-$name at ($x, $y)}"
}
while read -r ms name x y share; do
    case "$name" in
    missile-blue-double) saw_missile "$name" "$x" "$y" 40 26 ;;
    missile-blue) saw_missile "$name" "$x" "$y" 40 16 ;;
    big-explosion)
        # Arrival is judged where the missile stood when the frame began, within 2 pixels of
        # (550, 450); the explosion is drawn where that frame's step took it (up to 7 pixels on
        # or 8 back in x, 5 or 7.5 in y), less (50, 55), and later less (50, 50) while it rises
        # by a tenth of a pixel a frame for 65 pixels.
        ((x >= 490 && x <= 510 && y >= 320 && y <= 408)) ||
            fail "a big explosion at ($x, $y), away from the target"
        ending="${ending:-big explosion at ($x, $y) after $ms ms}" ;;
    explosion) ending="${ending:-small explosion at ($x, $y) after $ms ms}" ;;
    esac
done < <(sed -e "s|$E2E_TMP/||" -e 's|\.pam | |' "$E2E_TMP/flight")
[[ -n "$ending" ]] || fail "no explosion within 60 s of the launch"
keep ending
[[ -n "$seen_flying" ]] || fail "the flight ended ($ending) but the missile was never seen"
[[ $ending == small* || -n "$seen_between" ]] ||
    fail "the missile arrived ($ending) but was never seen between the boards"
echo "flight: missile seen as $seen_flying, between the boards as ${seen_between:-(not seen)};" \
    "$ending; $(grep -c . "$E2E_TMP/flight") sightings"
# The double missile cost 8. No income came meanwhile: the flight and its explosion run in the
# attack modes.
expect_funds 122 130

# A missile that arrived has wrecked the 3 x 3 block round its target. Once the explosion has
# risen away, the block's inner tiles other than the target show ruins. The target tile itself is
# left out: a computer that has just lost its last missile site builds a new one on its first
# land or ruin tile, which is that very tile.
block_wrecked() {
    tile_is 600 450 brown-square && tile_is 550 500 brown-square && tile_is 600 500 brown-square
}
if [[ $ending == big* ]]; then
    poll_screen 10 "ruins round the target (550, 450)" block_wrecked
    keep ruins
fi

# q resigns to the title; Down selects Resign!, Return ends the game with status 0.
send_key q
poll_screen 5 "the title screen after q" title_shown
send_key Down Return
wait_for_exit 0 5
[[ ! -s "$GAME_ERR" ]] || fail "the game wrote to stderr"
