// What the audio thread pays per block for a parameter: a host set and the ramp read through
// the mapping's curve; and the cost of showing and parsing a value on the message thread.
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"

#include <benchmark/benchmark.h>

namespace
{
void setAndReadOneBlock (benchmark::State& state)
{
    ZELParameter parameter ((int) state.range (0), nullptr, ZELParameters::getParameterInfo ((int) state.range (0)));
    parameter.setRampLength (256);
    float value = 0.0f;

    for (auto _ : state)
    {
        value = value > 0.9f ? 0.0f : value + 0.01f;
        parameter.setValue (value);
        benchmark::DoNotOptimize (parameter.getNextSmoothMappedValue (256));
    }
}
BENCHMARK (setAndReadOneBlock)->Arg (0)->Arg (3)->ArgName ("row");   // decibel, frequency curve

void showAndParseText (benchmark::State& state)
{
    ZELParameter parameter ((int) state.range (0), nullptr, ZELParameters::getParameterInfo ((int) state.range (0)));

    for (auto _ : state)
    {
        const auto text = parameter.getText (0.42f, 100);
        benchmark::DoNotOptimize (parameter.getValueForText (text));
    }
}
BENCHMARK (showAndParseText)->Arg (0)->Arg (3)->ArgName ("row");
} // namespace
