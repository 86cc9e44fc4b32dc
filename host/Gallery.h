#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace orvelhost
{
/** One sheet of the widget gallery: a component, built for the gallery's processor, that lays
    out and labels samples of one widget family at its own size. */
struct GallerySheet
{
    const char* name;
    std::function<std::unique_ptr<juce::Component> (ZELProcessorInterface*)> create;
};

/** Every sheet, in the order they are written. Widget families add their rows here. */
const std::vector<GallerySheet>& getGallerySheets();

/** Paints every sheet off screen and writes folder/<sheet>-1x.png and folder/<sheet>-2x.png
    (twice the size) with the processor's services and the system's look-and-feel as JUCE's
    default. Returns the files written; throws HostError when a file cannot be written. */
juce::Array<juce::File> writeGallery (const juce::File& folder, ZELProcessorInterface* processorInterface);

/** orvel-host gallery: writeGallery with a processor of our own; prints the files. */
int runGallery (const juce::File& folder);
} // namespace orvelhost
