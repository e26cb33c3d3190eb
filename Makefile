# make run   - install what is missing, build, start Ravelstash
# make test  - install what is missing, build, run every test (what CI runs)
# make bench - build the benchmarks in Release and run them (reports, never a pass/fail)
BUILD ?= build
BENCH_BUILD ?= build-bench

.PHONY: deps build test run bench

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)

test: build
	@scripts/check-layers .
	@ctest --test-dir $(BUILD) --output-on-failure -j2

run: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target ravelstash
	@scripts/run $(BUILD)/src/app/ravelstash $(BUILD)/screenshots

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVELSTASH_TESTS=OFF \
	  -DRAVELSTASH_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) --target rs_bench rs_x11_bench
	@$(BENCH_BUILD)/bench/rs_bench $(BENCH_ARGS)
	@$(BENCH_BUILD)/bench/x11/rs_x11_bench $(BENCH_ARGS)
