/*
 * Builds and caches windowed-sinc fractional-delay filter banks, and runs a fractional-ratio
 * resampler over them. The CDSPFracInterpolator constructor takes whole mode when
 * findWholeGridStep finds a small common grid, and then uses a per-step dynamic bank; otherwise it
 * uses a shared static polynomial bank. Both come from CDSPFracDelayFilterBankCache under the
 * StateSync lock, and buildBank fills a new bank before it is handed out. process drops the whole
 * part of the earlier delay, appends input to the mirrored ring, and drains it through
 * convolveWhole or convolvePolynomial, each of which keeps mHalfLen samples of lookahead.
 */
#include "samples/resampler/CDSPFracInterpolator.h"

#include <algorithm>
#include <cmath>

namespace zrs
{
namespace
{
/** Attenuation columns of the window rows, dB, increasing. */
constexpr double kCoeffs2Atten[12] = { 55.5446, 81.4191, 96.3392, 111.1315, 125.4653, 139.7379,
                                       154.0532, 168.2101, 182.1076, 195.5668, 209.061, 222.501 };
constexpr double kCoeffs3Atten[10] = { 66.5701, 86.4715, 106.1195, 125.2307, 144.3469, 163.4099,
                                       181.0694, 199.288, 216.6865, 233.9188 };

/** The rows this system uses: row 8 of the ordinary table and row 6 of the third-kind table. */
constexpr int kOrdinaryRow = 8;
constexpr double kOrdinaryAlpha = 9.594501788410177;
constexpr double kOrdinaryPower = 1.9718456992078597;
constexpr int kThirdRow = 6;
constexpr double kThirdAlpha = 8.746997022628882;
constexpr double kThirdPower = 2.1640279784268355;

// These are the attenuations the interpolator requests. They equal the table entries at
// kOrdinaryRow and kThirdRow above, so getWinParams returns them again as rowAtten.
constexpr double kOrdinaryAtten = 182.1076;
constexpr double kThirdAtten = 181.0694;
} // namespace

// ---------------------------------------------------------------------------------------------
void CDSPFracDelayFilterBank::getWinParams (double reqAtten, bool isThird, int& filterLen, double& alpha,
                                            double& power, double& rowAtten)
{
    // A request takes the first row whose attenuation reaches it. Only the rows that the fixed
    // attenuations select have their window numbers here, so every request resolves to them.
    (void) reqAtten;
    const double* atten = isThird ? kCoeffs3Atten : kCoeffs2Atten;
    const int row = isThird ? kThirdRow : kOrdinaryRow;
    // An ordinary bank gets 8 + 2 * 8 = 24 taps and a third-kind bank 6 + 2 * 6 = 18. Both lengths
    // are even, which the pairwise interleave in buildBank and the paired loop in
    // convolvePolynomial rely on.
    filterLen = (isThird ? 6 : 8) + 2 * row;
    alpha = isThird ? kThirdAlpha : kOrdinaryAlpha;
    power = isThird ? kThirdPower : kOrdinaryPower;
    rowAtten = atten[row];
}

CDSPFracDelayFilterBank::CDSPFracDelayFilterBank (int reqFracs, int elementSize, int interpPoints,
                                                  double reqAtten, bool isThird)
    : mReqFracs (reqFracs),
      mElementSize (elementSize),
      mInterpPoints (interpPoints),
      mReqAtten (reqAtten),
      mIsThird (isThird)
{
}

void CDSPFracDelayFilterBank::unref()
{
    CSyncKeeper lock (CDSPFracDelayFilterBankCache::StateSync);
    --mRefCount;
}

void CDSPFracDelayFilterBank::buildBank()
{
    getWinParams (mReqAtten, mIsThird, mFilterLen, mAlpha, mPower, mAtten);
    // With -1 the fraction count grows with the row attenuation. 6.4^(182.1076 / 50) is about
    // 863.4, so an ordinary bank gets 864 fractions; a third-kind bank at 181.0694 dB gets 831.
    mFilterFracs = mReqFracs == -1 ? (int) std::ceil (std::pow (6.4, mAtten / 50.0)) : mReqFracs;
    mFilterSize = mElementSize * mFilterLen;

    // The extra rows pad the fractions on both sides. Whole mode (2 points) fills i = 0 .. R + 1,
    // and polynomial mode (8 points) fills i = -3 .. R + 4, which the eight-row fit below needs.
    const int rows = mFilterFracs + mInterpPoints;
    mTable.alloc ((size_t) rows * (size_t) mFilterSize);

    const int halfLen = mFilterLen / 2;
    const double alpha = std::clamp (mAlpha, 1.0, 350.0);
    const double windowNorm = 1.0 / besselI0 (alpha);
    const int firstRow = 1 - mInterpPoints / 2;

    double* row = mTable;

    for (int i = firstRow; i <= mFilterFracs + mInterpPoints / 2; ++i)
    {
        // Row i holds the filter for a delay of (R - i) / R samples. With R = 160, row 0 is a
        // delay of 1, row 40 a delay of 0.75 and row 160 a delay of 0.
        const double delay = (double) (mFilterFracs - i) / mFilterFracs;
        double sum = 0.0;

        for (int m = -halfLen; m < halfLen; ++m)
        {
            const double t = m + delay;
            // t is zero only when the delay is a whole number. There the sinc limit of 1 is used,
            // which avoids dividing by zero.
            const double sinc = t == 0.0 ? 1.0 : std::sin (kPi * t) / (kPi * t);
            const double tap = getPoweredKaiserWindow (t / halfLen, alpha, windowNorm, mPower) * sinc;
            row[(m + halfLen) * mElementSize] = tap;
            sum += tap;
        }

        // Dividing by the tap sum makes each row add up to 1, so a constant input passes at unit
        // gain for every fraction. Only the first slot of each element is written here; with
        // element size 3 the fit below fills the other two.
        for (int t = 0; t < mFilterLen; ++t)
            row[t * mElementSize] /= sum;

        row += mFilterSize;
    }

    // Whole-mode banks (element size 1) stay as plain rows. Only the polynomial bank is refitted.
    if (mElementSize != 3)
        return;

    // Second-order fit over eight rows through the middle one: row r then gives the taps for
    // fractions (r + d) / R, 0 <= d < 1.
    for (int r = 0; r <= mFilterFracs; ++r)
    {
        // Rows r .. r + 7 feed the fit for row r, centred on row r + 3. Each iteration overwrites
        // only row r, which no later iteration reads, so the loop can work in place. Row R uses
        // rows up to R + 7, the last of the R + 8 rows.
        double* base = mTable + (size_t) r * (size_t) mFilterSize;

        for (int t = 0; t < mFilterLen; ++t)
        {
            double x[8];
            for (int k = 0; k < 8; ++k)
                x[k] = base[(size_t) k * (size_t) mFilterSize + (size_t) (t * 3)];

            double* e = base + t * 3;
            e[0] = x[3];
            // e[1] and e[2] are the first- and second-order coefficients of the fit over the eight
            // neighbours. convolvePolynomial evaluates them as e[0] + d (e[1] + d e[2]).
            e[1] = (3.0 * (x[6] - x[0]) + 61.0 * (x[4] - x[2]) + 16.0 * (x[1] - x[5])) / 76.0;
            e[2] = (6.0 * x[0] - 29.0 * x[1] + 106.0 * x[2] - 167.0 * x[3] + 106.0 * x[4] - 29.0 * x[5] + 10.0 * x[6] - 3.0 * x[7]) / 76.0;
        }

        // Interleave each pair of taps for pairwise arithmetic.
        for (int t = 0; t < mFilterLen; t += 2)
        {
            // After the swap, taps t and t + 1 store their constant, linear and square
            // coefficients as adjacent pairs. This matches the f[0] .. f[5] reads in
            // convolvePolynomial.
            double* e = base + t * 3;
            const double a0 = e[0], a1 = e[1], a2 = e[2], b0 = e[3], b1 = e[4], b2 = e[5];
            e[0] = a0; e[1] = b0; e[2] = a1; e[3] = b1; e[4] = a2; e[5] = b2;
        }
    }
}

// ---------------------------------------------------------------------------------------------
CDSPFracDelayFilterBank& CDSPFracDelayFilterBankCache::getFilterBank (int reqFracs, int elementSize, int interpPoints,
                                                                      double reqAtten, bool isThird, bool isStatic)
{
    // The lock is held across both the lookup and buildBank, so banks are built one at a time.
    CSyncKeeper lock (StateSync);

    auto matches = [&] (const CDSPFracDelayFilterBank& bank)
    {
        // A bank is reused only when all five request values match. The attenuation is compared
        // with ==, which matches because callers pass the fixed kOrdinaryAtten or kThirdAtten.
        return bank.mReqFracs == reqFracs && bank.mIsThird == isThird && bank.mElementSize == elementSize
            && bank.mInterpPoints == interpPoints && bank.mReqAtten == reqAtten;
    };

    // Static banks are never counted or evicted.
    return CCachedObjectList::findOrCreate (isStatic ? StaticObjects : Objects, ObjCount, kMaxObjects, ! isStatic, matches, [&]
    {
        auto* bank = new CDSPFracDelayFilterBank (reqFracs, elementSize, interpPoints, reqAtten, isThird);
        bank->buildBank();
        return bank;
    });
}

int CDSPFracDelayFilterBankCache::getObjCount()
{
    CSyncKeeper lock (StateSync);
    return ObjCount;
}

// ---------------------------------------------------------------------------------------------
double CDSPFracInterpolator::findWholeGridStep (double srcSampleRate, double dstSampleRate)
{
    const double g = findGCD (srcSampleRate, dstSampleRate);

    // For 44100 and 48000, g is 300: 147 and 160 are whole multiples and 160 is below 1501, so 300
    // is returned. A g below 1, or a destination of 1501 steps or more, gives 0.
    const bool isWhole = g >= 1.0
                      && std::floor (srcSampleRate / g) == srcSampleRate / g
                      && std::floor (dstSampleRate / g) == dstSampleRate / g
                      && dstSampleRate / g < kMaxWholeSteps;

    return isWhole ? g : 0.0;
}

CDSPFracInterpolator::CDSPFracInterpolator (double srcSampleRate, double dstSampleRate, bool isThird, double prevLatency)
    : mSrcSampleRate (srcSampleRate),
      mDstSampleRate (dstSampleRate)
{
    // The whole part of the earlier delay becomes input that clear and process skip. Only the
    // fraction moves the filter position.
    mPrevLatencyInt = (int) prevLatency;
    mPrevLatencyFrac = prevLatency - mPrevLatencyInt;

    const double reqAtten = isThird ? kThirdAtten : kOrdinaryAtten;
    const double g = findWholeGridStep (srcSampleRate, dstSampleRate);
    mIsWhole = g > 0.0;

    if (mIsWhole)
    {
        mSrcStep = (int) (srcSampleRate / g);
        mDstStep = (int) (dstSampleRate / g);
        // The fraction becomes a starting row on the 1 / mDstStep grid. With mDstStep 160 and a
        // fraction of 0.301, 48.16 gives row 48, and the leftover 0.16 divided by mSrcStep is
        // passed on as latency.
        mInitFracPos = (int) (mPrevLatencyFrac * mDstStep);
        mLatencyFrac = (mPrevLatencyFrac * mDstStep - mInitFracPos) / mSrcStep;
        // The whole-mode bank has one row per destination step, element size 1 and 2 interpolation
        // points. It is dynamic and is given back by the destructor's unref.
        mBank = &CDSPFracDelayFilterBankCache::getFilterBank (mDstStep, 1, 2, reqAtten, isThird, false);
    }
    else
    {
        mLatencyFrac = 0.0;
        // The polynomial bank derives its fraction count from the attenuation and uses element
        // size 3 and 8 points. It is static and shared by every non-whole interpolator of the same
        // kind.
        mBank = &CDSPFracDelayFilterBankCache::getFilterBank (-1, 3, 8, reqAtten, isThird, true);
    }

    mFilterLen = mBank->getFilterLen();
    mHalfLen = mFilterLen / 2;
    mRing.setHalfLen (mHalfLen);

    clear();
}

CDSPFracInterpolator::~CDSPFracInterpolator()
{
    // Static banks are never given back: they stay for the process.
    if (mIsWhole)
        mBank->unref();
}

int CDSPFracInterpolator::getInLenBeforeOutPos (int reqOutPos) const
{
    double position;

    if (mIsWhole)
        position = (double) mSrcStep * mLatencyFrac / mDstStep
                 + ((double) reqOutPos * mSrcStep + mInitFracPos) / mDstStep;
    else
        position = (double) reqOutPos * mSrcSampleRate / mDstSampleRate + mPrevLatencyFrac;

    // With mHalfLen 12, no earlier delay and 44100 to 48000, output 160 lands at input position
    // 147, so 147 + 12 = 159 input samples are needed.
    return (int) position + mPrevLatencyInt + mHalfLen;
}

int CDSPFracInterpolator::getMaxOutLen (int maxInLen) const
{
    // For 1000 inputs at 44100 to 48000, ceil(1088.44) + 1 gives 1090.
    return (int) std::ceil ((double) maxInLen * mDstSampleRate / mSrcSampleRate) + 1;
}

void CDSPFracInterpolator::clear()
{
    mInputSkip = mPrevLatencyInt;
    mRing.clear();

    if (mIsWhole)
    {
        mFracPos = mInitFracPos;
    }
    else
    {
        mFracPosPoly = mPrevLatencyFrac;
        mOutCtr = 0;
        mLastIntPos = 0;
        // This start is stated in output periods, so (mOutCtr + mInitFracPosPoly) * ratio equals
        // mPrevLatencyFrac input samples when mOutCtr is 0.
        mInitFracPosPoly = mPrevLatencyFrac * mDstSampleRate / mSrcSampleRate;
    }
}

double* CDSPFracInterpolator::convolveWhole (double* op)
{
    const double* const table = mBank->getTable();
    const int len = mFilterLen;

    // An output is made only while more than mHalfLen samples remain, so the last mHalfLen samples
    // are kept as lookahead for the next block.
    while (mRing.bufLeft > mHalfLen)
    {
        // Rows are mFilterLen doubles apart because element size 1 makes the filter size equal to
        // the filter length.
        const double* f = table + (size_t) mFracPos * (size_t) len;
        const double* x = mRing.buf + mRing.readPos;
        double s = 0.0;

        for (int t = 0; t < len; ++t)
            s += f[t] * x[t];

        *op++ = s;

        // The position advances by mSrcStep / mDstStep per output in exact integers. At 147/160
        // from row 0, w = 147 keeps the window in place and moves to row 147; the next w = 294
        // moves one sample and gives row 134.
        const int w = mSrcStep + mFracPos;
        mFracPos = w % mDstStep;
        mRing.moveWindow (w / mDstStep);
    }

    return op;
}

double* CDSPFracInterpolator::convolvePolynomial (double* op)
{
    const double* const table = mBank->getTable();
    const int rowSize = mBank->getFilterSize();
    const int fracs = mBank->getFilterFracs();
    const double ratio = mSrcSampleRate / mDstSampleRate;

    while (mRing.bufLeft > mHalfLen)
    {
        // The fraction is scaled to a table index: with 864 fractions and a fraction of 0.25, xr
        // is 216, giving row 216 and d = 0. The clamp stops a rounded-up xr of R from picking a
        // row past the fitted ones.
        const double xr = fracs * mFracPosPoly;
        const int row = std::min ((int) xr, fracs - 1);
        const double d = xr - row;
        const double* f = table + (size_t) row * (size_t) rowSize;
        const double* x = mRing.buf + mRing.readPos;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;

        for (int t = 0; t < mFilterLen; t += 2, f += 6)
        {
            s0 += f[0] * x[t] + f[1] * x[t + 1];
            s1 += f[2] * x[t] + f[3] * x[t + 1];
            s2 += f[4] * x[t] + f[5] * x[t + 1];
        }

        *op++ = s0 + d * (s1 + d * s2);

        ++mOutCtr;
        // Each position is computed from the output count instead of by summing ratio steps, so
        // rounding errors do not build up. The window moves by the change in the position's whole
        // part.
        const double position = (mOutCtr + mInitFracPosPoly) * ratio;
        const int intPos = (int) position;
        mRing.moveWindow (intPos - mLastIntPos);
        mLastIntPos = intPos;
        mFracPosPoly = position - intPos;
    }

    return op;
}

int CDSPFracInterpolator::process (double* ip, int l, double*& op0)
{
    // The skip can span several calls: a block no longer than the remaining skip is used up whole
    // and produces no output.
    if (mInputSkip > 0)
    {
        if (l <= mInputSkip)
        {
            mInputSkip -= l;
            return 0;
        }

        ip += mInputSkip;
        l -= mInputSkip;
        mInputSkip = 0;
    }

    double* op = op0;

    while (l > 0)
    {
        mRing.append (ip, l);
        op = mIsWhole ? convolveWhole (op) : convolvePolynomial (op);

        if (! mIsWhole && mOutCtr > 1000)
        {
            // Rebase so the positions keep their precision.
            mOutCtr = 0;
            mLastIntPos = 0;
            // After the reset, the next position (1 + mInitFracPosPoly) * ratio equals ratio +
            // mFracPosPoly. It is measured from the current read point, since mLastIntPos is now
            // 0, so the output timing carries on unchanged.
            mInitFracPosPoly = mFracPosPoly * mDstSampleRate / mSrcSampleRate;
        }
    }

    // The count is the number of outputs written from op0; op0 itself is not moved.
    return (int) (op - op0);
}
} // namespace zrs
