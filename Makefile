# SPDX-License-Identifier: MIT
# Kwirlo: one-command set-up, build, run and test.
#   make run       installs what is missing, builds, starts the game
#   make test      installs what is missing, builds, runs the suite
#   make sanitize  the suite again under AddressSanitizer and UBSan
#   make debug     a Debug build in build-debug/ (debug console lines on)
#   make bench     the benchmarks
#   make install   builds the game alone (no tests) in build-dist/ and installs
#                  it under PREFIX (/usr/local), honouring DESTDIR
#   make uninstall removes what make install wrote under the same PREFIX and
#                  DESTDIR, and the folders it made that are empty now
#   make package   the Debian packages kwirlo and kwirlo-data from debian/,
#                  without the tests, into build-deb/
#   make soak      random input through the sanitizer probe, state checked
#                  at every step (SOAK_SECONDS=600, or SOAK_EVENTS=N; SOAK_SEED=N)
#   make fuzz      libFuzzer on the progress loader for FUZZ_SECONDS (120), with clang
#   make assets / make audio-assets   regenerate the committed art / audio
#   make web       the browser version into build-web/ (serve it with any static server)
#   make web-test  drives the browser version in headless Chromium
#   make windows   the 64-bit Windows version into build-windows/: kwirlo.exe,
#                  Kwirlo-<version>-win64.zip and Kwirlo-<version>-setup.exe
#   make windows-test  the suite and a smoke run of the Windows version under Wine

# What building the game needs; what the tests and benchmarks need besides
# (the package checks among them); what make package needs.
GAME_PACKAGES := build-essential cmake ninja-build pkg-config \
	libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfmt-dev
PACKAGE_PACKAGES := dpkg-dev debhelper git
TEST_PACKAGES := nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
	desktop-file-utils appstream lintian $(PACKAGE_PACKAGES)
DEB_PACKAGES := $(GAME_PACKAGES) $(TEST_PACKAGES)

PREFIX ?= /usr/local

# One compile of a test file takes about 600 MB; on a machine short of memory
# fewer jobs finish sooner than many that the kernel has to kill.
JOBS ?= $(shell cores=$$(nproc 2>/dev/null || echo 2); \
	mem=$$(awk '/MemAvailable/ {print int($$2 / 700000)}' /proc/meminfo 2>/dev/null); \
	[ -n "$$mem" ] && [ "$$mem" -lt "$$cores" ] && cores=$$mem; \
	[ "$$cores" -ge 1 ] 2>/dev/null || cores=1; echo $$cores)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps game-deps dist-build build run test sanitize sanitize-build debug bench soak fuzz install uninstall package assets audio-assets clean web web-deps web-test windows windows-deps windows-test

