#!/usr/bin/env bash
# web.sh [build | serve [PORT] | test]: the game in a browser, built with Emscripten into build-web/site.
#   build         installs what is missing (install-deps.sh web, web/node_modules) and builds the page
#   serve [PORT]  builds, then serves the page on http://127.0.0.1:PORT/ (default 8080); the default
#   test          builds, then plays it in Debian's Chromium (tests/web/browser_test.mjs), runs its main paths in
#                 Chromium, Firefox ESR and WebKitGTK under Xvfb, one engine at a time (tests/web/engines_test.mjs;
#                 HOOPSTACK_WEB_ENGINES picks some), and plays one level by this build's headless program in node
#                 against the desktop program, which is built at another optimisation level
#                 (tests/web/optimisation_levels_test.mjs)
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-serve}
case "$action" in
  build | serve | test) ;;
  *) echo "web.sh: unknown action '$action' (build, serve [PORT] or test)" >&2; exit 2 ;;
esac

scripts/install-deps.sh web
# The crypto library bundled into the page and the browser test's driver, as the lock file has them.
stamp=web/node_modules/.hoopstack-lock
if ! cmp -s web/package-lock.json "$stamp"; then
  npm ci --prefix web --no-audit --no-fund --loglevel=error
  cp web/package-lock.json "$stamp"
fi

# Debian's emcc finds its own JavaScript modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
dir=build-web
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOOPSTACK_WERROR=ON >/dev/null
cmake --build "$dir" --target site -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))"

case "$action" in
  serve) exec node web/tools/serve.mjs "$dir/site" "${2:-8080}" ;;
  test)
    HOOPSTACK_WEB_BUILD="$dir" node --test tests/web/browser_test.mjs
    # The engines' sound goes to a silent output of a sound server of the test's own, ended after it.
    sound=$(mktemp -d)
    XDG_RUNTIME_DIR="$sound" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
      -L "module-null-sink sink_name=silence" -L module-native-protocol-unix >"$sound/log" 2>&1 &
    pulse=$!
    trap 'kill "$pulse" 2>/dev/null; rm -rf "$sound"' EXIT
    for _ in $(seq 50); do [ -S "$sound/pulse/native" ] && break; sleep 0.1; done
    for engine in ${HOOPSTACK_WEB_ENGINES:-chromium firefox webkit}; do
      XDG_RUNTIME_DIR="$sound" HOOPSTACK_WEB_BUILD="$dir" HOOPSTACK_WEB_ENGINES="$engine" \
        xvfb-run -a -s "-screen 0 1280x1024x24" node --experimental-websocket --disable-warning=ExperimentalWarning \
        --test tests/web/engines_test.mjs
    done
    # The same game at another optimisation level: the page's headless program (its level, -Oz) plays a
    # level in node, and its trace must be the desktop's (-O2), line for line.
    cmake --build "$dir" --target hoopstack_node -j "$(nproc)"
    HOOPSTACK_NODE_PROGRAMS="$dir/node/hoopstack_node.js" node --test tests/web/optimisation_levels_test.mjs
    ;;
esac
