/*
 * Take reads each range into a buffer of its own, Restore writes them back in the same order and
 * forgets them, and Settle picks Restore or Drop by how the editor closed.
 */
#include "ImageSnapshot.h"

void ImageSnapshot::Take(const ImageBlocks& image, std::vector<Range> ranges)
{
    parts_.clear();
    for (const Range& r : ranges) {
        if (r.last < r.first)
            continue;
        // Range {10, 13} gets a 4-byte buffer; a range past the image end keeps only the count
        // ReadBlock returned.
        Part part{r.first, std::vector<uint8_t>(static_cast<size_t>(r.last - r.first + 1))};
        part.bytes.resize(static_cast<size_t>(
            image.ReadBlock(r.first, part.bytes.data(), static_cast<int>(part.bytes.size()))));
        parts_.push_back(std::move(part));
    }
}

void ImageSnapshot::Restore(ImageBlocks& image)
{
    for (const Part& part : parts_)
        image.WriteBlock(part.address, part.bytes.data(), static_cast<int>(part.bytes.size()));
    parts_.clear();
}

void ImageSnapshot::Drop()
{
    parts_.clear();
}

void ImageSnapshot::Settle(ImageBlocks& image, bool kept)
{
    if (kept)
        Drop();
    else
        Restore(image);
}
