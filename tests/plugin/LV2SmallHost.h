/* What the small LV2 hosts in C share: one plug-in of one bundle loaded through lilv (the
   library jalv and Ardour use), URIs mapped as hosts map them, an instance made with the
   features a JUCE plug-in requires and its ports connected to buffers of the host's own, blocks
   run with a continuous noise as input. */
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <stddef.h>
#include <stdint.h>

typedef struct
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    LilvInstance* instance;
    uint32_t numPorts;

    float* controls;          /* a value for every port; the control ports are connected to theirs */
    float** audio;            /* a buffer for every audio port, NULL for the others */
    int* audioIsInput;        /* for every port: whether it is an audio input */
    uint32_t capacity;        /* how many samples each audio buffer holds */
    uint64_t* atomIn;
    uint64_t* atomOut;

    uint32_t noise;           /* the input's generator, continuous from block to block */
    uint64_t hash;            /* of every output sample so far */
    long allocations;         /* the heap allocations of the last block's run (0 when not counted) */
} SmallHost;

/** Loads the plug-in; 0 when it is there, else a message on stderr. */
int smallHostLoad (SmallHost* host, const char* bundleDir, const char* pluginUri);

LV2_URID smallHostMap (const char* uri);
extern LV2_URID_Map smallHostMapFeature;
extern LV2_URID_Unmap smallHostUnmapFeature;

/** Instantiates with the features JUCE requires; options ends with an empty option (NULL for
    none). Connects every port to a buffer of the host's (controls at their defaults) and
    activates. The instance made before, if any, is freed. 0 when the plug-in made an instance. */
int smallHostInstantiate (SmallHost* host, double sampleRate, const LV2_Options_Option* options);

/** An instance besides the host's own, with the same features, neither connected nor activated
    (lilv_instance_free takes it down); NULL when the plug-in made none. */
LilvInstance* smallHostNewInstance (SmallHost* host, double sampleRate, const LV2_Options_Option* options);

/** The features smallHostInstantiate gave (for the state interface's calls). */
const LV2_Feature* const* smallHostFeatures (void);

/** Runs one block of n samples, with event (or nothing) in the input sequence: whether every
    output sample is finite and the output's peak go to the last two arguments (either may be
    NULL), every output sample into the host's hash and the plug-in's allocations during the run
    into allocations (counted where the program links orvel_counting_allocator). */
void smallHostRun (SmallHost* host, uint32_t n, const LV2_Atom* event, int* finite, float* peak);

/** The control port with the given symbol; -1 when there is none. */
int smallHostPortIndex (const SmallHost* host, const char* symbol);

/** One state property (an atom:String) handed to the plug-in's state interface exactly as its
    bytes are: the handle of smallHostRetrieveRaw. A key of 0 answers for every key. */
typedef struct
{
    LV2_URID key;
    const char* bytes;
    size_t size;
} SmallHostRawProperty;

const void* smallHostRetrieveRaw (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags);

/** A file's bytes in a heap block of exactly their size (a read past them is a read outside
    the input); NULL when it cannot be read. */
char* smallHostReadFile (const char* path, size_t* size);

void smallHostFree (SmallHost* host);

/** From now on the calling thread's allocations of more than bytes fail, as with no memory left
    (0: none fail); from the counting allocator the small hosts link. */
void orvelRefuseAllocationsLargerThan (size_t bytes);
