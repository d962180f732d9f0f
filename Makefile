# make run   installs what is missing, builds and starts the game
# make test  the same set-up, then the whole test suite

BUILD    ?= build
ASAN     ?= build-asan
DEB      ?= build-deb
RUNDIR   ?= run
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

# What the game and the progress program need to be built and played (Qt
# Charts' CMake package looks for Qt OpenGL, which Debian 12's
# qt6-charts-dev does not bring; Qt's own words in Russian come from its
# translations); what the tests, the package and its checks need besides.
GAME_PACKAGES := cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins \
                 qt6-charts-dev libqt6opengl6-dev libfontconfig-dev fonts-liberation fonts-dejavu-core \
                 qt6-translations-l10n
TEST_PACKAGES := $(GAME_PACKAGES) libgtest-dev xvfb xauth dpkg-dev lintian \
                 appstream desktop-file-utils at-spi2-core dbus python3-gi gir1.2-atspi-2.0 \
                 python3-pyatspi xdotool autopkgtest mmdebstrap uidmap openssh-server sshfs
# What dpkg-buildpackage needs to build the package: the Build-Depends and
# the tools it runs.
PACKAGE_PACKAGES := debhelper devscripts dpkg-dev fakeroot make g++ cmake libfontconfig-dev \
                    qt6-base-dev qt6-charts-dev libqt6opengl6-dev fonts-liberation libgtest-dev
# What make icons draws with and takes its pictures from.
ICON_PACKAGES := librsvg2-bin python3-pil python3-fonttools fonts-noto-color-emoji fonts-dejavu-core \
                 plasma-workspace-wallpapers

# The package's version and architecture, from debian/changelog and dpkg.
VERSION := $(shell sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' debian/changelog)
ARCH    := $(shell dpkg --print-architecture 2>/dev/null || echo amd64)

# Builds made here date what they make by the last commit, or, out of Git,
# by the changelog's last entry: the same tree builds the same files.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null || \
                       date -d "$$(sed -n 's/^ -- .*>  //p' debian/changelog | head -n 1)" +%s)
endif
export SOURCE_DATE_EPOCH

# Root runs a command as it is; anyone else through sudo, where there is one.
ROOT_OR_SUDO = if [ "$$(id -u)" = 0 ]; then "$$@"; \
	elif command -v sudo >/dev/null; then sudo "$$@"; \
	else echo "This needs root, and there is no sudo here: run it as root (su -c 'make $@')." >&2; exit 1; fi

.PHONY: all deps deps-test deps-package deps-icons configure build run check test test-asan package package-build package-check package-autopkgtest package-reproducible bench install uninstall screenshot icons clean

all: build

