/* A small LV2 host in C on lilv, the library jalv and Ardour use, that restores saved states
   into one running instance of a plug-in, the way a host reopening sessions does:

     orvel-lv2-state-host BUNDLE_DIR PLUGIN_URI STATE_KEY_URI FILE...

   A FILE ending in ".ttl" is a whole saved state in Turtle, restored with lilv_state_restore.
   Any other FILE holds the raw text of one state property (STATE_KEY_URI, an atom:String),
   handed to the plug-in's state interface exactly as its bytes are: in a heap block of their
   size, without a terminating zero unless the file holds one.

   For each FILE it prints "FILE: " before the restore (so a restore that ends the process names
   its state), then what the restore answered, runs one block and tells whether the instance's
   saved state changed with it: "FILE: <status> changed" or "FILE: <status> unchanged". */
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    maxUris = 256,
    maxPorts = 64,
    blockLength = 256,
    atomBytes = 65536
};

/* The plug-in maps from more than one thread. */
static pthread_mutex_t urisLock = PTHREAD_MUTEX_INITIALIZER;
static char* uris[maxUris];
static uint32_t numUris = 0;

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void) handle;
    LV2_URID urid = 0;
    pthread_mutex_lock (&urisLock);

    for (uint32_t i = 0; i < numUris && urid == 0; ++i)
        if (strcmp (uris[i], uri) == 0)
            urid = i + 1;

    if (urid == 0 && numUris < maxUris)
    {
        uris[numUris] = strdup (uri);
        urid = ++numUris;
    }

    pthread_mutex_unlock (&urisLock);
    return urid;
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void) handle;
    pthread_mutex_lock (&urisLock);
    const char* uri = urid > 0 && urid <= numUris ? uris[urid - 1] : NULL;
    pthread_mutex_unlock (&urisLock);
    return uri;
}

static float controls[maxPorts];
static float audio[maxPorts][blockLength];
static uint64_t atomIn[atomBytes / 8], atomOut[atomBytes / 8];
static const LilvPlugin* plugin;

static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    LilvWorld* world = user;
    LilvNode* name = lilv_new_string (world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, name);
    lilv_node_free (name);

    if (port == NULL)
        return NULL;

    *size = sizeof (float);
    *type = mapUri (NULL, LV2_ATOM__Float);
    return &controls[lilv_port_get_index (plugin, port)];
}

static void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    LilvWorld* world = user;
    LilvNode* name = lilv_new_string (world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, name);
    lilv_node_free (name);

    if (port != NULL && size == sizeof (float) && type == mapUri (NULL, LV2_ATOM__Float))
        memcpy (&controls[lilv_port_get_index (plugin, port)], value, sizeof (float));
}

typedef struct
{
    LV2_URID key;
    const char* bytes;
    size_t size;
} RawProperty;

static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const RawProperty* property = handle;

    if (key != property->key)
        return NULL;

    *size = property->size;
    *type = mapUri (NULL, LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return property->bytes;
}

static char* readFile (const char* path, size_t* size)
{
    FILE* file = fopen (path, "rb");

    if (file == NULL)
        return NULL;

    fseek (file, 0, SEEK_END);
    *size = (size_t) ftell (file);
    fseek (file, 0, SEEK_SET);

    /* exactly the file's bytes: a read past them is a read outside the input */
    char* bytes = malloc (*size > 0 ? *size : 1);

    if (bytes != NULL && fread (bytes, 1, *size, file) != *size)
    {
        free (bytes);
        bytes = NULL;
    }

    fclose (file);
    return bytes;
}

