#pragma once

/** The looks of a parameter knob; views pass these numbers to ZELKnobContainer::setKnobStyle.
    0..5 are rotary knobs, the others sliders. Each value has one layer group, which the knob's
    style factory builds (ZELParameterKnob::setKnobStyle). An int underneath, so that any number
    handed in is a value of the type and an unknown one can be refused: without it, a number
    outside 0..15 converted to the type is undefined. */
enum ZELParameterKnobStyle : int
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