# Installs only the Debian packages that are not there yet, the set-up
# target $(2) being the one that installs them: as root, or through sudo
# where it may be used. Anyone else is told to run only that set-up as root
# and then the rest as themselves: a build made as root in a user's tree
# leaves files there that the user can't remove.
comma := ,
then_as_yourself = $(if $(filter-out $(1),$(or $(MAKECMDGOALS),all)),$(comma) then \`make$(if $(MAKECMDGOALS), $(MAKECMDGOALS))\` as yourself)
define install_missing
	@missing=""; \
	for p in $(1); do \
	  [ "$$(dpkg-query -W -f='$${Status}' $$p 2>/dev/null)" = "install ok installed" ] || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  tell() { echo "These Debian packages are missing:$$missing."; \
	    echo "Installing them is the only step that needs root: run \`sudo make $(2)\`" \
	         "(or, as root, \`make $(2)\`)$(call then_as_yourself,$(2))."; }; \
	  if [ "$$(id -u)" = 0 ]; then as_root() { "$$@"; }; \
	  elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then as_root() { sudo "$$@"; }; \
	  else tell >&2; exit 1; fi; \
	  echo "Installing:$$missing"; \
	  as_root apt-get update && \
	  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing \
	    || { tell >&2; exit 1; }; \
	fi
endef

deps:
	$(call install_missing,$(GAME_PACKAGES),deps)

deps-test:
	$(call install_missing,$(TEST_PACKAGES),deps-test)

# What make package needs: the set-up alone, which may be run as root.
deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES),deps-package)

# The game alone: no tests, no benchmarks.
configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target tivirim

# The game keeps its record files in a working directory of its own, with
# the knight's picture: copied when missing, and made new where it is a copy
# of the first one shipped (assets/src/Night.ico); a link is left alone.
run: build
	mkdir -p $(RUNDIR)
	[ -L $(RUNDIR)/Night.ico ] || { [ -f $(RUNDIR)/Night.ico ] && ! cmp -s $(RUNDIR)/Night.ico assets/src/Night.ico; } \
	  || cp assets/Night.ico $(RUNDIR)/Night.ico
	cd $(RUNDIR) && ../$(BUILD)/tivirim

# The suite alone, with the benchmarks built (not run): the quick check
# while working.
check: deps-test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DTIVIRIM_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Everything is built and tested: the suite, the Debian package checked,
# then the suite once more in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails.
test: check
	$(MAKE) --no-print-directory package-check
	$(MAKE) --no-print-directory package-autopkgtest
	$(MAKE) --no-print-directory package-reproducible
	$(MAKE) --no-print-directory test-asan

test-asan: deps-test
	@[ -f $(ASAN)/CMakeCache.txt ] || cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTIVIRIM_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The Debian package, built by dpkg-buildpackage (source and binary, unsigned)
# from a fresh copy of the tree in $(DEB)/tivirim-$(VERSION): the game's
# package and the progress program's, the debug symbols of each, the .dsc,
# the .tar.xz and the .changes land in $(DEB).
# The copy is the last commit with the changes not yet committed, or, out of
# Git, the tree without its build folders. dpkg-buildpackage takes the date
# of its files from debian/changelog, not from the commit.
# The source package is the same whatever the umask of the tree it comes
# from and of the shell that builds it: the copy's files get the modes a
# umask of 022 gives (read by all, written by their owner alone; programs
# and folders entered by all), whatever the tree's modes and times, and all
# that follows runs under umask 022.
package:
	$(call install_missing,$(PACKAGE_PACKAGES),deps-package)
	$(call build_package,$(DEB))

# The same without the set-up, for make package-reproducible.
package-build:
	$(call build_package,$(DEB))

define build_package
	rm -rf $(1)/tivirim-$(VERSION) $(1)/tivirim_$(VERSION)* $(1)/tivirim-dbgsym_$(VERSION)* \
	  $(1)/tivirim-progress_$(VERSION)* $(1)/tivirim-progress-dbgsym_$(VERSION)*
	umask 022 && mkdir -p $(1)/tivirim-$(VERSION)
	umask 022; if git rev-parse --git-dir >/dev/null 2>&1; then \
	  commit=$$(git stash create); \
	  git -c tar.umask=022 archive --format=tar $${commit:-HEAD} | tar -x -p -C $(1)/tivirim-$(VERSION); \
	else \
	  tar -c --mode=u+rw,go-w,a+rX --exclude='./build*' --exclude=./run --exclude='./obj-*' -f - . \
	    | tar -x -p -m -C $(1)/tivirim-$(VERSION); \
	fi
	cd $(1)/tivirim-$(VERSION) && umask 022 && env -u SOURCE_DATE_EPOCH dpkg-buildpackage -us -uc -j$(JOBS)
endef

PACKAGE_TREE = $(DEB)/tivirim-$(VERSION)/debian/tivirim
PROGRESS_TREE = $(DEB)/tivirim-$(VERSION)/debian/tivirim-progress

# The packages as Debian's tools judge them (lintian on the .changes checks
# the .dsc and all four packages), the metainfo and menu entries as
# installed, and the packages unpacked, the game started.
package-check: deps-test package
	lintian --pedantic --fail-on error,warning --display-info $(DEB)/tivirim_$(VERSION)_$(ARCH).changes
	appstreamcli validate --no-net $(PACKAGE_TREE)/usr/share/metainfo/invalid.tivirim.Tivirim.metainfo.xml
	desktop-file-validate $(PACKAGE_TREE)/usr/share/applications/tivirim.desktop
	appstreamcli validate --no-net $(PROGRESS_TREE)/usr/share/metainfo/invalid.tivirim.TivirimProgress.metainfo.xml
	desktop-file-validate $(PROGRESS_TREE)/usr/share/applications/tivirim-progress.desktop
	xvfb-run -a sh tests/install_test.sh deb $(DEB)/tivirim_$(VERSION)_$(ARCH).deb \
	  $(DEB)/tivirim-progress_$(VERSION)_$(ARCH).deb

# The package's own tests (debian/tests), run by autopkgtest in a throwaway
# Debian 12 root, never on this machine: first the package built here,
# installed there by apt and dpkg; then the source package alone, whose
# Build-Depends are installed there and which is built and tested there.
# The root is made once by mmdebstrap from this machine's own apt sources and
# kept in the build folder; each run brings it up to date (-U). Where the
# archive can't be reached, this fails. For root, tests/autopkgtest/bin puts
# an unshare first that needs no subordinate ids (see there). Anyone else
# needs what unshare --map-auto takes: newuidmap and newgidmap (uidmap), and
# a range of subordinate ids in /etc/subuid and /etc/subgid; mmdebstrap then
# makes the root the same way.
TESTBED ?= $(BUILD)/debian-12.tar
AUTOPKGTEST = PATH=$(CURDIR)/tests/autopkgtest/bin:$$PATH autopkgtest -U
package-autopkgtest: deps-test package
	@mkdir -p $(dir $(TESTBED))
	[ -s $(TESTBED) ] || { python3 tests/autopkgtest/debian_sources.py bookworm > $(TESTBED).sources && \
	  mmdebstrap --variant=apt --format=tar bookworm $(TESTBED).part $(TESTBED).sources && \
	  mv $(TESTBED).part $(TESTBED); }
	rm -rf $(DEB)/autopkgtest-installed $(DEB)/autopkgtest-built
	$(AUTOPKGTEST) --output-dir $(DEB)/autopkgtest-installed \
	  $(DEB)/tivirim_$(VERSION)_$(ARCH).changes -- unshare -t $(TESTBED)
	$(AUTOPKGTEST) --output-dir $(DEB)/autopkgtest-built \
	  $(DEB)/tivirim_$(VERSION).dsc -- unshare -t $(TESTBED)

# The package built twice from the same tree, in two folders, a second or
# more apart: first under umask 022; then under umask 077 from a copy of the
# tree made under umask 077 out of Git, its files readable by their owner
# alone, as a checkout by a user of that umask is. Both times the same
# source package (the .dsc and the .tar.xz) and the same four packages,
# byte for byte. Where they differ, what differs is shown: the files'
# lists, then the files.
REPRO ?= build-reproducible
PACKAGE_FILES = tivirim_$(VERSION).dsc tivirim_$(VERSION).tar.xz \
                tivirim_$(VERSION)_$(ARCH).deb tivirim-dbgsym_$(VERSION)_$(ARCH).deb \
                tivirim-progress_$(VERSION)_$(ARCH).deb tivirim-progress-dbgsym_$(VERSION)_$(ARCH).deb
package-reproducible: deps-test
	$(call install_missing,$(PACKAGE_PACKAGES),deps-package)
	rm -rf $(REPRO)
	umask 022 && $(MAKE) --no-print-directory package-build DEB=$(REPRO)/first
	sleep 1
	umask 077 && mkdir -p $(REPRO)/tree-077 && \
	if git rev-parse --git-dir >/dev/null 2>&1; then \
	  commit=$$(git stash create); \
	  git archive --format=tar $${commit:-HEAD} | tar -x --no-same-permissions -C $(REPRO)/tree-077; \
	else \
	  tar -c --exclude='./build*' --exclude=./run --exclude='./obj-*' -f - . \
	    | tar -x --no-same-permissions -C $(REPRO)/tree-077; \
	fi
	cd $(REPRO)/tree-077 && umask 077 && GIT_CEILING_DIRECTORIES=$(CURDIR)/$(REPRO) \
	  $(MAKE) --no-print-directory package-build DEB=$(CURDIR)/$(REPRO)/the-second-one
	@status=0; cd $(REPRO); \
	for f in $(PACKAGE_FILES); do \
	  cmp first/$$f the-second-one/$$f && continue; \
	  status=1; \
	  echo "$$f differs between two builds of the same tree."; \
	  case $$f in \
	  *.deb) \
	    dpkg-deb -c first/$$f > first/$$f.list; dpkg-deb -c the-second-one/$$f > the-second-one/$$f.list; \
	    diff -u first/$$f.list the-second-one/$$f.list || true; \
	    mkdir -p first/$$f.files the-second-one/$$f.files; \
	    dpkg-deb -R first/$$f first/$$f.files; dpkg-deb -R the-second-one/$$f the-second-one/$$f.files; \
	    diff -r -q first/$$f.files the-second-one/$$f.files || true ;; \
	  *.tar.xz) \
	    tar -tvJf first/$$f > first/$$f.list; tar -tvJf the-second-one/$$f > the-second-one/$$f.list; \
	    diff -u first/$$f.list the-second-one/$$f.list || true ;; \
	  *) diff -u first/$$f the-second-one/$$f || true ;; \
	  esac; \
	done; \
	if [ $$status = 0 ]; then echo "Two builds, under umask 022 and 077, made the same source package and packages, byte for byte."; \
	else echo "The package is not reproducible: see above." >&2; fi; \
	exit $$status

# Speed and memory against a bare Qt window, in a release build under Xvfb.
BENCH ?= build-bench
bench: deps-test
	@[ -f $(BENCH)/CMakeCache.txt ] || cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DTIVIRIM_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH) -j $(JOBS) --target all tivirim_screenshot
	mkdir -p $(BENCH)/xdg && chmod 700 $(BENCH)/xdg
	XDG_RUNTIME_DIR=$(CURDIR)/$(BENCH)/xdg xvfb-run -a -s "-screen 0 1024x768x24" sh bench/run.sh $(BENCH)

# Installs the game and the progress program under a prefix (PREFIX=... to
# choose it), as root only where the prefix cannot be written otherwise. The files installed are listed in
# $(BUILD)/install_manifest.txt, which make uninstall removes.
PREFIX ?= /usr/local
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target tivirim_installed compressed_docs tivirim-progress tivirim_progress_docs
	@dir=$(PREFIX); while [ ! -e "$$dir" ]; do dir=$$(dirname "$$dir"); done; \
	if [ -w "$$dir" ]; then cmake --install $(BUILD) --prefix $(PREFIX); \
	else set -- cmake --install $(BUILD) --prefix $(PREFIX); $(ROOT_OR_SUDO); fi

uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "Nothing installed from $(BUILD)." >&2; exit 1; }
	@first=$$(head -n 1 $(BUILD)/install_manifest.txt); \
	set -- xargs -d '\n' rm -f --; \
	if [ -w "$$(dirname "$$first")" ]; then "$$@" < $(BUILD)/install_manifest.txt; \
	else $(ROOT_OR_SUDO) < $(BUILD)/install_manifest.txt; fi

# The window's picture in the README, made again under Xvfb.
screenshot: configure
	cmake --build $(BUILD) -j $(JOBS) --target tivirim_screenshot
	xvfb-run -a -s "-screen 0 1024x768x24" $(BUILD)/tivirim_screenshot package/screenshot.png

# The program's icons and the window's sharper pictures, made again from
# the drawings in assets/src and the files of the Debian packages they come
# from; the progress program's icons from its drawing.
deps-icons:
	$(call install_missing,$(ICON_PACKAGES),deps-icons)

icons:
	$(call install_missing,$(ICON_PACKAGES),deps-icons)
	sh assets/make_icons.sh
	sh package/progress/make_icons.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(DEB) $(REPRO) $(BENCH)
