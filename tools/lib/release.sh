# Sourced by ./play and tools/pace-window, from the repository root: builds the game as players
# get it, in Release in build/release, after installing what building needs.
source tools/lib/packages.sh
source tools/lib/build.sh

# build_release [TARGET...]: the targets given, or the game.
build_release() {
    install_missing "${game_packages[@]}" || return 1
    cmake_build build/release -DCMAKE_BUILD_TYPE=Release -DKORVANTH_TESTS=OFF -- \
        --target "${@:-korvanth}"
}
