#!/usr/bin/env bash
# Runs walk_tree.py on a virtual display with a session bus of its own (the accessibility bus
# comes up on it when asked), so that nothing reaches the desktop of whoever runs the tests.
# Skipped (status 77) with the reason when a package it needs is missing.
# Usage: run.sh WINDOW_PROGRAM
set -uo pipefail
here=$(dirname "$0")
missing=()
command -v dbus-run-session >/dev/null || missing+=(dbus)
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the AT-SPI walk needs ${missing[*]} (scripts/deps installs them)"
  exit 77
fi
# The demo device's folder and the window's settings stay in a folder of the run's own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" XDG_CONFIG_HOME="$scratch/config"
chmod 700 "$scratch"
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" \
  /usr/bin/python3 "$here/walk_tree.py" "$1" 2>&1 | grep -v '^dbus-daemon\['
exit "${PIPESTATUS[0]}"
