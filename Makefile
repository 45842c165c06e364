# Two commands for everyone: `make run` to play, `make test` to check everything.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=
CTEST = ctest --output-on-failure -j2 --timeout 600

# The source folders the format check reads.
FORMAT_DIRS = src tests bench tools testkit

.PHONY: run test build sanitize-build deps bench package format-check clean

# Only the program: the compiler and the runtime libraries are all it needs.
run: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=OFF -DBRIMMOCK_WERROR=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target brimmock
	./$(BUILD)/src/brimmock

# Every test twice: on the release build, and under AddressSanitizer and UndefinedBehaviorSanitizer;
# warnings are errors and the sources must be formatted.
test: format-check build sanitize-build
	$(CTEST) --test-dir $(BUILD)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST) --test-dir $(SANITIZE_BUILD)

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)

sanitize-build: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMMOCK_SANITIZE=ON -DBUILD_TESTING=ON -DBRIMMOCK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD)

deps:
	./scripts/install-deps

format-check: deps
	find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format --dry-run -Werror

bench: build
	./bench/run $(BUILD)

# A Debian package of the release build: $(BUILD)/brimmock_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
