#pragma once

#include <cstdlib>
#include <new>

namespace zrs
{
/** Class-level allocation on the C heap for every object of the resampler family. */
class CStdClassAllocator
{
public:
    void* operator new (size_t size)
    {
        if (void* p = std::malloc (size))
            return p;

        throw std::bad_alloc();
    }

    void operator delete (void* p) noexcept { std::free (p); }
};

/** One stage of a resampler. Every stage removes its own delay, so getLatency() is 0 and only a
    fraction of an output sample of delay is handed to the next stage. */
class CDSPProcessor : public CStdClassAllocator
{
public:
    virtual ~CDSPProcessor() = default;

    /** Input samples needed before the given output position becomes available. */
    virtual int getInLenBeforeOutPos (int reqOutPos) const = 0;

    virtual int getLatency() const = 0;

    /** Fraction of a sample (0 <= value < 1) of delay left to the next stage. */
    virtual double getLatencyFrac() const = 0;

    /** The largest output block for the given largest input block. */
    virtual int getMaxOutLen (int maxInLen) const = 0;

    /** Back to the state right after construction. */
    virtual void clear() = 0;

    /** Consumes l input samples and returns the number of output samples. op points at the
        caller's output buffer and may be moved (to a later place in it, or to a buffer of the
        stage's own). */
    virtual int process (double* ip, int l, double*& op) = 0;
};
} // namespace zrs
