# The commands of the README. Each installs what it needs first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Tests that run one at a time after the others: those that open real windows (a busy X server
# refuses new clients) and the multi-process network test, whose machines judge each other by
# timing and must not be starved of the processor by other tests.
SERIAL_TESTS = Window|Program|RealWindow|Display|MessagesProcesses

.PHONY: deps test run run-puzzle build release bench fuzz clean

deps:
	bash scripts/install-deps

# Installs, builds (Debug, AddressSanitizer, UndefinedBehaviorSanitizer) and runs every test.
test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset ci -j $(JOBS) -E '$(SERIAL_TESTS)'
	xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset ci -j 1 -R '$(SERIAL_TESTS)'
	$(MAKE) fuzz

# Builds a release of the three programs and starts the strategy game on its sample content.
run: release
	cd build/release/sample-install && ../bin/tessarund

# Builds a release and starts the puzzle game beside its data files.
run-puzzle: release
	cd build/release/bin && ./pelmoran

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Runs every benchmark, all under one virtual X display (some open windows). A benchmark that
# fails or skips a case is named at the end and fails the target; the ratios against the
# references follow it.
bench: release
	@xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/run-benches build/release/bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	bash scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
