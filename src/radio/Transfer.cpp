/*
 * Runs one image transfer per Start on a worker thread. Start and the destructor first join any
 * earlier worker, and Wait joins and returns the worker's success flag. Run moves 8-byte blocks
 * upward from first, checking the cancel event before each block and posting progress after it. It
 * posts the outcome at the end, before closing the session.
 */
#include "Transfer.h"

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "radio/Radio.h"

ImageTransfer::ImageTransfer(TRadio& radio, Event& cancel, bool opensSession, int message)
    : radio_(radio), cancel_(cancel), opensSession_(opensSession), message_(message)
{
}

ImageTransfer::~ImageTransfer()
{
    Wait();
}

void ImageTransfer::Start(ImageBlocks& image, bool write, int first, int last, QObject* notify)
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    Wait();
    success_ = false;
    worker_ = std::thread(&ImageTransfer::Run, this, &image, write, first, last, notify);
}

bool ImageTransfer::Wait()
{
    if (worker_.joinable())
        worker_.join();
    return success_.load();
}

void ImageTransfer::Run(ImageBlocks* image, bool write, int first, int last, QObject* notify)
{
    if (opensSession_)
        radio_.OpenSession(radio_.EscapeWanted());

    Outcome outcome = Completed;
    int address = first;
    bool final = false;
    while (!final) {
        if (cancel_.IsSet()) {
            cancel_.Reset();
            outcome = Cancelled;
            break;
        }
        uint8_t block[kBlock] = {};
        if (write) {
            image->ReadBlock(address, block, kBlock);
            if (!radio_.Write8(address, block)) {
                outcome = Failed;
                break;
            }
        } else {
            if (!radio_.Read8(address, block)) {
                outcome = Failed;
                break;
            }
            image->WriteBlock(address, block, kBlock);
        }
        address += kBlock;
        // At least one block always moves. Example: with first 0 and last 8191, the block at 8184
        // leaves the address at 8192, which is >= 8191 and ends the loop.
        final = address >= last;
        PostWindowMessage(notify, message_, 0, address);
    }
    PostWindowMessage(notify, message_, 1, outcome);
    radio_.CloseSession();
    success_ = outcome == Completed;
}
