# The two commands of the README:
#   make run    builds the game and starts it (ARGS="--windowed" for a window)
#   make test   builds everything and runs every test
# Both install the Debian packages they need first: `make run` only what the
# game and its data tools need, `make test` and `make bench` the test
# libraries too. Both use the same build folder: each sets QUENZAR_TESTS.

BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
WERROR ?= OFF
SANITIZE ?=
CMAKE_ARGS ?=
PREFIX ?= /usr/local
GAME_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev \
                 libfreetype-dev fonts-dejavu-core \
                 libmicrohttpd-dev libsqlite3-dev libpqxx-dev nettle-dev libcurl4-openssl-dev
# python3 runs the layer check; Xvfb, xdotool, xwd, xwininfo and openbox the
# tests in a real window; faketime, the locales and diffoscope the check that
# two builds give the same bytes; PostgreSQL and its pg_virtualenv the
# board's tests on it; wrk the board's reads in make bench.
TEST_PACKAGES := $(GAME_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev python3 \
                 xvfb xdotool x11-apps x11-utils openbox desktop-file-utils appstream \
                 dpkg-dev debhelper lintian faketime locales-all diffoscope-minimal strace \
                 postgresql postgresql-common wrk

# make deb: Debian's packaging tools.
DEB_PACKAGES := $(GAME_PACKAGES) debhelper dpkg-dev lintian

# make fuzz: the libFuzzer targets, built with clang in a folder of their own.
FUZZ_PACKAGES := $(GAME_PACKAGES) clang libclang-rt-14-dev

# Two builds of the same source give the same bytes: whatever stamps a time
# takes the newest changelog entry's (or the last commit's), unless the
# builder gives SOURCE_DATE_EPOCH.
ifeq ($(SOURCE_DATE_EPOCH),)
SOURCE_DATE_EPOCH := $(shell date -d "$$(sed -n 's/^ -- .*>  //p' debian/changelog | head -1)" +%s 2>/dev/null || \
                             git log -1 --format=%ct 2>/dev/null)
endif
export SOURCE_DATE_EPOCH

# $(call configure,TESTS): configures $(BUILD) with the tests on or off, builds it.
# The options are set on every run, so a folder is built as the command says,
# whatever an earlier command left in its cache.
define configure
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENZAR_TESTS=$(1) \
	      -DQUENZAR_WERROR=$(WERROR) -DQUENZAR_SANITIZE=$(SANITIZE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
endef

.PHONY: run run-server test test-sanitize build build-tests deps deps-tests deps-web clean bench sheet install deb fuzz \
        web web-only web-run

# From here, so that files named in ARGS are named from the checkout; the
# game finds its data beside itself.
run: build
	$(BUILD)/quenzar $(ARGS)

# The shared board of scores on this machine, its SQLite file in the
# user's data folder; SERVER_ARGS="--listen 127.0.0.1:0" for a free port.
SERVER_ARGS ?=
run-server: build
	$(BUILD)/quenzar-server $(SERVER_ARGS)

# The browser build is made too, for its tests.
test: build-tests deps-web
	$(MAKE) --no-print-directory web-only
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again with the address and undefined-behaviour sanitizers, in a
# build folder of its own.
SANITIZE_BUILD ?= build-sanitize
test-sanitize:
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
		$(MAKE) test BUILD=$(SANITIZE_BUILD) SANITIZE=address,undefined

# In-process figures against a screen copy, then the headless game against
# the same copy and a world step, then the board's verified games a second,
# its games while packs are proven and its load on SQLite and on
# PostgreSQL (its reads from a replica too), then the bot in the page
# against the native one; bench/window.sh measures the window.
bench: build-tests
	cd $(BUILD) && ./quenzar_bench
	sh bench/headless.sh $(BUILD)
	python3 bench/server.py $(BUILD)
	python3 bench/pool.py $(BUILD)
	python3 bench/board.py $(BUILD)
	sh tests/server/in_cluster.sh pg_virtualenv python3 bench/board.py $(BUILD) --db postgresql:// --two
	python3 bench/load.py $(BUILD)
	sh tests/server/in_cluster.sh pg_virtualenv python3 bench/load.py $(BUILD) --db postgresql://
	sh tests/server/in_cluster.sh pg_virtualenv python3 bench/replica.py $(BUILD) --rounds 2
	@if [ -f $(WEB_BUILD)/quenzar-headless.js ]; then sh bench/web.sh $(BUILD); fi
	@if [ -f $(WEB_BUILD)/site/quenzar-check.wasm ]; then node bench/prove.mjs $(BUILD) $(WEB_BUILD)/site; fi

# The player bot afresh on every level, levels in parallel, each within a
# budget of world frames; RECORD=--record keeps the ways it finds in
# tests/levels/solutions/ and rewrites the table of docs/levels.md.
RECORD ?=
levels-proof: build-tests
	sh tests/levels/levels-proof.sh $(BUILD) $(RECORD)

build: deps
	$(call configure,OFF)

# The game for a browser, built by Debian's emscripten into build-web/ from
# the data that the native build's tools make: the page's files alone in
# build-web/site/, which make web-run serves on 127.0.0.1, compressed.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# emscripten's optimiser needs Debian's acorn, which Debian keeps among its
# own Node.js modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: build
	$(MAKE) --no-print-directory web-only

# The browser build alone, from the data of an existing $(BUILD). An
# emscripten of one's own on the PATH is taken as it is.
web-only:
	@command -v emcc >/dev/null || sh tools/deps.sh emscripten
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	      -DQUENZAR_NATIVE_BUILD=$(abspath $(BUILD)) -DQUENZAR_WERROR=$(WERROR)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page and its shared table on one origin, the table's SQLite file in
# the user's data folder.
web-run: web
	$(BUILD)/quenzar-server --site $(WEB_BUILD)/site --listen 127.0.0.1:$(WEB_PORT) $(SERVER_ARGS)

# The Debian source and binary packages, built by dpkg-buildpackage from a
# copy of the source in a folder of their own: build-deb/quenzar_VERSION_ARCH.deb
# (for `apt install ./...`), its -dbgsym, the .dsc and its tarball.
DEB_BUILD ?= build-deb
deb: deps
	@sh tools/deps.sh $(DEB_PACKAGES)
	JOBS=$(JOBS) sh tools/make_deb.sh . $(DEB_BUILD)

# The game, its data, desktop entry, icons, AppStream file, manual page and
# licence under PREFIX (default /usr/local); DESTDIR=... stages them. The
# game is stripped, as in the package. CMake makes the folders above a file
# by the umask: 022, so that a stricter one leaves no folder unreadable.
install: build
	umask 022 && cmake --install $(BUILD) --strip

# What the last make install of $(BUILD) installed, by CMake's list of it
# (the same DESTDIR), and the game's own folders once empty.
uninstall:
	@sh tools/uninstall.sh $(BUILD)/install_manifest.txt "$(DESTDIR)"

build-tests: deps-tests
	$(call configure,ON)

deps:
	@sh tools/deps.sh $(GAME_PACKAGES)

deps-tests:
	@sh tools/deps.sh $(TEST_PACKAGES)

# The browser tests: emscripten makes the build, Chromium plays it, driven by
# playwright-core from npm (tests/web/package-lock.json). An emscripten or a
# Chromium of one's own on the PATH is taken as it is; npm comes with
# Node.js where Node.js is not Debian's own.
deps-web:
	@command -v emcc >/dev/null || sh tools/deps.sh emscripten
	@command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "$(CHROMIUM)" ] \
	    || sh tools/deps.sh chromium
	@command -v npm >/dev/null || sh tools/deps.sh nodejs npm
	@[ -f tests/web/node_modules/playwright-core/package.json ] || (cd tests/web && npm ci --no-audit --no-fund)

clean:
	rm -rf $(BUILD)

# The atlas as PNG pictures, a contact sheet of every sprite and mock-ups of
# the screens, for looking at the artwork: build/sheet/*.png
sheet: build
	mkdir -p $(BUILD)/sheet
	$(BUILD)/tools/atlassheet $(BUILD)/generated/atlas.dib $(BUILD)/generated/sprites.bin $(BUILD)/sheet

# Every fuzz target for FUZZ_SECONDS on FUZZ_JOBS cores each, all at once,
# growing its corpus in FUZZ_BUILD/corpus/NAME from the committed seeds;
# a finding is left there as crash-*, leak-* or timeout-*.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2
fuzz:
	@sh tools/deps.sh $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_C_COMPILER=clang -DQUENZAR_FUZZ=ON -DQUENZAR_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)
