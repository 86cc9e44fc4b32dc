/*
 * Hosts one LV2 plug-in from one bundle through lilv, as a small C test host. smallHostLoad finds
 * the plug-in and allocates per-port arrays. smallHostInstantiate makes an instance, connects
 * control and atom ports and, through connectAudio, audio buffers, then activates it. smallHostRun
 * fills the inputs with a noise that runs on across blocks and an optional event, counts the run's
 * allocations and folds every output sample into a running hash. URIs map through one process-wide
 * table under a mutex, and smallHostFree empties that table along with the host.
 */
#include "LV2SmallHost.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>

#include <dlfcn.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* maxUris caps the URI table: once it is full, new URIs map to 0. atomBytes is the size of each
   atom port buffer. */
enum
{
    maxUris = 256,
    atomBytes = 65536
};

/* The plug-in maps from more than one thread. */
static pthread_mutex_t urisLock = PTHREAD_MUTEX_INITIALIZER;
/* uris[i] is a heap copy of the URI whose URID is i + 1; smallHostFree releases the copies. */
static char* uris[maxUris];
static uint32_t numUris = 0;

/* Looks the URI up by linear search and appends it when new. The first URI mapped gets 1 and a
   repeat gets its earlier id, so every URID is an index into uris plus one. */
LV2_URID smallHostMap (const char* uri)
{
    LV2_URID urid = 0;
    pthread_mutex_lock (&urisLock);

    for (uint32_t i = 0; i < numUris && urid == 0; ++i)
        if (strcmp (uris[i], uri) == 0)
            urid = i + 1;

    /* A full table leaves urid at 0, which LV2 reserves for no URI. */
    if (urid == 0 && numUris < maxUris)
    {
        uris[numUris] = strdup (uri);
        urid = ++numUris;
    }

    pthread_mutex_unlock (&urisLock);
    return urid;
}

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void) handle;
    return smallHostMap (uri);
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void) handle;
    pthread_mutex_lock (&urisLock);
    /* Ids outside 1..numUris, 0 included, unmap to NULL. */
    const char* uri = urid > 0 && urid <= numUris ? uris[urid - 1] : NULL;
    pthread_mutex_unlock (&urisLock);
    return uri;
}

/* Both handles stay NULL: the callbacks ignore them and work on the static table. */
LV2_URID_Map smallHostMapFeature = { NULL, mapUri };
LV2_URID_Unmap smallHostUnmapFeature = { NULL, unmapUri };

static LV2_Feature mapFeature = { LV2_URID__map, &smallHostMapFeature };
static LV2_Feature unmapFeature = { LV2_URID__unmap, &smallHostUnmapFeature };
/* Its data is set by smallHostNewInstance just before each instantiation. */
static LV2_Feature optionsFeature = { LV2_OPTIONS__options, NULL };
static LV2_Feature boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
/* A NULL-terminated list. Instantiation and smallHostFeatures hand out this same array, so its
   options entry points to whatever the last instantiation was given. */
static const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };

const LV2_Feature* const* smallHostFeatures (void)
{
    return features;
}

int smallHostLoad (SmallHost* host, const char* bundleDir, const char* pluginUri)
{
    memset (host, 0, sizeof *host);
    /* The noise generator starts from 1 and the hash from its fixed starting value, so two runs
       fed the same blocks produce the same hash. */
    host->noise = 1;
    host->hash = 14695981039346656037ull;
    host->world = lilv_world_new();

    char bundlePath[4096];
    snprintf (bundlePath, sizeof bundlePath, "%s/", bundleDir); /* lilv wants a bundle's folder to end in a slash */
    LilvNode* bundle = lilv_new_file_uri (host->world, NULL, bundlePath);
    /* Loads only this bundle's data, not every installed bundle, so the lookup below sees only the
       plug-ins of bundleDir. */
    lilv_world_load_bundle (host->world, bundle);
    lilv_node_free (bundle);

    LilvNode* uri = lilv_new_uri (host->world, pluginUri);
    host->plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host->world), uri);
    lilv_node_free (uri);

    if (host->plugin == NULL)
    {
        fprintf (stderr, "no such plug-in: %s in %s\n", pluginUri, bundleDir);
        /* The world stays allocated on failure; smallHostFree still releases it, because the
           memset zeroed every other pointer. */
        return 1;
    }

    /* The plug-in's library stays loaded until the process ends, as in most hosts (lilv would
       unload it with its last instance): a leak check at exit then still sees what the
       library's static objects, and those of the libraries it loaded, hold. */
    char* library = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_library_uri (host->plugin)), NULL);

    if (library != NULL)
        dlopen (library, RTLD_NOW | RTLD_NODELETE);

    lilv_free (library);

    host->numPorts = lilv_plugin_get_num_ports (host->plugin);
    /* One slot per port, whatever its kind, so a port index addresses controls, audio and
       audioIsInput directly. For ports that are not audio, audio stays NULL and audioIsInput stays
       0. */
    host->controls = calloc (host->numPorts, sizeof (float));
    host->audio = calloc (host->numPorts, sizeof (float*));
    host->audioIsInput = calloc (host->numPorts, sizeof (int));
    /* Allocated as 8-byte units, so each buffer holds atomBytes bytes aligned for the 64-bit
       fields of atom sequences. */
    host->atomIn = calloc (atomBytes / 8, 8);
    host->atomOut = calloc (atomBytes / 8, 8);
    return 0;
}

