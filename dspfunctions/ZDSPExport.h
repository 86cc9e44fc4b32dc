#pragma once

// The plug-in bundle exports the DSP function libraries under their own names, while everything
// else it contains stays hidden. Mark each exported function (never a class: static data, class
// tables, vtables and typeinfo must stay hidden) and define it out of line, so that the
// definition is emitted whether or not anything in the bundle calls it.
#define ZDSP_EXPORT __attribute__ ((visibility ("default")))
