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
#include "LV2SmallHost.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/state/state.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    blockLength = 256
};

static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    SmallHost* host = user;
    const int index = smallHostPortIndex (host, symbol);

    if (index < 0)
        return NULL;

    *size = sizeof (float);
    *type = smallHostMap (LV2_ATOM__Float);
    return &host->controls[index];
}

static void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    SmallHost* host = user;
    const int index = smallHostPortIndex (host, symbol);

    if (index >= 0 && size == sizeof (float) && type == smallHostMap (LV2_ATOM__Float))
        memcpy (&host->controls[index], value, sizeof (float));
}

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf (stderr, "usage: %s BUNDLE_DIR PLUGIN_URI STATE_KEY_URI FILE...\n", argv[0]);
        return 2;
    }

    SmallHost host;

    if (smallHostLoad (&host, argv[1], argv[2]) != 0)
        return 2;

    int32_t maxBlock = blockLength;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, smallHostMap (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), smallHostMap (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };

    if (smallHostInstantiate (&host, 48000.0, options) != 0)
    {
        fprintf (stderr, "the plug-in did not instantiate\n");
        return 2;
    }

    smallHostRun (&host, blockLength, NULL, NULL, NULL);

    const LV2_State_Interface* stateInterface = lilv_instance_get_extension_data (host.instance, LV2_STATE__interface);
    const uint32_t stateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const LV2_Feature* const* features = smallHostFeatures();

    for (int i = 4; i < argc; ++i)
    {
        printf ("%s: ", argv[i]);
        fflush (stdout);

        LilvState* before = lilv_state_new_from_instance (host.plugin, host.instance, &smallHostMapFeature, NULL, NULL, NULL, NULL,
                                                          portValue, &host, stateFlags, features);
        const char* status = "restored";
        size_t size = 0;
        char* bytes = smallHostReadFile (argv[i], &size);

        if (bytes == NULL)
            status = "unreadable";
        else if (strlen (argv[i]) > 4 && strcmp (argv[i] + strlen (argv[i]) - 4, ".ttl") == 0)
        {
            char* text = malloc (size + 1);
            memcpy (text, bytes, size);
            text[size] = 0;
            LilvState* state = lilv_state_new_from_string (host.world, &smallHostMapFeature, text);
            free (text);

            if (state == NULL)
                status = "not-a-state";
            else
                lilv_state_restore (state, host.instance, setPortValue, &host, 0, features);

            lilv_state_free (state);
        }
        else
        {
            SmallHostRawProperty property = { smallHostMap (argv[3]), bytes, size };
            const LV2_State_Status result = stateInterface->restore (lilv_instance_get_handle (host.instance), smallHostRetrieveRaw, &property, 0, features);
            status = result == LV2_STATE_SUCCESS ? "restored" : "refused";
        }

        free (bytes);
        smallHostRun (&host, blockLength, NULL, NULL, NULL);

        LilvState* after = lilv_state_new_from_instance (host.plugin, host.instance, &smallHostMapFeature, NULL, NULL, NULL, NULL,
                                                         portValue, &host, stateFlags, features);
        printf ("%s %s\n", status, lilv_state_equals (before, after) ? "unchanged" : "changed");
        fflush (stdout);
        lilv_state_free (before);
        lilv_state_free (after);
    }

    smallHostFree (&host);
    return 0;
}
