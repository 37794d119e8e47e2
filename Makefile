# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
PRESET ?= defaut
BUILD  := build

.PHONY: run test build deps clean

deps:
	bash outils/installer-dependances.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

run: build
	$(BUILD)/bundle/ostrel

test: build
	ctest --preset $(PRESET)

clean:
	rm -rf $(BUILD)
