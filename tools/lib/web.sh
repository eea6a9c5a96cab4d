# Sourced by ./check, ./play --web and the browser's tests, from the repository root: builds the
# web version with em++ in build/web, configuring it first when needed, after installing what
# building it needs. build_web [TARGET...] builds the targets given, or all.
source tools/lib/packages.sh
source tools/lib/build.sh

web_build_dir=build/web
# The page's copy of the font is cut by fontTools, its sounds made MP3 by lame; a match's QR
# code is drawn by node-qrcode-generator.
web_packages=(emscripten nodejs cmake libstb-dev python3-fonttools lame node-qrcode-generator)

build_web() {
    install_missing "${web_packages[@]}" || return 1
    local targets=()
    (($# == 0)) || targets=(--target "$@")
    # emcc needs its acorn module, which a node that is not Debian's own does not look for.
    NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" cmake_build --via emcmake \
        "$web_build_dir" -DCMAKE_BUILD_TYPE=Release -DKORVANTH_WERROR=ON -- "${targets[@]}"
}
