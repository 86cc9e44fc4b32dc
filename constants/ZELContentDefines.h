#pragma once

#include "constants/ZELSampleFileExtensions.h"

/*  Identifiers and file names of downloadable content; nothing in this product reads them.
    The preview file name is composed from the scrambled MP3 extension, whose header comes first
    so that the extension exists before the name is built. */

/** The default wavetable: its name, its identifier and its pack's, and the word-form identifier
    that older catalogues gave it (not a UUID). */
inline const juce::String DEFAULT_WAVETABLE_NAME { "Saw Square Sine" };
inline const juce::String DEFAULT_WAVETABLE_UUID { "31731208-35fa-fce8-9d01-5be16dbc5df7" };
inline const juce::String DEFAULT_WAVETABLE_PACK_ID { "bad2dc1a-9e00-0000-0000-000000000000" };
inline const juce::String LEGACY_DEFAULT_WAVETABLE_UUID { "default_wavetable_saw_square_sine" };

/** Names of the content kinds, by position: samples, wavetables, presets. */
inline const juce::StringArray ZELBackendContentTypeString { "Samples", "Wavetables", "Presets" };

/** File names inside a content pack. */
namespace ZELBackendContentDefines
{
inline const juce::String PACK_CONFIG_SLUG { "pack.json" };
inline const juce::String PRIMARY_IMAGE_SLUG { "primary_image.png" };
inline const juce::String AUDIO_PREVIEW_FILE_SLUG { "preview" + kVarnockMp3FileExtensions[0] };
} // namespace ZELBackendContentDefines
