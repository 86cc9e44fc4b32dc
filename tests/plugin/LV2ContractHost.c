/* A small LV2 host in C on lilv that makes the calls its command line names, in order, whether
   the format allows them or not (a host's careless or broken use of a plug-in):

     orvel-lv2-contract-host BUNDLE_DIR PLUGIN_URI STEP...

   Steps, each answered on a line of its own ("<step>: <answer>"):
     instantiate RATE MAXBLOCK TYPE   an instance at RATE, told bufsz:maxBlockLength MAXBLOCK as an
                                      atom of TYPE (int, long or float), or told none (TYPE none)
     run N                            one block of N samples: a continuous noise in, the output checked
     port SYMBOL VALUE                the host's value of an input control port, read at the next block
     patch PROPERTY VALUE             a patch:Set of PROPERTY (a URI) to a float, sent with the next block
     state FILE [fail]                the state interface's save; FILE receives the text it stores, or
                                      with fail, the host's store function fails (a full disk)
     restore FILE                     the state interface's restore of the text in FILE
     memory-limit MIB                 from here on this thread's allocations of more than MIB
                                      mebibytes fail, as with no memory left (0: none fail)
     instances N                      N more instances (at 48 kHz, blocks of at most 256) made and
                                      freed one after another on a thread of the host's own while
                                      the plug-in's message thread runs (after instantiate: the
                                      host's own instance keeps it running), held up inside each
                                      hand-over (tests/support/stall/MessageThreadStall.h);
                                      answers how many were made and how many notifications the
                                      stall held up

   A block's answer holds whether every output sample is finite, the output's peak, a running
   hash of every output sample so far (equal when two runs produced the same output) and how
   many heap allocations the plug-in made during the block. */
#include "LV2SmallHost.h"
#include "tests/support/stall/MessageThreadStall.h"

/* The LV2 headers declare with redundant parentheses. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void answer (const char* step, const char* text)
{
    printf ("%s: %s\n", step, text);
    fflush (stdout);
}

typedef struct
{
    FILE* file;
    size_t size;
    int fails;
} StoredText;

static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags)
{
    (void) key, (void) type, (void) flags;
    StoredText* stored = handle;

    if (stored->fails)
        return LV2_STATE_ERR_NO_SPACE;

    /* The text without the zero byte that ends it. */
    const size_t length = size > 0 && ((const char*) value)[size - 1] == 0 ? size - 1 : size;
    stored->size += fwrite (value, 1, length, stored->file);
    return LV2_STATE_SUCCESS;
}

typedef struct
{
    SmallHost* host;
    int count;
    int made;
    int stalled;
} InstanceRun;

