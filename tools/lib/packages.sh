# Sourced by ./play, ./check and the tools: installs the Debian packages given that are missing.
# Uses sudo when not root. Returns non-zero when the install fails.
install_missing() {
    command -v dpkg-query >/dev/null || return 0  # not Debian: hope the tools are there
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    ((${#missing[@]} > 0)) || return 0
    echo "installing ${missing[*]}" >&2
    local as_root=()
    if [[ "$(id -u)" != 0 ]]; then
        as_root=(sudo)
    fi
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# What building the game needs.
game_packages=(libboost-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev cmake g++ pkg-config)
