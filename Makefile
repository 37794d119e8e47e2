# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
PRESET ?= defaut
BUILD  := build

.PHONY: run test build paquet deps clean test-sanitizers fuzz test-windows windows format

deps:
	bash outils/installer-dependances.sh
	$(MAKE) node_modules

# whisper.cpp's sources, pinned by package-lock.json; the packages' scripts are never run.
node_modules: package-lock.json
	npm ci --ignore-scripts
	touch node_modules

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	$(BUILD)/bundle/ostrel

# The Debian package, in build-paquet/: a release build of its own (no WebDriver control).
paquet: deps
	cmake --preset paquet
	cmake --build --preset paquet
	cpack --preset paquet

test: build
	ctest --preset $(PRESET)
	$(MAKE) paquet
	OSTREL_BUNDLE=$(BUILD)/bundle /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/paquet

# Everything built and tested again under AddressSanitizer + UndefinedBehaviorSanitizer, then under
# ThreadSanitizer (clang; build-asan/, build-tsan/), then the fuzz targets' short runs.
test-sanitizers: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan
	$(MAKE) fuzz

# The libFuzzer targets of tests/fuzz (build-fuzz/), each run briefly from its seed corpus.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	ctest --preset fuzz

# The Windows build (build-windows/): cross-built with MinGW-w64, its libraries from Debian's
# source packages, its tests run under Wine with a prefix of their own and a virtual display.
test-windows: deps
	cmake --preset windows
	cmake --build --preset windows
	tests/windows/session-wine.sh build-windows ctest --preset windows

# The Windows installer, build-windows-paquet/ostrel-<version>-installation.exe: a release build of
# its own (every ggml variant MinGW-w64 assembles, no tests), like `make paquet` on Linux.
windows: deps
	cmake --preset windows-paquet
	cmake --build --preset windows-paquet

# Every C and C++ file of ours rewritten as .clang-format says (the test `format` checks it).
format:
	bash outils/installer-dependances.sh
	bash outils/formater.sh

clean:
	rm -rf $(BUILD) build-paquet build-asan build-tsan build-fuzz build-windows build-windows-paquet