static void* makeInstances (void* context)
{
    InstanceRun* run = context;

    if (orvelStallBegin() != 0)
        return NULL;

    const int32_t maxBlock = 256;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, smallHostMap (LV2_BUF_SIZE__maxBlockLength), sizeof maxBlock, smallHostMap (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };

    for (int i = 0; i < run->count; ++i)
    {
        LilvInstance* instance = smallHostNewInstance (run->host, 48000.0, options);

        if (instance != NULL)
        {
            ++run->made;
            lilv_instance_free (instance);
        }
    }

    run->stalled = orvelStallEnd();
    return NULL;
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf (stderr, "usage: %s BUNDLE_DIR PLUGIN_URI STEP...\n", argv[0]);
        return 2;
    }

    SmallHost host;

    if (smallHostLoad (&host, argv[1], argv[2]) != 0)
        return 2;

    uint64_t eventBuffer[512];
    const LV2_Atom* pendingEvent = NULL;
    char text[256];

    for (int i = 3; i < argc;)
    {
        const char* step = argv[i];
        const int left = argc - i - 1;

        if (strcmp (step, "instantiate") == 0 && left >= 3)
        {
            /* Every type the option might come as, whatever the value. */
            int32_t asInt = (int32_t) strtoll (argv[i + 2], NULL, 10);
            int64_t asLong = strtoll (argv[i + 2], NULL, 10);
            float asFloat = strtof (argv[i + 2], NULL);
            const char* type = argv[i + 3];
            const int isLong = strcmp (type, "long") == 0, isFloat = strcmp (type, "float") == 0;
            const LV2_Options_Option options[] = {
                { LV2_OPTIONS_INSTANCE, 0, smallHostMap (LV2_BUF_SIZE__maxBlockLength),
                  isLong ? sizeof asLong : (isFloat ? sizeof asFloat : sizeof asInt),
                  smallHostMap (isLong ? LV2_ATOM__Long : (isFloat ? LV2_ATOM__Float : LV2_ATOM__Int)),
                  isLong ? (const void*) &asLong : (isFloat ? (const void*) &asFloat : (const void*) &asInt) },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
            };
            const int made = smallHostInstantiate (&host, strtod (argv[i + 1], NULL), strcmp (type, "none") == 0 ? options + 1 : options) == 0;
            answer (step, made ? "ok" : "refused");
            i += 4;
        }
        else if (strcmp (step, "run") == 0 && left >= 1 && host.instance != NULL)
        {
            int finite = 0;
            float peak = 0.0f;
            smallHostRun (&host, (uint32_t) strtoul (argv[i + 1], NULL, 10), pendingEvent, &finite, &peak);
            pendingEvent = NULL;
            snprintf (text, sizeof text, "%s peak %.6g hash %016" PRIx64 " allocations %ld", finite ? "finite" : "nonfinite", (double) peak,
                      host.hash, host.allocations);
            answer (step, text);
            i += 2;
        }
        else if (strcmp (step, "port") == 0 && left >= 2)
        {
            const int index = smallHostPortIndex (&host, argv[i + 1]);

            if (index >= 0)
                host.controls[index] = strtof (argv[i + 2], NULL);

            answer (step, index >= 0 ? "set" : "no-such-port");
            i += 3;
        }
        else if (strcmp (step, "patch") == 0 && left >= 2)
        {
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &smallHostMapFeature);
            lv2_atom_forge_set_buffer (&forge, (uint8_t*) eventBuffer, sizeof eventBuffer);
            LV2_Atom_Forge_Frame frame;
            const LV2_Atom_Forge_Ref set = lv2_atom_forge_object (&forge, &frame, 0, smallHostMap (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, smallHostMap (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, smallHostMap (argv[i + 1]));
            lv2_atom_forge_key (&forge, smallHostMap (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, strtof (argv[i + 2], NULL));
            lv2_atom_forge_pop (&forge, &frame);
            pendingEvent = lv2_atom_forge_deref (&forge, set);
            answer (step, "queued");
            i += 3;
        }
        else if (strcmp (step, "state") == 0 && left >= 1 && host.instance != NULL)
        {
            const LV2_State_Interface* state = lilv_instance_get_extension_data (host.instance, LV2_STATE__interface);
            const int fails = left >= 2 && strcmp (argv[i + 2], "fail") == 0;
            StoredText stored = { fopen (argv[i + 1], "wb"), 0, fails };
            const LV2_State_Status status = stored.file != NULL
                                                ? state->save (lilv_instance_get_handle (host.instance), store, &stored,
                                                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, smallHostFeatures())
                                                : LV2_STATE_ERR_UNKNOWN;

            if (stored.file != NULL)
                fclose (stored.file);

            snprintf (text, sizeof text, "%s %zu bytes", status == LV2_STATE_SUCCESS ? "ok" : "failed", stored.size);
            answer (step, text);
            i += 2 + fails;
        }
        else if (strcmp (step, "restore") == 0 && left >= 1 && host.instance != NULL)
        {
            const LV2_State_Interface* state = lilv_instance_get_extension_data (host.instance, LV2_STATE__interface);
            SmallHostRawProperty raw = { 0, NULL, 0 };
            raw.bytes = smallHostReadFile (argv[i + 1], &raw.size);
            const LV2_State_Status status = raw.bytes != NULL ? state->restore (lilv_instance_get_handle (host.instance), smallHostRetrieveRaw,
                                                                                &raw, 0, smallHostFeatures())
                                                              : LV2_STATE_ERR_UNKNOWN;
            free ((void*) raw.bytes);
            answer (step, status == LV2_STATE_SUCCESS ? "ok" : "refused");
            i += 2;
        }
        else if (strcmp (step, "instances") == 0 && left >= 1 && host.instance != NULL)
        {
            InstanceRun run = { &host, atoi (argv[i + 1]), 0, -1 };
            pthread_t maker;

            if (pthread_create (&maker, NULL, makeInstances, &run) == 0)
                pthread_join (maker, NULL);

            if (run.stalled < 0)
                snprintf (text, sizeof text, "the threads could not be arranged");
            else
                snprintf (text, sizeof text, "%d made and destroyed, %d notifications held up", run.made, run.stalled);

            answer (step, text);
            i += 2;
        }
        else if (strcmp (step, "memory-limit") == 0 && left >= 1)
        {
            const double mebibytes = strtod (argv[i + 1], NULL);
            orvelRefuseAllocationsLargerThan (mebibytes <= 0.0 ? 0 : (size_t) (mebibytes * 1024 * 1024));
            answer (step, "ok");
            i += 2;
        }
        else
        {
            fprintf (stderr, "not a step here: %s\n", step);
            smallHostFree (&host);
            return 2;
        }
    }

    smallHostFree (&host);
    return 0;
}
