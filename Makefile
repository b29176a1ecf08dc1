# The commands of the README. Each installs what it needs first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: deps test run build release bench fuzz clean

deps:
	bash scripts/install-deps

# Installs, builds (Debug, AddressSanitizer, UndefinedBehaviorSanitizer) and runs every test.
test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset ci -j $(JOBS)
	$(MAKE) fuzz

# Builds a release of the three programs and starts the strategy game on its sample content.
run: release
	@if [ -x build/release/bin/tessarund ]; then \
	  cd build/release/sample-install && ../bin/tessarund; \
	else \
	  echo "The strategy game is not built yet; build/release/bin holds rsq and pelmoran."; \
	fi

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

bench: release
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b"; done; true

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
