#pragma once

// The plug-in bundle exports the DSP function libraries under their own names, while everything
// else it contains stays hidden. Mark each exported function (never a class: static data, class
// tables, vtables and typeinfo must stay hidden) and define it out of line, so that the
// definition is emitted whether or not anything in the bundle calls it.
#define ZDSP_EXPORT __attribute__ ((visibility ("default")))

// A library function kept out of the bundle's dynamic symbol table on purpose (a generic C name
// that must not land in a host's global scope), hidden whatever the build's default visibility.
#define ZDSP_HIDDEN __attribute__ ((visibility ("hidden")))
