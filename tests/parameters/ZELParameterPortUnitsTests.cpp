// A parameter as an LV2 host sees it: a port value in the unit the editor shows (hertz,
// decibels, per cent) reaches the same value as the editor's own text of it, in whichever of the
// parameter's mappings is current, and the plug-in reports its value back in that unit.
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterPortUnits.h"
#include "parameters/ZELParameterTable.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

namespace test_zel_parameter_port_units_tests
{
enum Row
{
    Input = 0,
    DryWet = 2,
    Cutoff = 3,
    Resonance = 4,
    LowBand = 8
};

struct PortCase
{
    const char* name;
    int row;
    int mapping; // the current mapping: 1 is Cutoff tuned to notes, a bipolar Resonance
    float portValue; // what the host writes
    const char* text; // what a user types into the editor for the value the port must reach
    float portBack; // what the plug-in then reports to the host
    friend void PrintTo (const PortCase& c, std::ostream* os) { *os << c.name; }
};

class ParameterPortUnits : public ::testing::TestWithParam<PortCase>
{
protected:
    orveltest::TestProcessorInterface processor;
};

TEST_P (ParameterPortUnits, APortValueReachesWhatTheEditorsTextOfItReaches)
{
    const auto& c = GetParam();
    ZELParameter parameter (c.row, &processor, ZELParameters::getParameterInfo (c.row));
    parameter.setCurrentMappingSkipModel (c.mapping);

    const auto normalised = ZELParameterPortUnits::toNormalised (parameter, c.portValue);
    EXPECT_NEAR (normalised, parameter.getValueForText (c.text), 1.0e-6f);
    EXPECT_NEAR (ZELParameterPortUnits::toPortValue (parameter, normalised), c.portBack, std::abs (c.portBack) * 1.0e-5f + 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Cases, ParameterPortUnits,
                          ::testing::Values (PortCase { "CutoffInHertz", Cutoff, 0, 500.0f, "500 Hz", 500.0f },
                                             PortCase { "CutoffInKilohertz", Cutoff, 0, 4300.0f, "4.3 kHz", 4300.0f },
                                             PortCase { "LowBandInHertz", LowBand, 0, 160.0f, "160 Hz", 160.0f },
                                             PortCase { "InputInDecibels", Input, 0, -12.0f, "-12 dB", -12.0f },
                                             PortCase { "DryWetInPercent", DryWet, 0, 50.0f, "50%", 50.0f },
                                             PortCase { "BipolarResonanceBelowZero", Resonance, 1, -40.0f, "-40%", -40.0f },
                                             PortCase { "CutoffTunedToNotesStillInHertz", Cutoff, 1, 440.0f, "A3", 440.0f },
                                             // Outside the current mapping's range: its nearest end.
                                             PortCase { "CutoffBelowItsRange", Cutoff, 0, 5.0f, "20 Hz", 20.0f },
                                             PortCase { "CutoffAboveItsRange", Cutoff, 0, 1.0e9f, "20 kHz", 20000.0f },
                                             PortCase { "UnipolarResonanceBelowZero", Resonance, 0, -40.0f, "0%", 0.0f },
                                             PortCase { "InputFarBelowItsRange", Input, 0, -1000.0f, "-60 dB", -60.0f }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

// Hosts show the value as it comes: a default of 0 dB reads 0, not the float residue of its
// normalised position (-1.4e-6 dB).
TEST (ParameterPortDefaults, ReadAsTheEditorShowsThem)
{
    orveltest::TestProcessorInterface processor;

    for (const auto& [row, shown] : { std::pair { Input, 0.0f }, { DryWet, 100.0f }, { Cutoff, 2500.0f }, { Resonance, 25.0f } })
    {
        ZELParameter parameter (row, &processor, ZELParameters::getParameterInfo (row));
        EXPECT_EQ (ZELParameterPortUnits::toPortValue (parameter, parameter.getDefaultValue()), shown) << parameter.getName (64);
        EXPECT_EQ (ZELParameterPortUnits::describe (parameter).defaultValue, shown) << parameter.getName (64);
    }
}
} // namespace test_zel_parameter_port_units_tests
