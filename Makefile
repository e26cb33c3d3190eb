# make run   - install what is missing, build, start Ravelstash
# make test  - install what is missing, build, run every test (what CI runs)
# make bench - build the benchmarks in Release and run them (reports, never a pass/fail)
# make deb   - build the Debian package (in build/package; prints the .deb's path)
# make package-check - build the package and check it and the installed program
# make fuzz  - build the fuzz targets and run each for FUZZ_TIME seconds (FUZZ_TARGETS: a few)
# make test-desktops SUITE=trixie|sid - the desktop tests and the package in a root of newer
#   Debian (as root, or through sudo); make test runs it for Debian 13
BUILD ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 300
FUZZ_TARGETS ?= rtf_reader_fuzzer html_text_fuzzer file_urls_fuzzer image_decoder_fuzzer \
  settings_file_fuzzer capture_fuzzer pinned_entries_fuzzer

PACKAGE ?= $(BUILD)/package
SUITE ?= trixie

.PHONY: deps build deb package-check test sanitize-test fuzz-build fuzz-smoke fuzz run bench \
  test-desktops

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)

# The tests read the program's English texts: they run in the C locale's English, as CI does,
# whatever language the developer reads (the translations have tests of their own).
test sanitize-test fuzz-smoke package-check test-desktops: export LC_ALL = C.UTF-8
test: build
	@scripts/check-layers .
	@ctest --test-dir $(BUILD) --output-on-failure -j2
	@$(MAKE) --no-print-directory sanitize-test
	@$(MAKE) --no-print-directory fuzz-smoke
	@$(MAKE) --no-print-directory package-check
	@$(MAKE) --no-print-directory test-desktops SUITE=trixie

# The tests labelled desktop (sway, KWin, GNOME Shell) in a root of Debian SUITE
# (scripts/desktop-root), against a Release build made there with its compilers and libraries,
# in $(BUILD)-$(SUITE), of what those tests run (ROOT_TARGETS=all: of everything); then the
# package built and checked there (scripts/root-tests).
ROOT_TARGETS ?= rs_desktop_tests
test-desktops: deps
	@BUILD_DIR=$(BUILD)-$(SUITE) scripts/root-tests $(SUITE) $(ROOT_TARGETS)

deb: deps
	@scripts/build-deb $(PACKAGE)

# The package (built again, incrementally), lintian, the validators and the installed program.
package-check: build
	@deb=$$(scripts/build-deb $(PACKAGE)) && scripts/package-check $(BUILD) "$$deb"

# The unit and X11 tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRAVELSTASH_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD)
	@scripts/sanitized-ctest $(ASAN_BUILD) -j2

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRAVELSTASH_TESTS=OFF -DRAVELSTASH_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target rs_fuzzers

# Each fuzz target for a short while: a smoke test, not a search.
fuzz-smoke: fuzz-build
	@ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j2

fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t for $(FUZZ_TIME) s"; \
	  log=$(FUZZ_BUILD)/fuzz/work/$$t.log; mkdir -p $(FUZZ_BUILD)/fuzz/work; \
	  scripts/fuzz-run $(FUZZ_BUILD)/fuzz/$$t $(FUZZ_TIME) $(FUZZ_BUILD)/fuzz/work/$$t \
	    fuzz/corpus/$$t >$$log 2>&1 || { tail -n 80 $$log; exit 1; }; \
	  grep -E '^(Done|stat::)' $$log; \
	done

run: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target ravelstash
	@scripts/run $(BUILD)/src/app/ravelstash $(BUILD)/screenshots

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVELSTASH_TESTS=OFF \
	  -DRAVELSTASH_BENCH=ON -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
	@cmake --build $(BENCH_BUILD) --target rs_bench rs_x11_bench rs_program_bench
	@$(BENCH_BUILD)/bench/rs_bench $(BENCH_ARGS)
	@$(BENCH_BUILD)/bench/x11/rs_x11_bench $(BENCH_ARGS)
	@$(BENCH_BUILD)/bench/x11/rs_program_bench $(RAVELSTASH)
	@scripts/headless-sway $(BENCH_BUILD)/bench/x11/rs_program_bench --wayland $(RAVELSTASH)
	@# The extension made for the bench's own program answers that one only.
	@if command -v gnome-shell >/dev/null; then \
	  scripts/headless-gnome \
	    --extension $(BENCH_BUILD)/bench/x11/gnome-extension/ravelstash@ravelstash.github.io -- \
	    $(BENCH_BUILD)/bench/x11/rs_program_bench --gnome; \
	else echo "bench: no GNOME Shell here, so no figures under it"; fi
