# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
PRESET ?= defaut
BUILD  := build

.PHONY: run test build deps clean

deps:
	bash outils/installer-dependances.sh
	$(MAKE) node_modules

# whisper.cpp's sources, pinned by package-lock.json; the packages' scripts are never run.
node_modules: package-lock.json
	npm ci --ignore-scripts
	touch node_modules

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	$(BUILD)/bundle/ostrel

test: build
	ctest --preset $(PRESET)

clean:
	rm -rf $(BUILD)
