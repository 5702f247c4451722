# Front door: `make run` builds the viewer and opens it on the bundled
# sample; `make test` builds everything and runs every test (as CI does);
# `make check` runs the unit tests alone.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: readme check all run run-dos web run-web windows test test-packages test-windows sanitize fuzz bench install package clean

all:
	cmake -S . -B $(BUILD) -DQUARVEN_WERROR=ON $(TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: all
	cd samples && ../$(BUILD)/quarven

# The README's usage block, from the option, key and exit-status tables.
readme: all
	$(BUILD)/quarven-docs readme-into README.md

# The DOS program in a DOSBox window on the same sample; DOSBox closes with it.
run-dos: all
	dosbox -conf platform/dos/run-dos.conf -c 'mount c "$(CURDIR)/samples"' \
	  -c 'mount d "$(abspath $(BUILD))"' -c c: -c 'D:\QUARVEN.COM' -c exit

# The web page: static files in $(WEB_BUILD)/site, built with Emscripten.
# Debian's emcc runs its tools with the node on PATH, which needs Debian's
# module folder.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DQUARVEN_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page served on this machine only.
run-web: web
	@echo "Serving the page on http://127.0.0.1:8000/ (Ctrl+C stops)"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The Windows programs, their zip and installer in $(WINDOWS_BUILD), cross-built
# with mingw-w64.
# The Linux build's CMAKE_FLAGS (the sanitizers) are not for it.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE_FLAGS ?=
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DQUARVEN_WERROR=ON -DQUARVEN_SANITIZE=OFF $(WINDOWS_CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The tests need GoogleTest where a plain build does not.
check test: TEST_FLAGS = -DQUARVEN_TESTS=ON

# The unit tier alone: the in-process tests, in seconds after an edit.
check: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L unit

test: all test-packages test-windows
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Windows programs that the tests run under wine, where mingw-w64 is
# installed; without it those tests show as skipped.
test-windows:
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then $(MAKE) --no-print-directory windows; fi

# The terminal and browser emulators the end-to-end tests judge with, as
# pinned in tests/package-lock.json; where npm or its registry is missing,
# the tests that need them show as skipped.
test-packages:
	@if command -v npm >/dev/null && { [ ! -e tests/node_modules/.package-lock.json ] || [ tests/package-lock.json -nt tests/node_modules/.package-lock.json ]; }; then \
	  npm ci --prefix tests --no-audit --no-fund >/dev/null || echo "npm ci failed: the xterm.js and browser tests will be skipped"; fi

# The same tests under the address and undefined-behaviour sanitizers.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DQUARVEN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# Fuzzing with libFuzzer (clang), FUZZ_SECONDS a target; the corpus grows
# in $(BUILD)/fuzz, seeded from the sample.
FUZZ_SECONDS ?= 60
# The targets that link the host's libraries build in a folder of their own.
FUZZ_BUILD ?= build-fuzz
FUZZ_INSTRUMENT = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
FUZZ_FLAGS = -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I.
fuzz:
	mkdir -p $(BUILD)/fuzz/saved_text_corpus $(BUILD)/fuzz/ansi_canvas_corpus
	clang++ $(FUZZ_FLAGS) fuzz/saved_text_fuzz.cpp platform/host/run/saved_text.cpp \
	  platform/host/picture/glyph_unicode.cpp -o $(BUILD)/fuzz/saved_text_fuzz
	$(BUILD)/fuzz/saved_text_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  $(BUILD)/fuzz/saved_text_corpus samples
	clang++ $(FUZZ_FLAGS) fuzz/ansi_canvas_fuzz.cpp viewer/ansi_canvas.cpp viewer/sauce.cpp \
	  -o $(BUILD)/fuzz/ansi_canvas_fuzz
	$(BUILD)/fuzz/ansi_canvas_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  $(BUILD)/fuzz/ansi_canvas_corpus samples
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQUARVEN_FUZZ=ON -DQUARVEN_TESTS=OFF \
	  -DQUARVEN_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_INSTRUMENT)" "-DCMAKE_C_FLAGS=$(FUZZ_INSTRUMENT)" >/dev/null
	cmake --build $(FUZZ_BUILD) --target loader_fuzz -j $(JOBS)
	mkdir -p $(BUILD)/fuzz/loader_corpus
	$(FUZZ_BUILD)/fuzz/loader_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  $(BUILD)/fuzz/loader_corpus samples

bench: all
	for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	python3 bench/terminal_bytes.py $(BUILD)
	python3 bench/terminal_fade_cpu.py $(BUILD) 3
	python3 bench/terminal_fade_cpu.py $(BUILD) 3 200x60
	python3 bench/raster_window_cpu.py $(BUILD) 3
	python3 bench/signal_exit.py $(BUILD) 3
	python3 bench/sixel_bytes.py $(BUILD) 3
	if command -v emcc >/dev/null; then $(MAKE) web && python3 bench/web_page.py $(WEB_BUILD) 3; \
	else echo "web_page: skipped (needs emscripten)"; fi
	python3 bench/picture_beside_ansilove.py $(BUILD) 5
	python3 bench/ansi_beside_ansilove.py $(BUILD) 5
	python3 bench/thumbnail_time.py $(BUILD) 50
	python3 bench/look_before_reading.py $(BUILD) 20
	python3 bench/startup.py $(BUILD)

# The programs, manual pages, DOS program and sample under PREFIX (DESTDIR
# is honoured for staging).
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, quarven_<version>_amd64.deb, in the build folder.
package: all
	cd $(BUILD) && cpack -G DEB

# The release's files in dist/ (.deb, .zip, .msi, the web site's .tar.gz and
# SHA256SUMS), built from the committed tree; the same on every run.
release:
	JOBS=$(JOBS) sh packaging/release.sh

clean:
	rm -rf $(BUILD) build-sanitize $(WEB_BUILD) $(WINDOWS_BUILD)
