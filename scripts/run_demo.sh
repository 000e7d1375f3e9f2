#!/usr/bin/env bash
# Sets up the machine, builds the library, the host and the demo project, and runs the demo in the host.
# With a display the window stays until it is closed (or Ctrl-C). Without one the host runs under Xvfb
# for a few seconds and saves a screenshot of its window to demo.png.
#   scripts/run_demo.sh [host options...]    e.g. --send 'page(1);' --exit-after 5000
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hmisim hmisim_host demo_pack

HOST=(./build/host/hmisim_host --root build/examples/demo)
# The library opens its beep tone at ./resource, which the repository root holds.
if [ -n "${DISPLAY:-}" ]; then
  "${HOST[@]}" "$@"
else
  SHOT=${SHOT:-demo.png}
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${HOST[@]}" --screenshot "$SHOT" --shot-after 1500 --exit-after 2500 "$@"
  echo "screenshot: $SHOT"
fi
