#pragma once

#include "samples/resampler/CDSPProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <pthread.h>

namespace zrs
{
constexpr double kPi = 3.14159265358979323846;

/** A recursive mutex: the caches may be entered again by the thread that holds them. */
class CSyncObject
{
public:
    CSyncObject()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init (&attributes);
        pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init (&mMutex, &attributes);
        pthread_mutexattr_destroy (&attributes);
    }

    ~CSyncObject() { pthread_mutex_destroy (&mMutex); }

    void acquire() { pthread_mutex_lock (&mMutex); }
    void release() { pthread_mutex_unlock (&mMutex); }

    CSyncObject (const CSyncObject&) = delete;
    CSyncObject& operator= (const CSyncObject&) = delete;

private:
    pthread_mutex_t mMutex;
};

/** Scoped lock on a CSyncObject. */
class CSyncKeeper
{
public:
    explicit CSyncKeeper (CSyncObject& sync) : mSync (sync) { mSync.acquire(); }
    ~CSyncKeeper() { mSync.release(); }

    CSyncKeeper (const CSyncKeeper&) = delete;
    CSyncKeeper& operator= (const CSyncKeeper&) = delete;

private:
    CSyncObject& mSync;
};

/** Owning pointer to one object; deleting the keeper deletes the object. */
template <typename TPtr>
class CPtrKeeper
{
public:
    CPtrKeeper() = default;
    explicit CPtrKeeper (TPtr object) : mObject (object) {}
    ~CPtrKeeper() { delete mObject; }

    /** Deletes the object held and keeps the given one. */
    void reset (TPtr object = nullptr)
    {
        if (object != mObject)
        {
            delete mObject;
            mObject = object;
        }
    }

    /** Gives the object up without deleting it. */
    TPtr unkeep() noexcept
    {
        TPtr object = mObject;
        mObject = nullptr;
        return object;
    }

    TPtr get() const noexcept { return mObject; }
    TPtr operator->() const noexcept { return mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }

    CPtrKeeper (const CPtrKeeper&) = delete;
    CPtrKeeper& operator= (const CPtrKeeper&) = delete;

private:
    TPtr mObject = nullptr;
};

/** A heap array used from the first 64-byte boundary inside its block, for vector arithmetic. */
template <typename T>
class CAlignedBuffer
{
public:
    CAlignedBuffer() = default;
    explicit CAlignedBuffer (size_t count) { alloc (count); }
    ~CAlignedBuffer() { free(); }

    /** Replaces the array by a zeroed one of the given count. */
    void alloc (size_t count)
    {
        free();
        mBlock = std::calloc (count * sizeof (T) + 64, 1);

        if (mBlock == nullptr)
            throw std::bad_alloc();

        mData = reinterpret_cast<T*> ((reinterpret_cast<uintptr_t> (mBlock) + 63) & ~(uintptr_t) 63);
        mCount = count;
    }

    void free()
    {
        std::free (mBlock);
        mBlock = nullptr;
        mData = nullptr;
        mCount = 0;
    }

    T* get() const noexcept { return mData; }
    size_t size() const noexcept { return mCount; }
    operator T*() const noexcept { return mData; }

    CAlignedBuffer (const CAlignedBuffer&) = delete;
    CAlignedBuffer& operator= (const CAlignedBuffer&) = delete;

private:
    void* mBlock = nullptr;
    T* mData = nullptr;
    size_t mCount = 0;
};

/** The list behind a cache of shared filter objects: objects of type T linked through their
    mNext keeper, the most recently used first, each counting its users in mRefCount. T makes
    this a friend. */
struct CCachedObjectList
{
    /** The first object that matches, moved to the front, or else one that create() builds, put
        at the front. With counted, a found object gains a user, a built one adds to count, and
        once count has reached maxObjects the list's last object leaves the end on the way:
        deleted when unused, else moved to the front. Without counted nothing is counted or
        evicted. The caller holds the cache's lock. */
    template <typename T, typename Matches, typename Create>
    static T& findOrCreate (CPtrKeeper<T*>& head, int& count, int maxObjects, bool counted,
                            Matches&& matches, Create&& create)
    {
        T* previous = nullptr;
        T* current = head.get();

        while (current != nullptr)
        {
            T* next = current->mNext.get();

            if (matches (*current))
            {
                if (counted)
                    ++current->mRefCount;

                if (previous != nullptr)
                {
                    previous->mNext.unkeep();
                    previous->mNext.reset (current->mNext.unkeep());
                    current->mNext.reset (head.unkeep());
                    head.reset (current);
                }

                return *current;
            }

            if (counted && next == nullptr && count >= maxObjects && previous != nullptr)
            {
                // The least recently used object leaves the list's end.
                previous->mNext.unkeep();

                if (current->mRefCount == 0)
                {
                    delete current;
                    --count;
                }
                else
                {
                    current->mNext.reset (head.unkeep());
                    head.reset (current);
                }

                break;
            }

            previous = current;
            current = next;
        }

        T* built = create();
        built->mNext.reset (head.unkeep());
        head.reset (built);

        if (counted)
            ++count;

        return *built;
    }
};

