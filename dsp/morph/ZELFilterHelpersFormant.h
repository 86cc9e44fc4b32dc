#pragma once

/** Formant tables of the 12 dB vowel modes: per formant 1..5, the Q at the lowest and highest
    resonance and the frequency multiples of the cutoff for each vowel. */
namespace ZELFilterHelpers
{
namespace Formant
{
inline constexpr float Q_Min[5] = { 0.70710677f, 0.7427141f, 1.0225742f, 1.0206803f, 1.0575373f };
inline constexpr float Q_Max[5] = { 14.424063f, 21.432383f, 29.508259f, 29.45361f, 30.517183f };

inline constexpr float Soprano_FreqScalar_E[5] = { 1.0f, 5.714286f, 8.0f, 10.285714f, 14.142858f };
inline constexpr float Soprano_FreqScalar_O[5] = { 0.7777778f, 2.2857144f, 8.085714f, 10.857142f, 14.285714f };
inline constexpr float Soprano_FreqScalar_A[5] = { 2.2857144f, 3.2857144f, 8.285714f, 11.142858f, 14.0f };
inline constexpr float Soprano_FreqScalar_I[5] = { 0.7714286f, 6.114286f, 8.428572f, 11.142858f, 14.142858f };
inline constexpr float Soprano_FreqScalar_U[5] = { 0.9285714f, 2.0f, 7.714286f, 10.857142f, 14.285714f };

inline constexpr float Bass_FreqScalar_A[5] = { 1.5f, 2.6f, 5.625f, 6.125f, 6.875f };
inline constexpr float Bass_FreqScalar_E[5] = { 1.0f, 4.05f, 6.0f, 7.0f, 7.75f };
inline constexpr float Bass_FreqScalar_I[5] = { 0.625f, 4.375f, 6.5f, 7.625f, 8.35f };
inline constexpr float Bass_FreqScalar_O[5] = { 1.0f, 1.875f, 6.0f, 6.5f, 7.25f };
inline constexpr float Bass_FreqScalar_U[5] = { 0.875f, 1.5f, 6.0f, 6.6875f, 7.375f };
} // namespace Formant
} // namespace ZELFilterHelpers
