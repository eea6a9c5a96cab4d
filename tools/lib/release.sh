# Sourced by ./play and tools/pace-window, from the repository root: builds the game as players
# get it, in Release in build/release, after installing what building needs.
source tools/lib/packages.sh

build_release() {
    install_missing "${game_packages[@]}" || return 1
    if [[ ! -f build/release/CMakeCache.txt ]]; then
        cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVANTH_TESTS=OFF || return 1
    fi
    cmake --build build/release -j"$(nproc)" --target korvanth
}