/** The number of bits needed to write v (1 for 0). */
int getBitOccupancy (int v);

/** The modified Bessel function of order 0, by the polynomial approximations of Abramowitz and
    Stegun (9.8.1 below 3.75, 9.8.2 from there up). */
inline double besselI0 (double x)
{
    const double ax = std::fabs (x);

    if (ax < 3.75)
    {
        const double t = (x / 3.75) * (x / 3.75);
        return 1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    }

    const double t = 3.75 / ax;
    return (std::exp (ax) / std::sqrt (ax))
         * (0.39894228 + t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281
              + t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377))))))));
}

/** A Kaiser window of parameter alpha at x (-1 < x < 1; 0 elsewhere), scaled by norm (1 / I0 (alpha))
    and raised to power. */
inline double getPoweredKaiserWindow (double x, double alpha, double norm, double power)
{
    const double r = 1.0 - x * x;
    const double b = r > 0.0 ? besselI0 (alpha * std::sqrt (r)) * norm : 0.0;
    return std::exp (power * std::log (std::fabs (b) + 1e-300));
}

/** Common divisor of two positive numbers by alternating subtraction: the greatest common divisor
    for whole numbers, or 0 when none shows within 149 subtractions. */
double findGCD (double a, double b);

/** log2 of v when v is a power of two (v >= 1), else -1. */
inline int getPowerOfTwoShift (int v)
{
    if (v < 1 || (v & (v - 1)) != 0)
        return -1;

    int shift = 0;
    while ((1 << shift) < v)
        ++shift;

    return shift;
}

/** Writes count samples at pos of a ring buffer of bufLen places that is followed by mirrorLen
    places repeating its first ones, so that every kernel window reads contiguously. The caller
    keeps pos + count within bufLen. */
inline void writeMirrored (double* buf, int bufLen, int mirrorLen, int pos, const double* src, int count) noexcept
{
    std::memcpy (buf + pos, src, sizeof (double) * (size_t) count);

    if (pos < mirrorLen)
        std::memcpy (buf + bufLen + pos, src, sizeof (double) * (size_t) std::min (count, mirrorLen - pos));
}

/** The input of a stage whose kernel window reads 2 halfLen - 1 samples around a position: a ring
    of BufLen places (a power of two) followed by MirrorRoom places that writeMirrored keeps equal
    to its first ones. The first window starts on the zeros before the ring's end, so the first
    output belongs to the first input sample. */
template <int BufLen, int MirrorRoom>
struct CMirroredRing
{
    /** Sets the window's half length (2 halfLen - 1 <= MirrorRoom); clear() before use. */
    void setHalfLen (int halfLen) noexcept
    {
        mirrorLen = 2 * halfLen - 1;
        readStart = BufLen + 1 - halfLen;
    }

    void clear() noexcept
    {
        bufLeft = 0;
        writePos = 0;
        readPos = readStart;
        std::fill (buf + readStart, buf + BufLen, 0.0);
    }

    /** Takes as many of the l samples at ip as fit before the ring's end while fewer than
        readStart are buffered, and moves ip and l past them. */
    void append (double*& ip, int& l) noexcept
    {
        const int b = std::min ({ l, BufLen - writePos, readStart - bufLeft });

        writeMirrored (buf, BufLen, mirrorLen, writePos, ip, b);
        ip += b;
        l -= b;
        writePos = (writePos + b) & (BufLen - 1);
        bufLeft += b;
    }

    /** Moves the window on by count samples. */
    void moveWindow (int count) noexcept
    {
        readPos = (readPos + count) & (BufLen - 1);
        bufLeft -= count;
    }

    double buf[BufLen + MirrorRoom] = {};
    int mirrorLen = 0;
    int readStart = 0;
    int writePos = 0;
    int readPos = 0;
    int bufLeft = 0;   // buffered samples from the window's reference sample on; a stage's
                       // window steps may take it below 0
};

/** Drops the first outputs that a latency still asks to skip: moves op past up to latencySkip of
    the produced outputs, counts them off latencySkip and returns how many outputs remain. */
inline int skipLatencyOutputs (double*& op, int produced, int& latencySkip) noexcept
{
    if (latencySkip > 0)
    {
        const int drop = std::min (latencySkip, produced);
        op += drop;
        produced -= drop;
        latencySkip -= drop;
    }

    return produced;
}

/** The phase response a filter is designed for; only linear phase is used. */
enum EDSPFilterPhaseResponse
{
    fprLinearPhase = 0
};
} // namespace zrs
