#pragma once

#include "dspfunctions/ZDSPExport.h"

namespace zhb
{
/** Coefficients of two-path polyphase half-band IIR filters: the mean of two branches of
    first-order all-pass sections in z^-2, the second branch delayed by one sample; coefficient k
    belongs to branch k mod 2. Frequencies are relative to the sampling rate, the transition
    bandwidth tbw (0 < tbw < 0.5) is the full width of the band around 0.25, attenuations are
    positive dB, delays are in samples. Static functions only; any thread.

    Bad input: the analytic functions do not check their arguments (NaN or infinities pass
    through), except that `compute_order` and `compute_nbr_coefs_from_proto` always return a
    usable int: below about 0.97 dB (or for NaN) the order is 3 (one coefficient), and a
    transition bandwidth near 0 clamps the order to the int range. The delay-constrained designs
    return -1, with coef untouched, also when nbr_coefs lies outside 1 .. 256 (their scratch
    capacity). */
class PolyphaseIir2Designer
{
public:
    PolyphaseIir2Designer() = delete;

    /** 0 success; -1 the delay lies outside the delays of the two bounding bandwidths (or
        nbr_coefs outside 1 .. 256); -2 the attenuation reached lies outside [min_atten,
        max_atten]; -3 no convergence within 1000 bisection steps. */
    enum ResCode
    {
        ResCode_OK = 0,
        ResCode_FAIL_BOUNDS = -1,
        ResCode_FAIL_ATTEN = -2,
        ResCode_FAIL_PRECISION = -3
    };

    static constexpr int maxNbrCoefsForDelay = 256;

    ZDSP_EXPORT static int compute_nbr_coefs_from_proto (double attenuation, double tbw);
    ZDSP_EXPORT static double compute_atten_from_order_tbw (int nbr_coefs, double tbw);
    /** Fills coef and returns the count. */
    ZDSP_EXPORT static int compute_coefs (double coef[], double attenuation, double tbw);
    ZDSP_EXPORT static void compute_coefs_spec_order_tbw (double coef[], int nbr_coefs, double tbw);
    /** Searches the bandwidth in [tbw_a, tbw_b] whose design has the given phase (group) delay at
        f within tolerance; atten_out and tbw_out may be null. */
    ZDSP_EXPORT static ResCode compute_coefs_spec_order_pdly (double coef[], double* atten_out, double* tbw_out,
                                                              int nbr_coefs, double delay, double f, double tolerance,
                                                              double min_atten, double max_atten, double tbw_a,
                                                              double tbw_b);
    ZDSP_EXPORT static ResCode compute_coefs_spec_order_gdly (double coef[], double* atten_out, double* tbw_out,
                                                              int nbr_coefs, double delay, double f, double tolerance,
                                                              double min_atten, double max_atten, double tbw_a,
                                                              double tbw_b);
    ZDSP_EXPORT static double compute_phase_delay (const double coef[], int nbr_coefs, double f, bool flip);
    ZDSP_EXPORT static double compute_group_delay (const double coef[], int nbr_coefs, double f, bool flip);
    ZDSP_EXPORT static double compute_unit_phase_delay (double a, double f, bool flip);
    ZDSP_EXPORT static double compute_unit_group_delay (double a, double f, bool flip);

    // The design's steps.
    ZDSP_EXPORT static void compute_transition_param (double& k, double& q, double transition);
    ZDSP_EXPORT static int compute_order (double attenuation, double q);
    ZDSP_EXPORT static double compute_atten (double q, int order);
    ZDSP_EXPORT static double compute_coef (int index, double k, double q, int order);
    ZDSP_EXPORT static double compute_acc_num (double q, int order, int c);
    ZDSP_EXPORT static double compute_acc_den (double q, int order, int c);

    /** The delay of a coefficient set at f, as compute_phase_delay and compute_group_delay
        with flip = false. */
    using DelayFunction = double (*) (const double coef[], int nbr_coefs, double f, bool flip);

    /** The bisection shared by the two delay-constrained designs, over the delay function. */
    template <DelayFunction delayOf>
    ZDSP_EXPORT static ResCode compute_coefs_spec_order_delay (double coef[], double* atten_out, double* tbw_out,
                                                               int nbr_coefs, double delay, double f,
                                                               double tolerance, double min_atten,
                                                               double max_atten, double tbw_a, double tbw_b);
};
} // namespace zhb
