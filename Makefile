# make run   installs what is missing, builds and starts the game
# make test  the same set-up, then the whole test suite

BUILD    ?= build
ASAN     ?= build-asan
RUNDIR   ?= run
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ libgtest-dev qt6-base-dev qt6-base-dev-tools \
            qt6-qpa-plugins xvfb xauth fonts-liberation fonts-dejavu-core

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test test-asan bench install package clean

all: build

# Installs only the Debian packages that are not there yet.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game keeps its record files in a working directory of its own.
run: build
	mkdir -p $(RUNDIR)
	[ -f $(RUNDIR)/Night.ico ] || cp assets/Night.ico $(RUNDIR)/Night.ico
	cd $(RUNDIR) && ../$(BUILD)/tivirim

# The suite runs twice: in the normal build, then in a second build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan

test-asan: deps
	@[ -f $(ASAN)/CMakeCache.txt ] || cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTIVIRIM_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Speed and memory against a bare Qt window, in a release build under Xvfb.
BENCH ?= build-bench
bench: deps
	@[ -f $(BENCH)/CMakeCache.txt ] || cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH) -j $(JOBS)
	mkdir -p $(BENCH)/xdg && chmod 700 $(BENCH)/xdg
	XDG_RUNTIME_DIR=$(CURDIR)/$(BENCH)/xdg xvfb-run -a -s "-screen 0 1024x768x24" sh bench/run.sh $(BENCH)

# Installs under CMake's prefix (PREFIX=... to choose it).
PREFIX ?= /usr/local
install: build
	$(SUDO) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the program, in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH)
