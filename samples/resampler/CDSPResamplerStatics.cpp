// The resampler family's process-wide state, defined in one place so it is built in this order
// when the program loads and destroyed in the reverse order at unload: the FFT pool first (the
// filter cache borrows from it while designing), then the filter cache, then the bank cache.
#include "samples/resampler/CDSPFIRFilter.h"
#include "samples/resampler/CDSPFracInterpolator.h"
#include "samples/resampler/CDSPRealFFT.h"

namespace zrs
{
CSyncObject CDSPRealFFTKeeper::StateSync;
CDSPRealFFTLists CDSPRealFFTKeeper::FFTObjects;

CSyncObject CDSPFIRFilterCache::StateSync;
CPtrKeeper<CDSPFIRFilter*> CDSPFIRFilterCache::Objects;
int CDSPFIRFilterCache::ObjCount = 0;

CSyncObject CDSPFracDelayFilterBankCache::StateSync;
CPtrKeeper<CDSPFracDelayFilterBank*> CDSPFracDelayFilterBankCache::Objects;
CPtrKeeper<CDSPFracDelayFilterBank*> CDSPFracDelayFilterBankCache::StaticObjects;
int CDSPFracDelayFilterBankCache::ObjCount = 0;
} // namespace zrs