static void runBlock (LilvInstance* instance)
{
    LV2_Atom_Sequence* input = (LV2_Atom_Sequence*) atomIn;
    input->atom.size = sizeof (LV2_Atom_Sequence_Body);
    input->atom.type = mapUri (NULL, LV2_ATOM__Sequence);
    input->body.unit = 0;
    input->body.pad = 0;

    LV2_Atom_Sequence* output = (LV2_Atom_Sequence*) atomOut;
    output->atom.size = atomBytes - sizeof (LV2_Atom);
    output->atom.type = mapUri (NULL, LV2_ATOM__Chunk);

    lilv_instance_run (instance, blockLength);
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf (stderr, "usage: %s BUNDLE_DIR PLUGIN_URI STATE_KEY_URI FILE...\n", argv[0]);
        return 2;
    }

    LilvWorld* world = lilv_world_new();
    char bundlePath[4096];
    snprintf (bundlePath, sizeof bundlePath, "%s/", argv[1]); /* lilv wants a bundle's folder to end in a slash */
    LilvNode* bundle = lilv_new_file_uri (world, NULL, bundlePath);
    lilv_world_load_bundle (world, bundle);
    LilvNode* pluginUri = lilv_new_uri (world, argv[2]);
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);

    if (plugin == NULL || lilv_plugin_get_num_ports (plugin) > maxPorts)
    {
        fprintf (stderr, "no such plug-in: %s in %s\n", argv[2], argv[1]);
        return 2;
    }

    LV2_URID_Map map = { NULL, mapUri };
    LV2_URID_Unmap unmap = { NULL, unmapUri };
    int32_t maxBlock = blockLength;
    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), mapUri (NULL, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };
    LV2_Feature mapFeature = { LV2_URID__map, &map }, unmapFeature = { LV2_URID__unmap, &unmap },
                optionsFeature = { LV2_OPTIONS__options, options }, boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, 48000.0, features);

    if (instance == NULL)
    {
        fprintf (stderr, "the plug-in did not instantiate\n");
        return 2;
    }

    LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);

        if (lilv_port_is_a (plugin, port, audioPort))
            lilv_instance_connect_port (instance, index, audio[index]);
        else if (lilv_port_is_a (plugin, port, atomPort))
            lilv_instance_connect_port (instance, index, lilv_port_is_a (plugin, port, inputPort) ? atomIn : atomOut);
        else
        {
            LilvNode* value = NULL;
            lilv_port_get_range (plugin, port, &value, NULL, NULL);
            controls[index] = value != NULL ? lilv_node_as_float (value) : 0.0f;
            lilv_node_free (value);
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
    }

    lilv_instance_activate (instance);
    runBlock (instance);

    const LV2_State_Interface* stateInterface = lilv_instance_get_extension_data (instance, LV2_STATE__interface);
    const uint32_t stateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

    for (int i = 4; i < argc; ++i)
    {
        printf ("%s: ", argv[i]);
        fflush (stdout);

        LilvState* before = lilv_state_new_from_instance (plugin, instance, &map, NULL, NULL, NULL, NULL, portValue, world, stateFlags, features);
        const char* status = "restored";
        size_t size = 0;
        char* bytes = readFile (argv[i], &size);

        if (bytes == NULL)
            status = "unreadable";
        else if (strlen (argv[i]) > 4 && strcmp (argv[i] + strlen (argv[i]) - 4, ".ttl") == 0)
        {
            char* text = malloc (size + 1);
            memcpy (text, bytes, size);
            text[size] = 0;
            LilvState* state = lilv_state_new_from_string (world, &map, text);
            free (text);

            if (state == NULL)
                status = "not-a-state";
            else
                lilv_state_restore (state, instance, setPortValue, world, 0, features);

            lilv_state_free (state);
        }
        else
        {
            RawProperty property = { mapUri (NULL, argv[3]), bytes, size };
            const LV2_State_Status result = stateInterface->restore (lilv_instance_get_handle (instance), retrieve, &property, 0, features);
            status = result == LV2_STATE_SUCCESS ? "restored" : "refused";
        }

        free (bytes);
        runBlock (instance);

        LilvState* after = lilv_state_new_from_instance (plugin, instance, &map, NULL, NULL, NULL, NULL, portValue, world, stateFlags, features);
        printf ("%s %s\n", status, lilv_state_equals (before, after) ? "unchanged" : "changed");
        fflush (stdout);
        lilv_state_free (before);
        lilv_state_free (after);
    }

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    lilv_node_free (inputPort);
    lilv_node_free (atomPort);
    lilv_node_free (audioPort);
    lilv_node_free (pluginUri);
    lilv_node_free (bundle);
    lilv_world_free (world);

    for (uint32_t i = 0; i < numUris; ++i)
        free (uris[i]);

    return 0;
}
