# Entry points. `make run` and `make test` install what is missing first.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
export CCACHE_DIR ?= $(HOME)/.cache/ferrovex-ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: all deps configure server client build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null

server: configure
	@scripts/vehicle-data $(BUILD)/vehicle-data/vpic.db
	@cmake --build $(BUILD) -j $(JOBS)

client: deps
	@if [ -f client/package.json ]; then cd client && npm run --silent build; fi

build: server client

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -x $(BUILD)/src/ferrovex ]; then scripts/run-desktop; else scripts/run; fi

test: deps
	@scripts/run-tests

bench: build
	@bench/run

fuzz: deps
	@scripts/fuzz

clean:
	rm -rf $(BUILD) build-* client/dist
