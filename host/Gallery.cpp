/*
 * Writes the widget gallery. An ordered table pairs each sheet name with a factory; writeGallery
 * builds each sheet against a processor interface, snapshots it off screen at 1x and 2x, and
 * writes each image to a PNG file. A scoped guard keeps the system's look-and-feel as JUCE's
 * default for the whole run. runGallery supplies a processor of its own and prints each path
 * written.
 */
#include "host/Gallery.h"

#include "host/GalleryControlsSheets.h"
#include "host/GalleryFilterViewSheets.h"
#include "host/GalleryKnobSheets.h"
#include "host/GalleryPanelsSheets.h"
#include "host/GallerySliderSheets.h"
#include "host/GalleryToolkitSheets.h"
#include "host/HostError.h"
#include "host/HostFiles.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/toolkit/ZELLookAndFeel.h"

#include <iostream>

namespace orvelhost
{
const std::vector<GallerySheet>& getGallerySheets()
{
    // A function-local static, built on the first call; its order is the order in which files are
    // written and returned.
    static const std::vector<GallerySheet> sheets {
        { "theme", createThemeSheet },
        { "lookandfeel", createLookAndFeelSheet },
        { "helpers", createHelpersSheet },
        { "shadows", createShadowsSheet },
        { "icons", createIconsSheet },
        { "widgets", createWidgetsSheet },
        { "knobs", createKnobsSheet },
        { "sliders", createSlidersSheet },
        { "readout-pad-button", createReadoutPadButtonSheet },
        { "buttons", createButtonsSheet },
        { "dropdowns", createDropdownsSheet },
        { "labels", createLabelsSheet },
        { "loading", createLoadingSheet },
        { "panel", createPanelSheet },
        { "overlays", createOverlaysSheet },
        { "filterview", createFilterViewSheet },
        { "filterview-lowband", createFilterViewLowBandSheet },
    };

    return sheets;
}

namespace
{
void writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;

    // The image is encoded to memory first, so a failed encode throws before the disk is touched;
    // the file is then written in a single atomic step.
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        throw HostError ("cannot encode " + file.getFullPathName().toStdString());

    HostFiles::writeFileAtomically (file, png.getMemoryBlock());
}

/** Installs the system's look-and-feel as JUCE's default for its lifetime, as an editor does. */
struct ScopedDefaultLookAndFeel
{
    explicit ScopedDefaultLookAndFeel (ZELProcessorInterface* processorInterface)
    {
        // The shared instance gets the processor before it becomes the default, so every widget
        // painted afterwards can reach the processor's services.
        lookAndFeel->mProcessorInterface = processorInterface;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel.get());
    }

    // The default must go before its last holder does.
    ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::SharedResourcePointer<ZELLookAndFeel> lookAndFeel;
};
} // namespace

juce::Array<juce::File> writeGallery (const juce::File& folder, ZELProcessorInterface* processorInterface)
{
    if (! folder.createDirectory())
        throw HostError ("cannot create " + folder.getFullPathName().toStdString());

    // Constructed before any sheet exists, so it outlives every component the loop builds and
    // destroys.
    const ScopedDefaultLookAndFeel lookAndFeel (processorInterface);
    juce::Array<juce::File> written;

    for (const auto& sheet : getGallerySheets())
    {
        // One component serves both scales; it is destroyed at the end of each pass of the loop.
        const auto component = sheet.create (processorInterface);

        for (const int scale : { 1, 2 })
        {
            const auto file = folder.getChildFile (juce::String (sheet.name) + "-" + juce::String (scale) + "x.png");
            // A scale of 2 gives an image twice the component's size in each dimension (a 900 x
            // 560 sheet becomes 1800 x 1120); true clips the image to the component's bounds.
            writePng (component->createComponentSnapshot (component->getLocalBounds(), true, (float) scale), file);
            written.add (file);
        }
    }

    return written;
}

int runGallery (const juce::File& folder)
{
    // A processor of our own gives the widgets every service they reach, as in an editor.
    OrvelFilterAudioProcessor processor;

    for (const auto& file : writeGallery (folder, &processor))
        std::cout << file.getFullPathName() << "\n";

    return 0;
}
} // namespace orvelhost
