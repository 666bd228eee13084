#pragma once

#include "platform/WindowMessages.h"
#include "radio/ImageBlocks.h"

#include <atomic>
#include <thread>

class Event;
class QObject;
class TRadio;

// Moves a configuration image between the radio and the program in 8-byte
// blocks on a worker thread: the main windows' Read and Write to Radio and
// the EEPROM editor's Read All and Write All. The worker reports to the
// notify window with its message (2029 for the main windows, 2032 for the
// EEPROM editor): (0, next address) after every block, then (1, outcome) as
// it finishes; it closes the programming session in every case.
class ImageTransfer {
public:
    enum Outcome { Completed = 0, Failed = 1, Cancelled = 2 };
    static constexpr int kBlock = 8;

    // opensSession: the worker opens the programming session itself (the
    // telemetry program's transfer, the EEPROM editor of both), asking for
    // escaping as the radio session says; otherwise the caller has opened it
    // (the PMR program's transfer).
    ImageTransfer(TRadio& radio, Event& cancel, bool opensSession,
                  int message = WindowMessage::TransferProgress);
    ~ImageTransfer();
    ImageTransfer(const ImageTransfer&) = delete;
    ImageTransfer& operator=(const ImageTransfer&) = delete;

    // Starts the worker for [first, last] of image; write = image to radio.
    // The image must not be touched by anyone else until Wait returns.
    void Start(ImageBlocks& image, bool write, int first, int last, QObject* notify);
    // Waits for the worker to end; true only when every block went through.
    bool Wait();
    int Message() const { return message_; }

private:
    void Run(ImageBlocks* image, bool write, int first, int last, QObject* notify);

    TRadio& radio_;
    Event& cancel_;
    const bool opensSession_;
    const int message_;
    std::thread worker_;
    std::atomic<bool> success_{false};
};
