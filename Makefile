# Two commands for everyone: `make run` to play, `make test` to check everything.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=
CTEST = ctest --output-on-failure -j2 --timeout 600

WEB_BUILD ?= build-web
WEB_TREE ?= build-web-tree
WEB_PORT ?= 8000
# Debian's emscripten runs on Debian's python and node modules, whichever python3 and node come first.
WEB_ENV = EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs

# The source folders the format check reads.
FORMAT_DIRS = src tests bench tools testkit

.PHONY: run test test-quick build sanitize-build deps play-deps bench package format-check tidy test-tsan tsan-build clean fuzz
.PHONY: windows windows-deps windows-package test-windows
.PHONY: web web-deps serve-web test-web bench-web lint-web

# Only the program, on only what building and playing need.
run: play-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=OFF -DBRIMMOCK_WERROR=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target brimmock
	./$(BUILD)/src/brimmock

# Every test twice: on the release build, and under AddressSanitizer and UndefinedBehaviorSanitizer;
# warnings are errors and the sources must be formatted.
test: format-check build sanitize-build
	$(CTEST) --test-dir $(BUILD)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST) --test-dir $(SANITIZE_BUILD)

# The release tree's suites without those labelled slow (the real program under Xvfb, the package check):
# about a minute instead of a quarter of an hour.
test-quick: build
	$(CTEST) --test-dir $(BUILD) -LE slow

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)

sanitize-build: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMMOCK_SANITIZE=ON -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD)

deps:
	./scripts/install-deps

play-deps:
	./scripts/install-deps play

# The suites where threads meet: the sound device's thread and the keeper that lets it rest, the
# sequencer, the music, the diagnostic log written from every thread, the opener's waiting thread, and
# the speech thread.
TSAN_TESTS = DiskAudioFixture|AudioRest|SequencerErrors|MusicFixture|SoundEffectsFixture|LogFixture|DiagnosticLog|XdgShellOpener|SpeechDispatcherTest

# Those suites under ThreadSanitizer, in a tree of their own.
test-tsan: tsan-build
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	$(CTEST) --test-dir $(TSAN_BUILD) -R '^($(TSAN_TESTS))\.'

tsan-build: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMMOCK_TSAN=ON -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) --target brimmock_tests

# The naming and bugprone checks of .clang-tidy over the Linux tree's sources (compile_commands.json).
tidy: build
	run-clang-tidy -quiet -p $(BUILD) -extra-arg=-Wno-unknown-warning-option '$(CURDIR)/(src|tests|testkit|bench|tools)/'

format-check: deps
	find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format --dry-run -Werror

# The replay reader under libFuzzer with the address and undefined-behaviour sanitizers, for FUZZ_SECONDS; the
# inputs it finds worth keeping join tests/replays/fuzz, which the tests read on every run, and the corpus is
# then cut down to the fewest inputs that reach all it reached.
FUZZ_SECONDS ?= 300
FUZZ_BUILD ?= build-fuzz
fuzz:
	./scripts/install-deps fuzz
	mkdir -p $(FUZZ_BUILD)
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -DBRIMMOCK_VERSION='"fuzz"' \
	  -Isrc tests/fuzz/replay_fuzz.cpp src/shell/replay_file.cpp -o $(FUZZ_BUILD)/replay_fuzz
	$(FUZZ_BUILD)/replay_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=1024 -dict=tests/fuzz/replay.dict tests/replays/fuzz
	rm -rf $(FUZZ_BUILD)/kept && mkdir $(FUZZ_BUILD)/kept
	$(FUZZ_BUILD)/replay_fuzz -merge=1 $(FUZZ_BUILD)/kept tests/replays/fuzz
	rm -rf tests/replays/fuzz && mv $(FUZZ_BUILD)/kept tests/replays/fuzz

bench: build
	./bench/run $(BUILD)

# A Debian package of the release build: $(BUILD)/brimmock_<version>_<arch>.deb. The archive's members
# take their modes from the umask, so it is fixed for packages that are the same to the byte.
package: build
	umask 022 && cmake --build $(BUILD) --target package

# Windows: brimmock.exe cross-built with mingw-w64 on libraries built once into ~/.cache/brimmock.
WINDOWS_BUILD ?= build-windows

windows: windows-deps
	libs=$$(./scripts/windows/libs) && \
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON -DBRIMMOCK_WINDOWS_LIBS="$$libs" $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)

windows-deps:
	./scripts/install-deps windows

# $(WINDOWS_BUILD)/brimmock-<version>-windows-x64.zip and brimmock-<version>-setup.exe.
windows-package: windows
	cmake --build $(WINDOWS_BUILD) --target windows-package

# The Windows suites, a smoke test of brimmock.exe (its texts compared with the Linux build's screens),
# the packages and the installer, under Wine on a display of their own.
# Now and then Wine fails to start a program at all (no output, gone in a few milliseconds) while
# another starts beside it; a test that fails is run once more before it counts.
test-windows: windows-package build
	rm -rf $(WINDOWS_BUILD)/linux-screens && ./$(BUILD)/tools/snapshots/brimmock-snapshots $(WINDOWS_BUILD)/linux-screens >/dev/null
	./scripts/windows/with-wine $(CTEST) --repeat until-pass:2 --test-dir $(WINDOWS_BUILD)

# The browser build: the folder $(WEB_BUILD)/ of static files with index.html. The libraries come from
# scripts/build-web-libs, which keeps them in ~/.cache/brimmock/web.
web: web-deps
	libs=$$($(WEB_ENV) nice scripts/build-web-libs) && $(WEB_ENV) emcmake cmake -S . -B $(WEB_TREE) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DBRIMMOCK_WERROR=ON -DCMAKE_FIND_ROOT_PATH="$$libs" -DBRIMMOCK_WEB_OUT="$(CURDIR)/$(WEB_BUILD)" $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_TREE)

web-deps: deps
	./scripts/install-web-deps

# Serves the browser build on this machine only, each file compressed as the browser accepts it.
serve-web: web
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

# Plays the browser build in headless Chromium, comparing its texts with the desktop's screens. A game
# played in the page and saved there is played by the Linux program too, and by the Windows one under Wine
# where $(WINDOWS_BUILD) has it (CI builds it first).
test-web: web build
	rm -rf $(WEB_TREE)/screens && ./$(BUILD)/tools/snapshots/brimmock-snapshots $(WEB_TREE)/screens >/dev/null
	node web/browser-test.mjs $(WEB_BUILD) $(WEB_TREE)/screens $(WEB_TREE)/shots
	node web/replays-test.mjs $(WEB_BUILD) tests/replays ./$(BUILD)/src/brimmock $(wildcard $(WINDOWS_BUILD)/brimmock.exe)

# The page's scripts: ESLint's checks and Prettier's formatting (web/eslint.config.mjs, web/.prettierrc.json), at
# the versions web/package-lock.json pins.
lint-web: web-deps
	cd web && node_modules/.bin/eslint . && node_modules/.bin/prettier --check '*.js' '*.mjs'

# Sizes, load time and idle processor use of the browser build, each against a blank page.
bench-web: web
	node web/measure.mjs $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(WEB_TREE)
