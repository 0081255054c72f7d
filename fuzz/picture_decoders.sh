#!/usr/bin/env bash
# fuzz/picture_decoders.sh [PREFIX]: the picture decoders the game links (libspng, libjpeg-turbo)
# built from Debian's source packages with clang, coverage and the fuzz sanitizers, into PREFIX
# (default build-fuzz/picture-decoders), and prints PREFIX. Configure the fuzz build with
# -DZK_FUZZ_PICTURE_DECODERS=PREFIX and the picture fuzzer explores the decoders themselves,
# not only the game's checks around them. Needs deb-src entries (scripts/web/install adds
# them) and clang. A second run with the same package versions only prints PREFIX.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build-fuzz/picture-decoders}
versions=$(dpkg-query -W -f '${Package}_${Version}\n' libspng-dev libjpeg62-turbo-dev)
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$versions" ]; then
  echo "$prefix"
  exit 0
fi
work=$prefix.work
rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$prefix/lib" "$work"
cd "$work"
apt-get source -q libspng libjpeg-turbo >source.log 2>&1 || { cat source.log >&2; exit 1; }
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
spng=$(find . -maxdepth 1 -type d -name 'libspng-*' | head -1)
jpeg=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
# libspng is one file; it inflates with the system's zlib, as Debian's does.
clang $flags -c "$spng/spng/spng.c" -o spng.o
ar rcs "$prefix/lib/libspng.a" spng.o
cp "$spng/spng/spng.h" "$prefix/include/"
# libjpeg-turbo without its assembly (which the sanitizers cannot see into).
cmake -S "$jpeg" -B jpeg-build -G Ninja -DCMAKE_C_COMPILER=clang "-DCMAKE_C_FLAGS=$flags" -DCMAKE_BUILD_TYPE=Release \
  -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >jpeg.log 2>&1 || { cat jpeg.log >&2; exit 1; }
cmake --build jpeg-build --target jpeg-static >>jpeg.log 2>&1 || { cat jpeg.log >&2; exit 1; }
cp jpeg-build/libjpeg.a "$prefix/lib/"
cp jpeg-build/jconfig.h "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$prefix/include/"
cd / && rm -rf "$work"
echo "$versions" >"$prefix/.complete"
echo "$prefix"
