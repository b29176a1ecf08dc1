# The commands of the README. Each installs what it needs first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Test suites that run one at a time after the others, and only those: the multi-process network
# test, whose machines judge each other by timing and must not be starved of the processor by
# other tests. The suites that open real windows run with the others, each on a virtual X server
# of its own (TESS_OWN_DISPLAY_SUITES in cmake/ProjectOptions.cmake); those that host network
# games, each in a network of its own (tests/programs/program_network.h). The window suites share
# the processors, each holding the slots of the "cpu" resource it keeps busy; the other tests run
# beside them at a lower priority, one a processor (scripts/cpu-slots).
SERIAL_TESTS = ^MessagesProcesses([.]|$$)

# A test that fails runs once more (RETRIES): the window suites judge a running game by its
# pixels and its log under a loaded machine, and one starved run must not fail the whole check. A
# test that needed the second run is listed by name at the end of the report, its first failure's
# output kept in the CTest log; a fault that fails twice still fails.
RETRIES ?= 2

# In `make test` every fuzz target is a test, "Fuzz/name", and runs among the other tests at
# their lower priority. The targets share a budget of processor time however many there are:
# FUZZ_BUDGET seconds a processor, each target at least FUZZ_MIN_SECONDS. A target runs its seeds
# and saved findings whole before its time counts, so the floor only keeps a little fuzzing past
# them; at 5 seconds it took 60 targets to five times the budget on two processors. Beside the
# window suites a target gets about half a processor, so it runs twice its share. `make fuzz`
# gives every target FUZZ_SECONDS alone.
FUZZ_BUDGET ?= 60
FUZZ_MIN_SECONDS ?= 2
FUZZ_TEST_SECONDS = $$(n=$$(ls build/ci/fuzz | wc -l); \
  s=$$(( $(FUZZ_BUDGET) * $(JOBS) / (n > 0 ? n : 1) )); \
  [ $$s -ge $(FUZZ_MIN_SECONDS) ] || s=$(FUZZ_MIN_SECONDS); echo $$((2 * s)))
STAGES = build/stage-times.txt
# Without key repeat (-r): a key tap from a stalled xdotool must not arrive as several presses.
XVFB = xvfb-run -a -s "-screen 0 1024x768x24 -r"

.PHONY: deps test run run-puzzle build release bench fuzz tsan format clean online-service

deps:
	bash scripts/install-deps

# Installs, builds (Debug, AddressSanitizer, UndefinedBehaviorSanitizer; the tests, the programs
# and the fuzzers in one build) and runs every test, every fuzzer for a bounded time among them.
# Prints the time of each stage at the end, then CTest's summaries.
test:
	@bash scripts/stage begin $(STAGES)
	@bash scripts/stage run $(STAGES) install -- bash scripts/install-deps
	@bash scripts/stage run $(STAGES) format-check -- bash scripts/format --check
	@bash scripts/stage run $(STAGES) configure -- cmake --preset ci
	@bash scripts/stage run $(STAGES) build -- cmake --build --preset ci -j $(JOBS)
	@bash scripts/stage run $(STAGES) tests --log build/ci/ctest-parallel.log -- \
	  env TESS_FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) $(XVFB) ctest --preset ci -j $$((3 * $(JOBS) + 2)) \
	  --repeat until-pass:$(RETRIES) --resource-spec-file $$(bash scripts/cpu-slots build/ci $(JOBS)) -E '$(SERIAL_TESTS)'
	@bash scripts/stage run $(STAGES) serial-tests --log build/ci/ctest-serial.log -- \
	  $(XVFB) ctest --preset ci -j 1 --repeat until-pass:$(RETRIES) -R '$(SERIAL_TESTS)'
	@JOBS=$(JOBS) bash scripts/stage report $(STAGES) build/ci/ctest-parallel.log \
	  build/ci/ctest-serial.log

# Builds a release of the three programs and starts the strategy game on its sample content.
# Without MAP the menu's skirmish choice goes through the hero roster to the set-up, as a person
# plays it. MAP=Name (a sample scenario, or Random64 / Random128) makes that choice walk the
# set-up by itself into that battle against a computer player.
run: release
	cd build/release/sample-install && $(if $(MAP),TESSARUND_SAMPLE_MAP='$(MAP)' )../bin/tessarund

# Starts the online test service (router, wait module, lobby server, an IRC server for the chat and
# the service settings on http://127.0.0.1:8080/, which the sample's Game.ini names) until
# interrupted; the README tells how to log in to it from `make run`. ACCOUNTS=file gives accounts
# ("name password" lines) other than Ann/right and Bryn/other.
online-service:
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS) --target tess_online_service
	build/ci/bin/tess_online_service $(if $(ACCOUNTS),--accounts '$(ACCOUNTS)')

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

# Long fuzz runs: FUZZ_SECONDS for every target, in the ci build.
fuzz: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS) --target fuzzers
	bash scripts/run-fuzz build/ci $(FUZZ_SECONDS)

# The whole-program tests under ThreadSanitizer (the tsan preset): the real game with its render,
# sound and network threads in battle, the LAN game, saved games, the campaign, the editor and the
# online lobby, games and hero store; the panel's paint against a changing world and the online
# lists' rows against their painter. Builds only what they run. Every process writes its reports
# to build/tsan/reports (the games too, whose standard error the tests do not show), and any
# report fails the target; reports inside the uninstrumented system libraries are suppressed in
# scripts/tsan.supp. Not part of `make test`.
TSAN_TARGETS = battlescreen_program_tests panel_program_tests minimap_program_tests \
  map_fog_program_tests order_dialogs_program_tests results_program_tests \
  spell_book_program_tests last_keep_program_tests long_route_program_tests \
  sample_road_program_tests takeover_program_tests tutorial_program_tests \
  battlescreen_screen_tests battlescreen_panel_tests \
  lan_program_tests saved_games_program_tests campaign_program_tests editor_program_tests \
  editor_events_program_tests editor_files_program_tests editor_objects_program_tests \
  editor_players_program_tests editor_story_program_tests editor_units_program_tests \
  online_lobby_program_tests online_games_program_tests online_store_program_tests \
  online_games_paint_tests
TSAN_TESTS = ^(Program(BattleScreen|ControlPanel|Minimap|MapFog|OrderDialogs|Results|SpellBook|LastKeep|LongRoute|SampleRoad|Takeover|Tutorial|LanGame|SavedGames|Campaign|Editor[A-Za-z]*|OnlineLobby|OnlineGames|OnlineStore|OnlineStoreBattle)|BattleScreen|PanelDrawingTest|SidePanelDrawingTest|OnlineGamesPaint)$$
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TARGETS)
	rm -rf build/tsan/reports && mkdir -p build/tsan/reports
	@status=0; $(XVFB) ctest --preset tsan -j $(JOBS) -R '$(TSAN_TESTS)' || status=$$?; \
	  if ls build/tsan/reports/report.* >/dev/null 2>&1; then \
	    cat build/tsan/reports/report.*; \
	    echo "tsan: ThreadSanitizer reported the above (build/tsan/reports)"; exit 1; \
	  fi; exit $$status

# Formats every source with the project's .clang-format; `make test` fails on a file that differs.
format: deps
	bash scripts/format

clean:
	rm -rf build
