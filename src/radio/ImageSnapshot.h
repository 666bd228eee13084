#pragma once

#include "radio/ImageBlocks.h"

#include <cstdint>
#include <vector>

// Copies of address ranges of a configuration image, taken when an editor
// opens and put back when it closes any way but OK, so an abandoned edit
// leaves no trace in the image.
class ImageSnapshot {
public:
    struct Range {
        int first;
        int last; // inclusive
    };

    // Copies the ranges (replacing any earlier copy).
    void Take(const ImageBlocks& image, std::vector<Range> ranges);
    // Puts the copy back and forgets it; nothing happens without one.
    void Restore(ImageBlocks& image);
    // Forgets the copy (after OK).
    void Drop();
    // How a window closed decides: kept (OK) forgets the copy, anything
    // else puts it back.
    void Settle(ImageBlocks& image, bool kept);
    bool IsTaken() const { return !parts_.empty(); }

private:
    struct Part {
        int address;
        std::vector<uint8_t> bytes;
    };
    std::vector<Part> parts_;
};
