#!/bin/sh
# Builds the data file fuzz targets with clang (libFuzzer + AddressSanitizer)
# and runs each one for a while. Not part of the normal build or the tests.
#
#   fuzz/run.sh [seconds per target, default 60]
#
# Build directory: $VL_FUZZ_BUILD (default build-fuzz beside the sources).
# Corpora and logs stay in it; a crash leaves crash-* files there and makes
# the script exit with status 1.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VL_FUZZ_BUILD:-$root/build-fuzz}
# Every rewrite is flushed to disk; on a RAM file system the flush costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j8 --target vltextlib vldata vldos vlconsole vlheadless vlheadlessdevice vlcodepage >/dev/null

libs=$(for name in vltextlib vldata vldos vlconsole vlheadless vlheadlessdevice vlcodepage; do find "$build" -name "lib$name.a" | head -n 1; done)
mkdir -p "$build/fuzz"
status=0
for target in settings headings items text; do
    case $target in
        settings) max_len=1000; seeds="0 444 445 888" ;;
        headings) max_len=500;  seeds="0 18 54 60" ;;
        items)    max_len=2000; seeds="0 438 876 1000" ;;
        text)     max_len=4000; seeds="" ;;
    esac
    binary="$build/fuzz/${target}_fuzz"
    # shellcheck disable=SC2086
    clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$root" "$root/fuzz/${target}_fuzz.cpp" \
        -Wl,--start-group $libs -Wl,--end-group -o "$binary"

    corpus="$build/fuzz/${target}_corpus"
    mkdir -p "$corpus"
    for n in $seeds; do head -c "$n" /dev/zero >"$corpus/zeros-$n"; done
    # The text reader starts from our own sources and a dump of a menu set.
    if [ "$target" = text ]; then
        cp "$root"/data/*.txt "$corpus"/
        head -c 3000 "$root/data/wp5.txt" >"$corpus/wp5-start.txt"
    fi

    log="$build/fuzz/${target}.log"
    echo "== $target: $seconds s"
    if (cd "$build/fuzz" && "$binary" -max_total_time="$seconds" -max_len="$max_len" \
            -print_final_stats=1 -artifact_prefix="$build/fuzz/${target}-" "$corpus" >"$log" 2>&1); then
        grep -E '^Done|stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
        echo "   corpus: $(ls "$corpus" | wc -l) inputs"
    else
        status=1
        echo "   FAILED, see $log"
        grep -E 'check failed|ERROR: AddressSanitizer|SUMMARY' "$log" | head -n 5 || true
        ls "$build/fuzz/${target}-"* 2>/dev/null || true
    fi
done
exit $status
