#!/usr/bin/env bash
# web.sh [build | serve [PORT] | test]: the game in a browser, built with Emscripten into build-web/site.
#   build         installs what is missing (install-deps.sh web, web/node_modules) and builds the page
#   serve [PORT]  builds, then serves the page on http://127.0.0.1:PORT/ (default 8080); the default
#   test          builds, then plays it in Debian's Chromium (tests/web/browser_test.mjs), and plays one level
#                 by this build's headless program in node against the desktop program, which is built at
#                 another optimisation level (tests/web/optimisation_levels_test.mjs)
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
cmake --build "$dir" --target site -j "$(nproc)"

case "$action" in
  serve) exec node web/tools/serve.mjs "$dir/site" "${2:-8080}" ;;
  test)
    HOOPSTACK_WEB_BUILD="$dir" node --test tests/web/browser_test.mjs
    # The same game at another optimisation level: the page's headless program (its level, -Oz) plays a
    # level in node, and its trace must be the desktop's (-O2), line for line.
    cmake --build "$dir" --target hoopstack_node -j "$(nproc)"
    HOOPSTACK_NODE_PROGRAMS="$dir/node/hoopstack_node.js" node --test tests/web/optimisation_levels_test.mjs
    ;;
esac
