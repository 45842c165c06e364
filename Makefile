# Two commands for everyone: `make run` to play, `make test` to check everything.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=
CTEST = ctest --output-on-failure -j2 --timeout 600

# The source folders the format check reads.
FORMAT_DIRS = src tests bench tools testkit

.PHONY: run test build sanitize-build deps bench package format-check clean
.PHONY: windows windows-deps windows-package test-windows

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

# The Windows suites, a smoke test of brimmock.exe and the installer, under Wine on a display of their own.
test-windows: windows-package
	./scripts/windows/with-wine $(CTEST) --test-dir $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
