#!/usr/bin/env bash
# Return on the title enters the battle (background, player 1's standard board, white texts);
# q resigns back to the title; Down then Return on the title ends the game with status 0.
source "$(dirname "$0")/lib.sh"

# "R G B" of a pixel of an asset image.
asset_pixel() {
    pixel_at "$2" "$3" "$KORVANTH_ROOT/assets/images/$1.png"
}

# How many pure white pixels a rectangle W H X Y of the last screenshot holds.
white_pixels() {
    convert "$SCREEN" -crop "$1x$2+$3+$4" +repage -fill black +opaque white -fill white -opaque white \
        -format "%[fx:round(mean*w*h)]" info:
}

start_game
wait_for_window
poll_window 10 "the title on blue" title_shown

send_key Return
poll_screen 5 "the battle background" battle_shown

# Player 1's standard layout, row by row; each tile's centre as in its image.
standard=(
    blue-square blue-square blue-square blue-square blue-square blue-square
    blue-square green-square-a-upgraded green-square-r green-square green-square blue-square
    blue-square green-square-m-upgraded green-square-r green-square green-square-a blue-square
    blue-square green-square green-square green-square green-square blue-square
    blue-square green-square green-square-a green-square green-square-a-upgraded blue-square
    blue-square blue-square blue-square blue-square blue-square blue-square
)
for i in "${!standard[@]}"; do
    x=$((50 + 50 * (i % 6) + 25))
    y=$((50 + 50 * (i / 6) + 25))
    want="$(asset_pixel "${standard[$i]}" 25 25)"
    got="$(pixel_at "$x" "$y" "$SCREEN")"
    [[ "$got" == "$want" ]] || fail "tile $i at ($x, $y) shows $got, ${standard[$i]} has $want"
done

# White texts: "Player 1:", "Player 2:", the cost line, the messages state and the time.
for area in "130 35 150 1:Player 1" "130 35 600 350:Player 2" "130 30 660 160:the cost line" \
    "200 30 265 580:the messages state" "100 30 265 667:the time"; do
    read -r w h x y <<<"${area%%:*}"
    [[ "$(white_pixels "$w" "$h" "$x" "$y")" -gt 20 ]] || fail "no white text for ${area#*:}"
done

send_key q
poll_screen 5 "the title after q" title_shown

send_key Down Return
wait_for_exit 0 5
[[ ! -s "$GAME_ERR" ]] || fail "the game wrote to stderr"
