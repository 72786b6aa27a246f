# `make run`: install what is missing, build, run the program.
# `make test`: install what is missing, build and run the tests in a normal
# build and in an AddressSanitizer + UndefinedBehaviorSanitizer build, then
# run each fuzz target briefly.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 30

.PHONY: deps build run test test-normal test-sanitize fuzz clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/listing-scraper

test-normal: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSCRAPER_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS on its committed corpus.
fuzz: deps
	bash fuzz/run.sh $(FUZZ_SECONDS)

test: test-normal test-sanitize fuzz

clean:
	rm -rf build build-sanitize build-fuzz build-bench
