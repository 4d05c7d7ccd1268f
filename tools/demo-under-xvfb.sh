# Shared by the scripts that render a demo program under an Xvfb of their own (sourced).
#   build_demo TARGET         builds the target in build/release; sets $demo to the program
#   start_xvfb WIDTHxHEIGHT   starts Xvfb on a free display; sets $display; stopped on exit

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

build_demo() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$1"
  demo=$build/bin/$1
}

xvfb_work=$(mktemp -d)
xvfb=
stop_xvfb() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$xvfb_work"
}
trap stop_xvfb EXIT

start_xvfb() {
  # Xvfb picks a free display itself and writes its number to the file.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$xvfb_work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    if [ -s "$xvfb_work/display" ]; then break; fi
    sleep 0.1
  done
  display=:$(head -n 1 "$xvfb_work/display")
}
