#pragma once

/** The looks of a parameter knob; views pass these numbers to ZELKnobContainer::setKnobStyle.
    0..5 are rotary knobs, the others sliders. Each value has one layer group, which the knob's
    style factory builds (ZELParameterKnob::setKnobStyle). */
enum ZELParameterKnobStyle
{
    MacroSmall = 0,
    MacroLarge = 1,
    MacroMini = 2,
    Gear = 3,
    LightSteelMini = 4,
    DarkSteelMini = 5,
    SliderHorizontalSmall = 6,
    SliderVerticalSmall = 7,
    SliderVerticalMini = 8,
    SliderHorizontalLarge = 9,
    SliderHorizontalMeterLarge = 10,
    SliderVerticalMeterLarge = 11,
    SliderHorizontalTiny = 12,
    SliderHorizontalDryWet = 13
};
