# The two commands of the README, and a few more for developers.
#   make run    set up, build and start the viewer (FILE=path opens a file too)
#   make test   set up, build with AddressSanitizer and UBSan, run every test
#   make bench  optimised build of the benchmarks, then run them
#   make fuzz   build the fuzz targets with clang and run them side by side
#               for FUZZ_SECONDS (FUZZ_FORMATS="off 3mf:2": which, with
#               workers each; FUZZ_JOBS: workers of those without; a worker
#               takes a core)
#   make soak   the sanitizer build's viewer driven for SOAK_SECONDS on Xvfb
#               (SOAK_BUILD=run: the normal build's, for memory figures)
#   make install  optimised build, installed under PREFIX (default /usr/local)
#   make package  optimised build, made into a Debian package:
#               build/package/nemra_VERSION_ARCH.deb, then lintian over it
#   make check-format  fails when a source file is not as clang-format has it
#   make dev    the dev preset: -Werror and clang-tidy, in build/dev
#   make tsan   a ThreadSanitizer build of the core's tests (build/tsan), and
#               its threaded tests run: the readers, the facts job, the
#               loads (CI runs it after make test)
#   make repeat-tests RUNS=20 [LOAD=1]  the test build's suite run RUNS times
#               in a row (LOAD=1: every core kept busy meanwhile), failures
#               per test
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_FORMATS ?=
SOAK_SECONDS ?= 600
SOAK_BUILD ?= test
CMAKE_GEN = -G Ninja -Wno-dev

.PHONY: setup test tsan run bench fuzz soak install package format check-format repeat-tests dev clean

setup:
	@scripts/setup-deps.sh base

test: setup
	@cmake -S . -B $(BUILD)/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)/test -j $(JOBS)
	cd $(BUILD)/test && ctest --output-on-failure -j $(JOBS) --timeout 600

# ThreadSanitizer over the tests whose work runs on threads side by side:
# the readers (3MF pieces, STL corner merge, vertex merge, files changed while
# read), the facts job and its cancelling, the hand-over of a load, the
# parallel helpers. Any report fails the run.
TSAN_TESTS = ThreeMf|Stl|VertexMerge|FilesChanged|MeshFacts|Handover|Parallel|LoadWithoutThreads|FuzzRegressions|Ply|Off|Obj
tsan: setup
	@cmake -S . -B $(BUILD)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_TSAN=ON \
	  -DNEMRA_BUILD_DESKTOP=OFF >/dev/null
	cmake --build $(BUILD)/tsan -j $(JOBS) --target nemra_core_tests
	cd $(BUILD)/tsan && TSAN_OPTIONS="halt_on_error=1 allocator_may_return_null=1 suppressions=$(CURDIR)/cmake/sanitizers/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) --timeout 600 -L core -R '$(TSAN_TESTS)'

# The developer build: warnings are errors, clang-tidy over the product's code.
dev:
	@scripts/setup-deps.sh dev
	@cmake --preset dev -Wno-dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

RUNS ?= 20
repeat-tests: test
	scripts/repeat-tests.sh $(if $(LOAD),--load) $(RUNS) $(BUILD)/test

# A normal (non-sanitizer) build of the viewer alone; FILE=path opens that file
# after the built-in cube.
run: setup
	@cmake -S . -B $(BUILD)/run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_BUILD_TESTS=OFF >/dev/null
	cmake --build $(BUILD)/run -j $(JOBS) --target nemra
	@scripts/run-viewer.sh $(BUILD)/run/Desktop/nemra $(if $(FILE),"$(FILE)")

# A normal (non-sanitizer) build, installed with cmake --install: the viewer,
# nemra-cli, the desktop entry, icon, MIME definition and thumbnailer.
install: setup
	@cmake -S . -B $(BUILD)/install $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNEMRA_BUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(BUILD)/install -j $(JOBS)
	cmake --install $(BUILD)/install

# The Debian package, by CPack from an optimised build installed under /usr,
# with the hardening flags Debian builds its own packages with; lintian looks
# it over when it is present.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: setup
	@CXXFLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" CFLAGS="$$($(DEB_FLAGS) CFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  LDFLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  cmake -S . -B $(BUILD)/package $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNEMRA_BUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DNEMRA_INSTALL_MIME=AUTO >/dev/null
	cmake --build $(BUILD)/package -j $(JOBS)
	cd $(BUILD)/package && cpack
	@if command -v lintian >/dev/null; then lintian $(BUILD)/package/nemra_*.deb; fi

bench: setup
	@cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNEMRA_BUILD_BENCH=ON -DNEMRA_BUILD_TESTS=OFF >/dev/null
	cmake --build $(BUILD)/release -j $(JOBS)
	bench/run-benchmarks.sh $(BUILD)/release

fuzz:
	@scripts/setup-deps.sh fuzz
	@cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEMRA_BUILD_FUZZ=ON \
	  -DNEMRA_BUILD_TESTS=OFF -DNEMRA_BUILD_DESKTOP=OFF >/dev/null
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	fuzz/run-fuzzers.sh $(BUILD)/fuzz $(FUZZ_SECONDS) $(FUZZ_FORMATS)

# A long run of the viewer built as `make test` builds it (sanitizers and
# leak checking on): opens, render modes, turns and zooms for SOAK_SECONDS
# while its memory and descriptors are sampled.
# SOAK_BUILD=run drives the normal build instead: the sanitizer's own
# bookkeeping grows with every allocation it has seen, the viewer's does not.
soak: setup
ifeq ($(SOAK_BUILD),run)
	@cmake -S . -B $(BUILD)/run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMRA_BUILD_TESTS=OFF >/dev/null
	cmake --build $(BUILD)/run -j $(JOBS) --target nemra
	scripts/soak-viewer.sh $(BUILD)/run/Desktop/nemra $(SOAK_SECONDS)
else
	@cmake -S . -B $(BUILD)/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)/test -j $(JOBS) --target nemra
	@# The sanitizer's own bookkeeping grows with every allocation: this run
	@# looks for reports, and the normal build's run for growth.
	GROWTH_KB=$${GROWTH_KB:-999999999} scripts/soak-viewer.sh $(BUILD)/test/Desktop/nemra $(SOAK_SECONDS)
endif

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Fails when a source file differs from what clang-format makes of it.
check-format: setup
	git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD)/test $(BUILD)/release $(BUILD)/fuzz $(BUILD)/run $(BUILD)/install $(BUILD)/package $(BUILD)/dev
