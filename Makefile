# The two commands of the README:
#   make run    builds the game and starts it (ARGS="--windowed" for a window)
#   make test   builds everything and runs every test
# Both install the Debian packages they need first.

BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev \
            libfreetype-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev

.PHONY: run test build deps clean bench sheet

run: build
	cd $(BUILD) && ./quenzar $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cd $(BUILD) && ./quenzar_bench

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@sh tools/deps.sh $(PACKAGES)

clean:
	rm -rf $(BUILD)

# The atlas as PNG pictures, a contact sheet of every sprite and mock-ups of
# the screens, for looking at the artwork: build/sheet/*.png
sheet: build
	mkdir -p $(BUILD)/sheet
	$(BUILD)/tools/atlassheet $(BUILD)/generated/atlas.dib $(BUILD)/generated/sprites.bin $(BUILD)/sheet
