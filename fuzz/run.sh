#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer,
# the CMake option VL_FUZZ) and runs each one for a while, starting from its
# seed corpus (fuzz/corpus and our own data files; the test suite replays the
# same seeds on every build). Not part of the normal build or the tests.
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

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j8 --target fuzz_settings fuzz_headings fuzz_items fuzz_text \
      fuzz_library fuzz_pair fuzz_decoder demo >/dev/null

status=0
for target in settings headings items text library pair decoder; do
    case $target in
        settings) max_len=1000 ;;
        headings) max_len=500 ;;
        items)    max_len=2000 ;;
        text)     max_len=4000 ;;
        library)  max_len=2200 ;;
        pair)     max_len=600 ;;
        decoder)  max_len=300 ;;
    esac
    binary="$build/fuzz/fuzz_${target}"
    corpus="$build/fuzz/${target}_corpus"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/$target"/* "$corpus"/
    case $target in
        headings) cp "$build"/demo/*.HGS "$corpus"/ ;;
        items)    cp "$build"/demo/*.MNU "$build"/demo/*.LIB "$corpus"/ ;;
        text)     cp "$root"/data/*.txt "$corpus"/ ;;
        library)  cp "$build"/demo/*.LIB "$corpus"/ ;;
    esac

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
