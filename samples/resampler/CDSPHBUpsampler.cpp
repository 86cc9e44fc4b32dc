/*
 * Doubles the sample rate with short symmetric half-band kernels chosen by steepness and kind. The
 * constructor copies the chosen kernel and picks the convolvePairs instance of that length.
 * process appends input to the mirrored ring, writes two outputs for each sample that has mFltLen
 * samples of lookahead, then drops the leading latency outputs. CDSPHBDownsampler also uses
 * getKernel to pick its kernels.
 */
#include "samples/resampler/CDSPHBUpsampler.h"

#include <algorithm>

namespace zrs
{
namespace
{
constexpr double HBKernel_11A[11] = { 0.6266716770694815, -0.1840715334263588, 0.08552999561083605, -0.04134683146236131, 0.018844831691322637, -0.007712517036539499, 0.0027268674860562087, -0.0007974502850105723, 0.00018116344606360795, -2.8569149754241848e-05, 2.3667022010173616e-06 };
constexpr double HBKernel_6B[6] = { 0.6127839227146435, -0.15000053762513338, 0.04757532351136496, -0.012320702802243476, 0.0021462442592348487, -0.0001842509238189294 };
constexpr double HBKernel_5C[5] = { 0.6062680828523072, -0.13588224032740795, 0.035544305238309, -0.006512702237728965, 0.0005825544956595077 };
constexpr double HBKernel_4D[4] = { 0.5983502865716359, -0.11999986086623511, 0.024132530854004228, -0.0024829565686819706 };
constexpr double HBKernel_3E[3] = { 0.5860080813939679, -0.09776218588006778, 0.01175410455449303 };
constexpr double HBKernel_3F[3] = { 0.5859551474467424, -0.09768272515679195, 0.01172757771111723 };
constexpr double HBKernel_2G[2] = { 0.5625070592247968, -0.0625070597563784 };

constexpr double HBKernelThird_8A[8] = { 0.6198061094777505, -0.16654070578314714, 0.06441656744173033, -0.023307744348719822, 0.006990915737231244, -0.0015871946293364403, 0.00024017727382382763, -1.8125308241541697e-05 };
constexpr double HBKernelThird_5B[5] = { 0.6067685917055434, -0.13689667009876413, 0.03628851263192682, -0.006783885530503535, 0.0006234516767708755 };
constexpr double HBKernelThird_4C[4] = { 0.5985101236391722, -0.1202888523997822, 0.024294521083140615, -0.0025157924156609776 };
constexpr double HBKernelThird_3D[3] = { 0.5860629621032323, -0.09784464476512303, 0.011781683046528768 };
constexpr double HBKernelThird_3E[3] = { 0.5859688723420108, -0.0977033211130803, 0.011734448777069783 };
constexpr double HBKernelThird_3F[3] = { 0.5859453433674705, -0.09766801583863982, 0.011722672471262996 };
constexpr double HBKernelThird_2G[2] = { 0.5625031374494346, -0.06250313755443535 };

/** Output pairs from the window: the sample that stays and the one between it and the next. The
    kernel length is a template argument so each length gets its own unrolled sum. */
template <int N>
void convolvePairs (double* op, const double* buf, const double* c, int pairs, int& readPos)
{
    int rp = readPos;

    for (int j = 0; j < pairs; ++j)
    {
        // x points at the centre sample x[i], and the window covers x[i - N + 1] .. x[i + N]: 2N
        // samples starting at rp.
        const double* x = buf + rp + N - 1;   // x[i]
        double s = 0.0;

        // Each coefficient weights one sample on each side of the midpoint between x[i] and x[i +
        // 1]. Because the coefficients add up to 0.5, a constant input gives s equal to that
        // constant.
        for (int k = 0; k < N; ++k)
            s += c[k] * (x[-k] + x[1 + k]);

        // The even output copies the input sample unchanged; only the odd output is filtered.
        op[2 * j] = x[0];
        op[2 * j + 1] = s;
        // rp wraps at kBufLen, which is 512.
        rp = (rp + 1) & 511;
    }

    readPos = rp;
}

using UpConvFn = void (*) (double*, const double*, const double*, int, int&);

// The table is indexed by kernel length minus one, and each length up to kMaxKernel has its own
// instantiation.
constexpr UpConvFn FltConvFn[CDSPHBUpsampler::kMaxKernel] = {
    convolvePairs<1>, convolvePairs<2>, convolvePairs<3>, convolvePairs<4>, convolvePairs<5>,
    convolvePairs<6>, convolvePairs<7>, convolvePairs<8>, convolvePairs<9>, convolvePairs<10>,
    convolvePairs<11>, convolvePairs<12>, convolvePairs<13>, convolvePairs<14>
};
} // namespace

void CDSPHBUpsampler::getHBFilter (int steepIndex, const double*& coeffs, int& count)
{
    // A negative index is treated as 0, which selects the longest kernel.
    switch (std::max (0, steepIndex))
    {
        case 0:  coeffs = HBKernel_11A; count = 11; break;
        case 1:  coeffs = HBKernel_6B;  count = 6;  break;
        case 2:  coeffs = HBKernel_5C;  count = 5;  break;
        case 3:  coeffs = HBKernel_4D;  count = 4;  break;
        case 4:  coeffs = HBKernel_3E;  count = 3;  break;
        case 5:  coeffs = HBKernel_3F;  count = 3;  break;
        default: coeffs = HBKernel_2G;  count = 2;  break;
    }
}

void CDSPHBUpsampler::getHBFilterThird (int steepIndex, const double*& coeffs, int& count)
{
    switch (std::max (0, steepIndex))
    {
        case 0:  coeffs = HBKernelThird_8A; count = 8; break;
        case 1:  coeffs = HBKernelThird_5B; count = 5; break;
        case 2:  coeffs = HBKernelThird_4C; count = 4; break;
        case 3:  coeffs = HBKernelThird_3D; count = 3; break;
        case 4:  coeffs = HBKernelThird_3E; count = 3; break;
        case 5:  coeffs = HBKernelThird_3F; count = 3; break;
        default: coeffs = HBKernelThird_2G; count = 2; break;
    }
}

void CDSPHBUpsampler::getKernel (int steepIndex, bool isThird, const double*& coeffs, int& count)
{
    if (isThird)
        getHBFilterThird (steepIndex, coeffs, count);
    else
        getHBFilter (steepIndex, coeffs, count);
}

CDSPHBUpsampler::CDSPHBUpsampler (int steepIndex, bool isThird, double prevLatency)
{
    const double* coeffs = nullptr;
    getKernel (steepIndex, isThird, coeffs, mFltLen);
    std::copy (coeffs, coeffs + mFltLen, mFlt);
    mConvFn = FltConvFn[mFltLen - 1];

    // A delay of prevLatency input samples becomes twice as many output samples. The whole part is
    // skipped and the fraction is passed on, so 1.3 gives 2 skipped outputs and 0.6.
    mLatency = (int) (2.0 * prevLatency);
    mLatencyFrac = 2.0 * prevLatency - mLatency;
    mRing.setHalfLen (mFltLen);

    clear();
}

int CDSPHBUpsampler::getInLenBeforeOutPos (int reqOutPos) const
{
    // With mFltLen 11, reqOutPos 10 and no latency, 5 + 11 = 16 inputs are needed.
    return (int) ((reqOutPos + mLatency + mLatencyFrac) * 0.5) + mFltLen;
}

void CDSPHBUpsampler::clear()
{
    mLatencySkip = mLatency;
    mRing.clear();
}

int CDSPHBUpsampler::process (double* ip, int l, double*& op0)
{
    double* op = op0;

    while (l > 0)
    {
        mRing.append (ip, l);

        if (mRing.bufLeft > mFltLen)
        {
            // Each pair needs mFltLen samples after its centre, so the last mFltLen samples in the
            // ring wait for more input.
            const int pairs = mRing.bufLeft - mFltLen;
            mConvFn (op, mRing.buf, mFlt, pairs, mRing.readPos);
            op += 2 * pairs;
            mRing.bufLeft = mFltLen;
        }
    }

    return skipLatencyOutputs (op0, (int) (op - op0), mLatencySkip);
}
} // namespace zrs
