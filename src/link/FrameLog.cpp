/*
 * Keeps a bounded, mutex-guarded queue of whole frames: Push copies a frame in, and Pop moves the
 * oldest out and copies it to the caller.
 */
#include "FrameLog.h"

#include <algorithm>
#include <cstring>

bool FrameLog::Push(const uint8_t* bytes, int length)
{
    if (length <= 0)
        return false;
    // The copy is made before the lock is taken, so the lock covers only the size check and the
    // append.
    std::vector<uint8_t> frame(bytes, bytes + length);
    std::lock_guard<std::mutex> guard(lock_);
    if (frames_.size() >= kMaxFrames)
        return false;
    frames_.push_back(std::move(frame));
    return true;
}

int FrameLog::Pop(uint8_t* destination, int maximum)
{
    std::vector<uint8_t> frame;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (frames_.empty())
            return 0;
        frame = std::move(frames_.front());
        frames_.pop_front();
    }
    // The frame is already removed, so bytes beyond maximum are lost; a negative maximum copies
    // nothing.
    const int n = std::clamp(static_cast<int>(frame.size()), 0, std::max(maximum, 0));
    if (n > 0)
        std::memcpy(destination, frame.data(), static_cast<size_t>(n));
    return n;
}
