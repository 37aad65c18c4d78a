# The two commands of the README: `make run` and `make test`.
PRESET ?= $(if $(filter true,$(CI)),ci,dev)
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run package clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The checker's verdict on the example configuration, then the application on it (see scripts/run-vestril).
run: build
	@$(BUILD_DIR)/tools/vestril-confcheck examples/Vestril.plist
	@scripts/run-vestril $(BUILD_DIR)

# A Debian package installed under /usr (see cmake/Packaging.cmake), built in a folder of its own
# without the tests: build/package/vestril_<version>_<arch>.deb.
PACKAGE_PRESET ?= ci
PACKAGE_DIR := build/package
package: deps
	@cmake --preset $(PACKAGE_PRESET) -B $(PACKAGE_DIR) -DCMAKE_INSTALL_PREFIX=/usr -DVESTRIL_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -G DEB

clean:
	@rm -rf build