# Installs those of the Debian packages given that are missing, quietly when
# all are present.
define install_missing
	@missing=$$(for p in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
endef

all: build

deps:
	$(call install_missing,$(DEB_PACKAGES))

game-deps:
	$(call install_missing,$(GAME_PACKAGES))

build: deps
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: build
	./build/kwirlo

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

debug: deps
	@[ -f build-debug/CMakeCache.txt ] || cmake -S . -B build-debug $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja") -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-debug -j $(JOBS)
	./build-debug/kwirlo

sanitize-build: deps
	@[ -f build-sanitize/CMakeCache.txt ] || cmake -S . -B build-sanitize $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja") -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWIRLO_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

sanitize: sanitize-build
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# make install and make uninstall keep one list per DESTDIR and PREFIX in
# build-dist/installs/.
dist-build: game-deps
	@[ -f build-dist/CMakeCache.txt ] || cmake -S . -B build-dist $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build-dist -j $(JOBS)

install: dist-build
	cmake -DBUILD_DIR=build-dist -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" -P cmake/install_tracked.cmake

uninstall:
	cmake -DBUILD_DIR=build-dist -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" -P cmake/uninstall.cmake

package: game-deps
	$(call install_missing,$(PACKAGE_PACKAGES))
	JOBS=$(JOBS) DEB_BUILD_OPTIONS="nocheck $(DEB_BUILD_OPTIONS)" DEB_BUILD_PROFILES="nocheck $(DEB_BUILD_PROFILES)" \
		bash tools/packaging/build-deb.sh . build-deb

bench: build
	./build/kwirlo-bench

# Not part of the suite: it runs for a set time or number of events. A failing
# session's seed is printed and its script written to build-sanitize/soak/.
SOAK_SECONDS ?= 600
soak: sanitize-build
	@command -v python3 >/dev/null 2>&1 || { $(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq python3; }
	python3 tools/soak/soak.py \
		$(if $(SOAK_EVENTS),--events $(SOAK_EVENTS),--seconds $(SOAK_SECONDS)) \
		$(if $(SOAK_SEED),--seed $(SOAK_SEED)) $(if $(SOAK_JOBS),--jobs $(SOAK_JOBS))

# The progress loader under libFuzzer, built with clang in build-fuzz/. New
# inputs worth keeping go to build-fuzz/corpus/; the committed seed corpus of
# real progress files is only read. A crash leaves its input in build-fuzz/.
FUZZ_SECONDS ?= 120
FUZZ_PACKAGES := clang libclang-rt-dev
fuzz: deps
	$(call install_missing,$(FUZZ_PACKAGES))
	@[ -f build-fuzz/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWIRLO_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target kwirlo-fuzz-progress
	mkdir -p build-fuzz/corpus/progress
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 fuzz/kwirlo-fuzz-progress -max_total_time=$(FUZZ_SECONDS) \
		-dict=../fuzz/progress.dict -max_len=8192 -print_final_stats=1 corpus/progress ../fuzz/corpus/progress

assets:
	bash tools/art/generate.sh

audio-assets:
	bash tools/audio/generate.sh

# The browser version. SDL2 and its companions are built from Debian's source
# packages once per machine, into a cache outside the tree (build-deps.sh).
web-deps:
	@bash tools/web/install-deps.sh

web: web-deps
	@prefix=$$(JOBS=$(JOBS) bash tools/web/build-deps.sh) && \
	export NODE_PATH=/usr/share/nodejs && \
	{ grep -qxF "KWIRLO_WEB_PREFIX:PATH=$$prefix" build-web-obj/CMakeCache.txt 2> /dev/null || \
		emcmake cmake -S web -B build-web-obj -G "Unix Makefiles" \
		-DCMAKE_BUILD_TYPE=Release -DKWIRLO_WEB_PREFIX="$$prefix" -DKWIRLO_WEB_OUT="$(CURDIR)/build-web" > /dev/null; } && \
	JOBS=$(JOBS) cmake --build build-web-obj -j $(JOBS)

web-test: web
	@bash tools/web/install-deps.sh test
	@cd tests/web && { [ -d node_modules/playwright-core ] || npm ci --silent --no-audit --no-fund; }
	node tests/web/run.mjs build-web

# The Windows version, cross-built with mingw-w64. SDL2 and its companions
# (and googletest) are built from Debian's source packages once per machine,
# into a cache outside the tree (tools/windows/build-deps.sh).
windows-deps:
	@bash tools/windows/install-deps.sh

windows: windows-deps
	@prefix=$$(JOBS=$(JOBS) bash tools/windows/build-deps.sh) && \
	{ grep -qxF "KWIRLO_WINDOWS_PREFIX:PATH=$$prefix" build-windows/CMakeCache.txt 2> /dev/null || \
		{ rm -f build-windows/CMakeCache.txt; cmake -S windows -B build-windows $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/windows/mingw-w64.cmake" -DKWIRLO_WINDOWS_PREFIX="$$prefix" > /dev/null; }; } && \
	cmake --build build-windows -j $(JOBS)

# The Linux probe draws the pictures the Windows one must match.
windows-test: windows build
	@bash tools/windows/install-deps.sh test
	cmake --build build-windows -j $(JOBS) --target kwirlo-tests
	JOBS=$(JOBS) bash tools/windows/smoke.sh build-windows

clean:
	rm -rf build build-dist build-deb build-debug build-sanitize build-fuzz build-web build-web-obj build-windows
