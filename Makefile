# Two commands for everyone: `make run` to play, `make test` to check everything.
BUILD ?= build
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=

.PHONY: run test build deps bench clean

run: build
	./$(BUILD)/src/brimmock

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

deps:
	./scripts/install-deps

bench: build
	./bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
