# ORRERIX: a thin layer over CMake presets.
#
#   make run ARGS="8 149.62 0"   build the program alone and run it
#   make test                    build everything and run the whole suite
#   make deb                     build/orrerix_<version>_<arch>.deb (CPack): the stripped
#                                program, its manual page, copyright and changelog
#   make sanitize                the suite under the address and undefined-behaviour sanitizers
#   make clang                   the suite built with clang
#   make bench                   the benchmarks, then the real-terminal figures beside
#                                tty-clock (bench/terminal_figures.pl; the menu's window
#                                FIGURE_SECONDS=30, the clock's FIGURE_CLOCK_SECONDS=60,
#                                taken FIGURE_CLOCK_ROUNDS=3 times)
#   make fuzz                    the fuzz targets, each for FUZZ_SECONDS (clang, libFuzzer)
#   make screenshot              docs/screen.svg: the start-up screen at a fixed instant
#   make accuracy                docs/accuracy.md and .svg: the panels against ERFA, 1902-2037
#   make web                     the web edition in build-web/web (WebAssembly, emscripten)
#   make web-serve               serve it on http://127.0.0.1:8080/ (WEB_PORT)
#   make web-test                its tests in headless Chromium (also docs/web.png's source)
#   make web-bench               its figures: page weight, time to panels, idle CPU, keys
#
# Each target first makes sure the Debian packages it needs are installed: as root it
# installs the missing ones, otherwise it prints the apt-get line to run.

PACKAGES := cmake ninja-build g++ clang libclang-rt-dev pkg-config libncurses-dev \
            libasound2-dev libgtest-dev libgmock-dev libbenchmark-dev tmux faketime \
            ncurses-term liberfa-dev dpkg-dev
ARGS ?= 8 149.62 0
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_FLAGS := $(if $(CI),-DORX_WERROR=ON,)

WEB_PORT ?= 8080
# Debian's emcc runs its JavaScript tools on the machine's Node.js, which finds acorn and
# the other modules it needs only here.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run test deb sanitize bench clang fuzz screenshot accuracy clean \
        web web-serve web-test web-bench web-screenshot

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "Installing:$$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get update -q && apt-get install -y -q --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

configure: deps
	cmake --preset default $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build --preset default -j $(JOBS)

# The program alone: the tests, benchmarks and fuzz replays are left to `make test`.
run: configure
	cmake --build --preset default -j $(JOBS) --target orrerix
	./build/orrerix $(ARGS)

# The suite's package check asks lintian too.
test: PACKAGES += lintian
test: build
	ctest --preset default -j $(JOBS)

# CPack's package, its dependencies read from the binary by dpkg-shlibdeps (dpkg-dev).
deb: configure
	cmake --build --preset default -j $(JOBS) --target orrerix
	cd build && cpack

sanitize: deps
	cmake --preset sanitize $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

clang: deps
	cmake --preset clang $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# The real-terminal figures run the program beside tty-clock, and the script is Perl.
bench: PACKAGES += tty-clock perl
bench: build
	@for b in build/bench/*/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; \
	done
	@echo "== bench/terminal_figures.pl"
	@perl bench/terminal_figures.pl build/orrerix

fuzz: deps
	cmake --preset fuzz -DORX_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target run_fuzz

# The README's picture, drawn from the headless host's screen; the same screen as text is
# printed for the README's code block.
screenshot: configure
	cmake --build --preset default -j $(JOBS) --target orrerix_screenshot
	./build/main/orrerix_screenshot docs/screen.svg

# The panels' astronomy against ERFA's, every day from 1902 to 2037; the test suite builds
# the same comparison, which is why liberfa-dev is among the packages of every target.
accuracy: deps
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS) --target orrerix_accuracy
	./build/tools/accuracy/orrerix_accuracy docs/accuracy.md docs/accuracy.svg

# The web edition: the same program, library and machine in WebAssembly on the page's host.
web: PACKAGES += emscripten binaryen nodejs node-terser console-setup-linux brotli zlib1g-dev
web: deps
	$(WEB_ENV) emcmake cmake -S web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  $(CMAKE_FLAGS) >/dev/null
	$(WEB_ENV) cmake --build build-web -j $(JOBS)

web-serve: web
	node web/serve.mjs build-web/web $(WEB_PORT)

# The browser tests compare the page with the headless host of the native build, and drive
# the system's Chromium through playwright-core from the npm registry (no browser download);
# they also serve the page with Python's own static server.
# npm comes with Node.js from some sources and as a package of its own from Debian's.
web-test web-bench: PACKAGES += chromium python3
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=npm
	cd tests/web && npm ci --no-audit --no-fund --ignore-scripts

web-test: web build tests/web/node_modules/.package-lock.json
	node --test --test-reporter=spec tests/web/browser_test.mjs tests/web/server_test.mjs \
	  tests/web/hosting_test.mjs

web-bench: web tests/web/node_modules/.package-lock.json
	node tests/web/web_figures.mjs

# The README's picture of the page, from the browser test's screenshot.
web-screenshot: web-test
	cp build-web/artifacts/web.png docs/web.png

clean:
	rm -rf build build-sanitize build-clang build-fuzz build-web
