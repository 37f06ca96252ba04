# The two set-up commands: `make play` and `make test`. Each installs what it needs first.
JOBS ?= $(shell nproc)
.PHONY: deps play test bench fuzz build-dev build-release clean web web-play

deps:
	@scripts/install-deps

build-dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

play: build-release
	@scripts/play build/release/countermarch

test: build-dev
	@JOBS=$(JOBS) scripts/build-web --if-installed
	ctest --preset dev -j $(JOBS)

# The game in a phone's browser: the toolchain and libraries (once), then build/web/.
web: deps
	@JOBS=$(JOBS) scripts/install-web-deps
	@JOBS=$(JOBS) scripts/build-web

# Serves build/web/ on 127.0.0.1 (scripts/web-play --bind ADDRESS serves it to a phone on your network).
web-play:
	@scripts/web-play

# libFuzzer targets (clang-14, AddressSanitizer and UndefinedBehaviorSanitizer), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz

bench: build-release
	@for b in build/release/bench/countermarch_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
