# The two commands of the README, `make run` and `make test`, and CI's sanitizer stages.
PRESET ?= $(if $(filter true,$(CI)),ci,dev)
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run package clean sanitize sanitize-address sanitize-thread \
	sanitize-thread-application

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

# The sanitizer stages CI runs after the tests, each in its preset's build, building only the test
# programs it runs (selected by their label, the program's name). The address and
# undefined-behaviour sanitizers go over the Qt-free programs and the replays of the Qt-free fuzz
# targets; the thread sanitizer over the threaded Qt-free libraries, then over the application's
# non-GUI program with the suppressions of the uninstrumented libraries under it (Qt, D-Bus, GLib).
# A report fails its test.
ADDRESS_PROGRAMS := FoundationTests ConfigurationTests CommanderTests APICallTests HelperTests \
	VeskNotifierTests VeskNotifierCLTTests ConfCheckTests \
	$(addsuffix _replay,fuzz_plist_reader fuzz_condition fuzz_item_decoding fuzz_placeholders \
	fuzz_configuration fuzz_notifier_message fuzz_path_reader fuzz_path_reader_xml fuzz_token_answer \
	fuzz_helper_message)
THREAD_PROGRAMS := CommanderTests APICallTests HelperTests
THREAD_APPLICATION_PROGRAMS := VestrilTests
empty :=
space := $(empty) $(empty)
labels = ^($(subst $(space),|,$(strip $(1))))$$

sanitize: sanitize-address sanitize-thread sanitize-thread-application

sanitize-address: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS) --target $(ADDRESS_PROGRAMS)
	@cd build/asan && ctest --output-on-failure -j $(JOBS) --timeout 300 -L '$(call labels,$(ADDRESS_PROGRAMS))'

sanitize-thread: deps
	@cmake --preset tsan >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target $(THREAD_PROGRAMS)
	@cd build/tsan && ctest --output-on-failure -j $(JOBS) --timeout 300 -L '$(call labels,$(THREAD_PROGRAMS))'

sanitize-thread-application: deps
	@cmake --preset tsan >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target $(THREAD_APPLICATION_PROGRAMS)
	@cd build/tsan && ctest --output-on-failure -j $(JOBS) --timeout 300 \
		-L '$(call labels,$(THREAD_APPLICATION_PROGRAMS))'

clean:
	@rm -rf build
