#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Frames logged for the packet monitor, oldest first. Each frame is kept
// whole and taken whole, so a monitor that falls behind a fast transfer
// still shows every frame once and in order. The log is bounded: a frame
// that finds it full is not logged, and its caller must not announce it.
class FrameLog {
public:
    static constexpr size_t kMaxFrames = 16384;

    // False when the log is full and the frame was dropped.
    bool Push(const uint8_t* bytes, int length);
    // Takes the oldest frame: copies at most maximum of its bytes to
    // destination and returns how many were copied (0 when none is held).
    int Pop(uint8_t* destination, int maximum);

private:
    std::mutex lock_;
    std::deque<std::vector<uint8_t>> frames_;
};
