# ORRERIX: a thin layer over CMake presets.
#
#   make run                     build the program alone and run it for the machine's zone
#                                (tools/zone_args.sh); ARGS="8 149.62 0" sets the arguments
#   make test                    build everything and run the whole suite
#   make deb                     build/orrerix_<version>_<arch>.deb (CPack): the stripped
#                                program, its manual page, copyright and changelog
#   make sanitize                the suite under the address and undefined-behaviour sanitizers
#   make clang                   the suite built with clang
#   make bench                   the benchmarks, then the real-terminal figures beside
#                                tty-clock, into docs/figures.md (bench/terminal_figures.pl;
#                                the menu's window FIGURE_SECONDS=30, the clock's
#                                FIGURE_CLOCK_SECONDS=60, taken FIGURE_CLOCK_ROUNDS=3 times)
#   make fuzz                    the fuzz targets, each for FUZZ_SECONDS (clang, libFuzzer)
#   make screenshot              docs/screen.svg: the start-up screen at a fixed instant
#   make accuracy                docs/accuracy.md and .svg: the panels against ERFA, 1902-2037
#   make web                     the web edition in build-web/web (WebAssembly, emscripten)
#   make web-serve               serve it on http://127.0.0.1:8080/ (WEB_PORT)
#   make web-test                its tests in headless Chromium (also docs/web.png's source)
#   make web-bench               its figures into docs/figures.md: page weight, time to panels,
#                                idle CPU, keys
#   make tidy                    clang-tidy (.clang-tidy) over the shipped code
#   make lint                    the JavaScript (eslint), shell (shellcheck) and Perl
#                                (perl -c, perlcritic) files
#
# Each target first makes sure the Debian packages it needs are installed: as root it
# installs the missing ones, otherwise it prints the apt-get line to run.

# The program's own packages are all that `make run` needs; the rest are the tests',
# benchmarks' and accuracy tool's.
PROGRAM_PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libasound2-dev
PACKAGES := $(PROGRAM_PACKAGES) clang libclang-rt-dev libgtest-dev libgmock-dev \
            libbenchmark-dev tmux faketime ncurses-term liberfa-dev dpkg-dev clang-format
# The machine zone's offset now and its standard meridian's longitude, asked only by `make run`.
ARGS ?= $(shell sh tools/zone_args.sh)
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_FLAGS := $(if $(CI),-DORX_WERROR=ON,)

WEB_PORT ?= 8080
# Debian's emcc runs its JavaScript tools on the machine's Node.js, which finds acorn and
# the other modules it needs only here.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run test deb sanitize bench bench-figures clang fuzz screenshot \
        accuracy clean web web-serve web-test web-bench web-screenshot tidy lint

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

# The program alone: the tests, benchmarks and fuzz replays are left to `make test`. A first
# build configures the program's parts only (the program preset), so that it needs only their
# packages; a tree configured before keeps its settings. Make prints the command line it runs.
run: PACKAGES := $(PROGRAM_PACKAGES)
run: deps
	@[ -f build/CMakeCache.txt ] || cmake --preset program $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS) --target orrerix
	./build/orrerix $(ARGS)

# The suite's package check asks lintian and mandoc's lint too.
test: PACKAGES += lintian mandoc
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

# The real-terminal figures run the program beside tty-clock, and the script is Perl. What
# the figures print, and the stripped program's size, goes to docs/figures.md as well.
bench: PACKAGES += tty-clock perl
bench: build
	@sh tools/figures.sh bench "The program (make bench)" $(MAKE) --no-print-directory bench-figures

bench-figures:
	@for b in build/bench/*/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" || exit 1; fi; \
	done
	@echo "== bench/terminal_figures.pl"
	@perl bench/terminal_figures.pl build/orrerix
	@cmake --install build --strip --prefix build/figures-install >/dev/null
	@echo "== size: $$(stat -c %s build/figures-install/bin/orrerix build/orrerix | \
	  awk '{ mb[NR] = $$1 / 1e6 } END { printf "%.2f MB stripped, %.2f MB with its debugging information", mb[1], mb[2] }')"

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
	$(WEB_ENV) cmake --preset web $(CMAKE_FLAGS) >/dev/null
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)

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
	@sh tools/figures.sh web "The web edition (make web-bench)" node tests/web/web_figures.mjs

# The README's picture of the page, from the browser test's screenshot.
web-screenshot: web-test
	cp build-web/artifacts/web.png docs/web.png

# clang-tidy over the shipped code (app, astro, base, lib, pc, main; the headers there too),
# with the clang build's compile commands. Every finding fails, as .clang-tidy says.
TIDY_DIRS := $(CURDIR)/(app|astro|base|lib|pc|main)/
tidy: PACKAGES += clang-tidy
tidy: deps
	cmake --preset clang $(CMAKE_FLAGS) >/dev/null
	run-clang-tidy -quiet -p build-clang -j $(JOBS) -header-filter='$(TIDY_DIRS)' '$(TIDY_DIRS)' \
	  > build-clang/tidy.log 2>&1 || { sed 's/\x1b\[[0-9;]*m//g' build-clang/tidy.log; exit 1; }
	@echo "clang-tidy: no findings"

# The other languages' files: the JavaScript with the eslint that package.json pins
# (eslint.config.mjs), the shell scripts with shellcheck, the Perl with perl -c and
# perlcritic's default severity.
lint: PACKAGES += shellcheck libperl-critic-perl nodejs
node_modules/.package-lock.json: package-lock.json
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=npm
	npm ci --no-audit --no-fund --ignore-scripts

lint: deps node_modules/.package-lock.json
	./node_modules/.bin/eslint .
	shellcheck .ci/run $$(git ls-files '*.sh')
	@for f in $$(git ls-files '*.pl' '*.pm'); do perl -c "$$f" || exit 1; done
	perlcritic $$(git ls-files '*.pl' '*.pm')

clean:
	rm -rf build build-sanitize build-clang build-fuzz build-web