static int isPortA (const SmallHost* host, const LilvPort* port, const char* classUri)
{
    LilvNode* node = lilv_new_uri (host->world, classUri);
    const int result = lilv_port_is_a (host->plugin, port, node) ? 1 : 0;
    lilv_node_free (node);
    return result;
}

/* Audio buffers of at least n samples each, connected. */
static void connectAudio (SmallHost* host, uint32_t n)
{
    /* Returns early when the buffers are already large enough. A capacity of 0 means the current
       instance is not yet connected, which is why smallHostInstantiate resets it. */
    if (n <= host->capacity && host->capacity > 0)
        return;

    /* A block of 0 still gets 1-sample buffers, so the early return above takes effect next time.
       For example, a capacity of 256 followed by n = 512 reallocates and reconnects every audio
       port with 512 samples. */
    host->capacity = n > 0 ? n : 1;

    for (uint32_t index = 0; index < host->numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (host->plugin, index);

        if (isPortA (host, port, LV2_CORE__AudioPort))
        {
            host->audioIsInput[index] = isPortA (host, port, LV2_CORE__InputPort);
            free (host->audio[index]);
            host->audio[index] = calloc (host->capacity, sizeof (float));
            lilv_instance_connect_port (host->instance, index, host->audio[index]);
        }
    }
}

LilvInstance* smallHostNewInstance (SmallHost* host, double sampleRate, const LV2_Options_Option* options)
{
    static const LV2_Options_Option noOptions[] = { { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL } };
    /* The empty option alone terminates an empty list, so the plug-in always receives a valid
       options array. */
    optionsFeature.data = (void*) (options != NULL ? options : noOptions);
    return lilv_plugin_instantiate (host->plugin, sampleRate, features);
}

int smallHostInstantiate (SmallHost* host, double sampleRate, const LV2_Options_Option* options)
{
    LilvInstance* made = smallHostNewInstance (host, sampleRate, options);

    /* The instance before goes only now, so that the plug-in's library stays loaded. */
    if (host->instance != NULL)
    {
        lilv_instance_deactivate (host->instance);
        lilv_instance_free (host->instance);
    }

    host->instance = made;
    /* Forces connectAudio to reconnect its buffers to the new instance, even when they are already
       large enough. */
    host->capacity = 0;

    if (host->instance == NULL)
        return 1;

    for (uint32_t index = 0; index < host->numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (host->plugin, index);

        if (isPortA (host, port, LV2_ATOM__AtomPort))
        {
            const int input = isPortA (host, port, LV2_CORE__InputPort);
            /* All atom inputs share atomIn and all atom outputs share atomOut. */
            lilv_instance_connect_port (host->instance, index, input ? host->atomIn : host->atomOut);
        }
        else if (! isPortA (host, port, LV2_CORE__AudioPort))
        {
            /* Every port that is neither atom nor audio is treated as a control and starts at its
               declared default, or at 0 when none is declared. */
            LilvNode* value = NULL;
            lilv_port_get_range (host->plugin, port, &value, NULL, NULL);
            host->controls[index] = value != NULL ? lilv_node_as_float (value) : 0.0f;
            lilv_node_free (value);
            lilv_instance_connect_port (host->instance, index, &host->controls[index]);
        }
    }

    /* The audio buffers are connected before activation, with 256 samples to begin with; larger
       blocks grow them in smallHostRun. */
    connectAudio (host, 256);
    lilv_instance_activate (host->instance);
    return 0;
}

/* Runs work on context and returns the allocations counted meanwhile, which smallHostRun stores in
   allocations. */
long orvelAllocationsDuring (void (*work) (void*), void* context);

/* Bundles instance and block length into the single context pointer the counting call passes
   through. */
typedef struct
{
    LilvInstance* instance;
    uint32_t n;
} RunArguments;

static void runInstance (void* context)
{
    const RunArguments* arguments = context;
    lilv_instance_run (arguments->instance, arguments->n);
}

