/* A minimal LV2 plug-in of our own that stands for another vendor's plug-in in the host tests:
   a stereo gain in dB with an enumerated mode (pass, invert, mute), so that a test can tell
   from the output level whether orvel-host set its control ports. */
#include <lv2/core/lv2.h>

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

enum { PORT_GAIN, PORT_MODE, PORT_IN_L, PORT_IN_R, PORT_OUT_L, PORT_OUT_R, PORT_COUNT };

typedef struct
{
    const float* gain;
    const float* mode;
    const float* in[2];
    float* out[2];
} Gain;

static LV2_Handle instantiate (const LV2_Descriptor* descriptor, double rate, const char* bundle,
                               const LV2_Feature* const* features)
{
    (void) descriptor; (void) rate; (void) bundle; (void) features;
    return (LV2_Handle) calloc (1, sizeof (Gain));
}

static void connect_port (LV2_Handle instance, uint32_t port, void* data)
{
    Gain* self = (Gain*) instance;

    switch (port)
    {
        case PORT_GAIN:  self->gain = (const float*) data; break;
        case PORT_MODE:  self->mode = (const float*) data; break;
        case PORT_IN_L:  self->in[0] = (const float*) data; break;
        case PORT_IN_R:  self->in[1] = (const float*) data; break;
        case PORT_OUT_L: self->out[0] = (float*) data; break;
        case PORT_OUT_R: self->out[1] = (float*) data; break;
        default: break;
    }
}

static void run (LV2_Handle instance, uint32_t samples)
{
    const Gain* self = (const Gain*) instance;
    const int mode = (int) lrintf (*self->mode);
    const float factor = mode == 2 ? 0.0f : (mode == 1 ? -1.0f : 1.0f) * powf (10.0f, *self->gain / 20.0f);

    for (int channel = 0; channel < 2; ++channel)
        for (uint32_t i = 0; i < samples; ++i)
            self->out[channel][i] = self->in[channel][i] * factor;
}

static void cleanup (LV2_Handle instance)
{
    free (instance);
}

static const LV2_Descriptor descriptor = {
    "urn:orvel-test:gain", instantiate, connect_port, NULL, run, NULL, cleanup, NULL
};

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : NULL;
}