void smallHostRun (SmallHost* host, uint32_t n, const LV2_Atom* event, int* finite, float* peak)
{
    connectAudio (host, n);

    LV2_Atom_Sequence* input = (LV2_Atom_Sequence*) host->atomIn;
    /* An empty sequence counts only its body header. Times are in frames, since unit is 0. */
    input->atom.size = sizeof (LV2_Atom_Sequence_Body);
    input->atom.type = smallHostMap (LV2_ATOM__Sequence);
    input->body.unit = 0;
    input->body.pad = 0;

    if (event != NULL)
    {
        LV2_Atom_Event* first = (LV2_Atom_Event*) (input + 1);
        first->time.frames = 0;
        memcpy (&first->body, event, sizeof (LV2_Atom) + event->size);
        /* The event sits right after the sequence header at frame 0. The size grows by the event
           header plus the body padded to 8 bytes: a body of 4 bytes adds 16 + 8 = 24. */
        input->atom.size += (uint32_t) (sizeof (LV2_Atom_Event) + lv2_atom_pad_size (event->size));
    }

    LV2_Atom_Sequence* output = (LV2_Atom_Sequence*) host->atomOut;
    /* The output is offered as a Chunk of the buffer's whole capacity, into which the plug-in
       writes its sequence. */
    output->atom.size = atomBytes - sizeof (LV2_Atom);
    output->atom.type = smallHostMap (LV2_ATOM__Chunk);

    int outputPort = 0;

    for (uint32_t index = 0; index < host->numPorts; ++index)
    {
        if (host->audio[index] == NULL)
            continue;

        if (host->audioIsInput[index])
        {
            /* Each input port starts from the same generator state, so all of them carry the same
               signal. */
            uint32_t noise = host->noise;

            /* A continuous signal: every block goes on where the one before it ended. */
            for (uint32_t i = 0; i < n; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                /* The state divided by 2^32 lies in [0, 1), so each sample lies in [-0.5, 0.5): a
                   state of 0 gives -0.5 and a state of 2^31 gives 0. */
                host->audio[index][i] = (float) ((double) noise / 4294967296.0 - 0.5);
            }
        }
        else
        {
            outputPort = 1;

            /* Outputs are prefilled with NaN, so a sample the plug-in leaves unwritten makes
               finite 0. */
            for (uint32_t i = 0; i < n; ++i)
                host->audio[index][i] = nanf ("");
        }
    }

    /* Advances the shared generator by exactly n steps, the same steps each input took, so the
       next block continues the signal. */
    for (uint32_t i = 0; i < n; ++i)
        host->noise = host->noise * 1664525u + 1013904223u;

    RunArguments arguments = { host->instance, n };
    host->allocations = orvelAllocationsDuring (runInstance, &arguments);

    int allFinite = 1;
    float largest = 0.0f;

    /* Frame by frame, so that the hash does not depend on how the audio was cut into blocks. */
    for (uint32_t i = 0; i < n && outputPort; ++i)
    {
        for (uint32_t index = 0; index < host->numPorts; ++index)
        {
            if (host->audio[index] == NULL || host->audioIsInput[index])
                continue;

            const float sample = host->audio[index][i];
            allFinite = allFinite && isfinite (sample);
            /* Non-finite samples are left out of the peak, which stays 0 when no output sample is
               finite. */
            largest = isfinite (sample) && fabsf (sample) > largest ? fabsf (sample) : largest;
            uint32_t bits = 0;
            memcpy (&bits, &sample, sizeof bits);
            /* Each sample's bit pattern is XORed in, then the hash is multiplied by the prime,
               output ports in index order within each frame. */
            host->hash = (host->hash ^ bits) * 1099511628211ull;
        }
    }

    if (finite != NULL)
        *finite = allFinite;

    if (peak != NULL)
        *peak = largest;
}

int smallHostPortIndex (const SmallHost* host, const char* symbol)
{
    LilvNode* name = lilv_new_string (host->world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol (host->plugin, name);
    lilv_node_free (name);
    return port != NULL ? (int) lilv_port_get_index (host->plugin, port) : -1;
}

const void* smallHostRetrieveRaw (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const SmallHostRawProperty* property = handle;

    /* A handle key of 0 matches any key. Otherwise only its own key gets the bytes, and every
       other key gets NULL. */
    if (property->key != 0 && key != property->key)
        return NULL;

    *size = property->size;
    *type = smallHostMap (LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return property->bytes;
}

char* smallHostReadFile (const char* path, size_t* size)
{
    FILE* file = fopen (path, "rb");

    if (file == NULL)
        return NULL;

    fseek (file, 0, SEEK_END);
    *size = (size_t) ftell (file);
    fseek (file, 0, SEEK_SET);

    /* An empty file still gets a 1-byte block, so NULL means only that the file could not be
       opened or read; size is then 0. */
    char* bytes = malloc (*size > 0 ? *size : 1);

    /* A short read frees the block and returns NULL. */
    if (bytes != NULL && fread (bytes, 1, *size, file) != *size)
    {
        free (bytes);
        bytes = NULL;
    }

    fclose (file);
    return bytes;
}

void smallHostFree (SmallHost* host)
{
    if (host->instance != NULL)
    {
        lilv_instance_deactivate (host->instance);
        lilv_instance_free (host->instance);
    }

    for (uint32_t index = 0; index < host->numPorts; ++index)
        free (host->audio[index]);

    free (host->audio);
    free (host->audioIsInput);
    free (host->controls);
    free (host->atomIn);
    free (host->atomOut);
    lilv_world_free (host->world);

    /* Emptying the URI table makes the next mapping start again at 1, so URIDs handed out before
       no longer hold. */
    for (uint32_t i = 0; i < numUris; ++i)
        free (uris[i]);

    numUris = 0;
}
