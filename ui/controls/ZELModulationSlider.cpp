/*
 * Shows and edits one parameter's modulation from one modulator slot as one or two rings. The
 * outer ring shows ModAmount, and when that slot's channel has connections an inner ring shows
 * DepthModRange. mParameterIndex and mModulatorSlot, set from outside, locate the properties in
 * the parameter node's value tree. readProperty and writeProperty are the only way this class
 * reads or writes them. A drag is measured from a slider value reset to 0 and applied to the
 * values captured when it started. Modifier clicks, double-clicks and a popup menu toggle, reset
 * or remove connections through the modulation manager, with menuClosed doing the work once the
 * menu closes.
 */
#include "ui/controls/ZELModulationSlider.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELSharedModTooltips.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/toolkit/ZELMenuPresenter.h"
#include "ui/toolkit/ZELMouseHelpers.h"

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;

constexpr float twoPi = juce::MathConstants<float>::twoPi;
// In JUCE arc angles, 0 is at twelve o'clock and angles grow clockwise. The track runs from 210
// degrees at the lower left through the top to 510 degrees (150) at the lower right, which leaves
// a 60-degree gap at the bottom.
constexpr float trackStart = 7.0f * juce::MathConstants<float>::pi / 6.0f;   // 300 degrees, open at the bottom
constexpr float trackLength = 5.0f * juce::MathConstants<float>::pi / 3.0f;

bool isShiftAltOnly (const juce::ModifierKeys& mods)
{
    return mods.isShiftDown() && mods.isAltDown() && ! mods.isCtrlDown() && ! mods.isRightButtonDown();
}
} // namespace

ZELModulationSlider::ZELModulationSlider (ZELProcessorInterface* processorInterface, juce::Component* ownerContainer)
    : ZELValueTreeControlBase (processorInterface),
      ZELMessageListener (processorInterface),
      ZELModulationHighlightState::Listener (processorInterface),
      mOwnerContainer (ownerContainer),
      mInterface (processorInterface)
{
}

ZELModulationSlider::~ZELModulationSlider() = default;

//==============================================================================
ZELModulationManager* ZELModulationSlider::getModulationManager() const
{
    return mInterface != nullptr ? mInterface->getModulationManager() : nullptr;
}

ZELParameter* ZELModulationSlider::getParameter() const
{
    auto* manager = mInterface != nullptr ? mInterface->getParameterManagerInterface() : nullptr;
    // A negative index means no parameter, and no manager is asked.
    return manager != nullptr && mParameterIndex >= 0 ? manager->getParameterForID (mParameterIndex) : nullptr;
}

juce::ValueTree ZELModulationSlider::getNodeTree() const
{
    auto* parameter = getParameter();
    auto* manager = mInterface != nullptr ? mInterface->getParameterManagerInterface() : nullptr;
    // Without a parameter this returns an invalid tree, and writeProperty then writes nothing.
    return parameter != nullptr && manager != nullptr ? manager->getNodeValueTree (parameter->getParamInfo().nodeId) : juce::ValueTree();
}

float ZELModulationSlider::readProperty (ZELParamInfo::ModulatorPropertyType type) const
{
    auto* parameter = getParameter();

    if (parameter == nullptr || mModulatorSlot < 0)
        return 0.0f;

    // A property missing from the tree reads as 0, so an unset bypass or bipolar flag counts as
    // off.
    const auto value = getNodeTree()[parameter->getParamInfo().getModIdentifier (type, mModulatorSlot)];
    return value.isVoid() ? 0.0f : (float) value;
}

void ZELModulationSlider::writeProperty (ZELParamInfo::ModulatorPropertyType type, float value)
{
    auto* parameter = getParameter();
    auto tree = getNodeTree();

    // Writes go without an undo manager and only for a real slot on a valid node tree.
    if (parameter != nullptr && mModulatorSlot >= 0 && tree.isValid())
        tree.setProperty (parameter->getParamInfo().getModIdentifier (type, mModulatorSlot), (double) value, nullptr);
}

bool ZELModulationSlider::isDepthModulated()
{
    auto* parameter = getParameter();
    auto* graph = mInterface != nullptr ? mInterface->getAudioGraphManagerInterface() : nullptr;

    if (parameter == nullptr || graph == nullptr || mModulatorSlot < 0)
        return false;

    const auto& info = parameter->getParamInfo();
    // Here, depth modulated means that any connection ends at this slot's modulation channel on
    // the parameter's node.
    return info.isModulatable && graph->destinationContainsAnyConnections (info.nodeId, info.modulationChannelBase + mModulatorSlot);
}

int ZELModulationSlider::getModIDForCurrentState()
{
    auto* modulation = getModulationManager();

    // With Shift held, or with no depth connection, the highlight to clear is this slider's own
    // slot.
    if (modulation == nullptr || ! isDepthModulated() || mShiftHeld)
        return mModulatorSlot;

    const auto& highlight = modulation->getHighlightState();
    const auto candidate = highlight.mHighlightedModulator >= 0 ? highlight.mHighlightedModulator : highlight.mSelectedModulator;

    // Otherwise the own slot is kept only while it is the displayed one; any other case falls to
    // getDepthModulator, which is -1.
    return candidate == mModulatorSlot ? mModulatorSlot : getDepthModulator();
}

int ZELModulationSlider::getDepthModulator() const
{
    // The modulator of the connection's depth: this product has no modulation source to name it.
    return -1;
}

void ZELModulationSlider::unhighlight()
{
    if (auto* modulation = getModulationManager())
        modulation->getHighlightState().unhighlightModulator (getModIDForCurrentState());
}

//==============================================================================
void ZELModulationSlider::startedDragging()
{
    // The slider value is reset to 0 without a notification, so each drag counts from 0 and
    // mDragStartValue is always 0 here.
    setValue (0.0, juce::dontSendNotification);
    mDragStartValue = (float) getValue();
    mAmountAtDragStart = readProperty (ZELParamInfo::ModAmount);
    mDepthRangeAtDragStart = readProperty (ZELParamInfo::DepthModRange);
    mIsDragging = true;
}

void ZELModulationSlider::valueChanged()
{
    if (! mIsDragging)
        return;

    // Example: an amount of 0.25 at the start and a slider value now at 0.5 give d = -0.5, and the
    // new amount is 0.25 + 0.5 = 0.75. Results are clamped to -1..1.
    const auto d = mDragStartValue - (float) getValue();

    // While depth modulated, a drag changes the depth range, and Shift switches it to the outer
    // amount. Shift is read live, so pressing it mid-drag changes which property the next step
    // writes.
    if (isDepthModulated() && ! juce::ModifierKeys::currentModifiers.isShiftDown())
        writeProperty (ZELParamInfo::DepthModRange, juce::jlimit (-1.0f, 1.0f, mDepthRangeAtDragStart - d));
    else
        writeProperty (ZELParamInfo::ModAmount, juce::jlimit (-1.0f, 1.0f, mAmountAtDragStart - d));

    repaint();
}

void ZELModulationSlider::stoppedDragging()
{
    // The value is reset silently again, so the next drag starts from 0 and valueChanged writes
    // nothing.
    setValue (0.0, juce::dontSendNotification);
    mIsDragging = false;

    // If the drag ended with the pointer outside, the hover has already ended, so the highlight
    // and Shift state are cleared here.
    if (! isMouseOver())
    {
        unhighlight();
        mShiftHeld = false;
    }
}

//==============================================================================
void ZELModulationSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The Shift state is taken from the entering event and then kept current by
    // modifierKeysChanged.
    mShiftHeld = e.mods.isShiftDown();
    setTooltip (isDepthModulated() ? ZELSharedModTooltips::ModSliderDepthMod : ZELSharedModTooltips::ModSliderDepth);
}

void ZELModulationSlider::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::NormalCursor);

    // While the menu is open the highlight stays, and menuClosed clears it instead.
    if (! mIsMenuOpen)
        unhighlight();
}

void ZELModulationSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Only a hover or a drag cares about Shift, and the repaint runs only when the state actually
    // changes, because Shift changes the ring thicknesses in paint.
    if ((isMouseOver() || mIsDragging) && modifiers.isShiftDown() != mShiftHeld)
    {
        mShiftHeld = modifiers.isShiftDown();
        repaint();
    }
}

void ZELModulationSlider::mouseDown (const juce::MouseEvent& e)
{
    auto* modulation = getModulationManager();

    if (ZELMouseHelpers::isPopupMenuClick (e.mods))
    {
        showMenu (e);
        return;
    }

    // A Command-press while the matrix is enabled returns early, so no drag starts.
    if (ZELMouseHelpers::isCommandDown (e.mods) && modulation != nullptr && modulation->mModMatrixEnabled)
        return;

    if (isShiftAltOnly (e.mods))
    {
        if (modulation != nullptr && mModulatorSlot >= 0)
            modulation->setModulationBipolar (mParameterIndex, mModulatorSlot, ! modulation->isModulationBiPolar (mParameterIndex, mModulatorSlot));

        repaint();
        return;
    }

    // Any other press starts the ordinary slider drag, which leads to startedDragging.
    juce::Slider::mouseDown (e);
}

void ZELModulationSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto& mods = e.mods;
    const auto onlyAlt = mods.isAltDown() && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isCommandDown() && ! mods.isRightButtonDown();

    // Alt alone on a double-click removes the connection of this slot.
    if (onlyAlt)
    {
        if (auto* modulation = getModulationManager(); modulation != nullptr && mModulatorSlot >= 0)
            modulation->removeModulationConnection (mParameterIndex, mModulatorSlot);

        return;
    }

    // Any other modifier or the right button does nothing, and a plain double-click resets both
    // rings to 0.
    if (mods.isAnyModifierKeyDown() || mods.isRightButtonDown())
        return;

    writeProperty (ZELParamInfo::ModAmount, 0.0f);
    writeProperty (ZELParamInfo::DepthModRange, 0.0f);
    repaint();
}

void ZELModulationSlider::showMenu (const juce::MouseEvent& e)
{
    auto* modulation = getModulationManager();
    auto* parameter = getParameter();

    if (modulation == nullptr || parameter == nullptr || mModulatorSlot < 0)
        return;

    // The slot is captured now because the panel check below has to refer to the slot as it was
    // when the menu was built.
    const auto slotShown = mModulatorSlot;
    const auto bipolar = readProperty (ZELParamInfo::ModBiPolar) != 0.0f;
    const auto bypassed = readProperty (ZELParamInfo::ModBypass) != 0.0f;
    const auto depth = isDepthModulated();

    juce::PopupMenu menu;
    // Each item's ID encodes which way it switches. Example: an unipolar slot offers ID 1, "Set
    // bipolar", and menuClosed writes 1 for it.
    menu.addItem (bipolar ? 2 : 1, bipolar ? "Set unipolar" : "Set bipolar");
    menu.addItem (bypassed ? 4 : 3, bypassed ? "Set active" : "Set bypassed");
    menu.addSeparator();

    if (modulation->mModMatrixEnabled)
    {
        menu.addItem (5, "View in Mod Matrix");
        menu.addSeparator();
    }

    // This product's modulation source node has no name to show.
    menu.addItem (6, "Remove: ");

    if (depth)
        menu.addItem (7, "Remove Depth Mod: ");
    else
        menu.addSubMenu ("Add depth mod", juce::PopupMenu());

    const auto& panels = modulation->getPanelState().mPanelModulators;
    // Panel items appear only for modulators listed in the panel state. The depth item needs the
    // depth modulator, which is -1.
    const auto showSlotPanel = panels.contains (slotShown);
    const auto showDepthPanel = depth && panels.contains (getDepthModulator());

    if (showSlotPanel || showDepthPanel)
        menu.addSeparator();

    if (showSlotPanel)
        menu.addItem (8, "Show modulator panel");

    if (showDepthPanel)
        menu.addItem (9, "Show depth mod panel");

    // The flag keeps mouseExit from clearing the highlight while the menu is up.
    mIsMenuOpen = true;

    const SafePointer<ZELModulationSlider> self (this);
    // The menu may finish after this slider has been deleted. In that case the SafePointer is null
    // and nothing runs.
    auto onChosen = [self] (int choice)
    {
        if (self != nullptr)
            self->menuClosed (choice);
    };

    ZELMenuPresenter::showAt (menu, *this, e.getEventRelativeTo (this).getPosition(), std::move (onChosen));
}

void ZELModulationSlider::menuClosed (int choice)
{
    auto* modulation = getModulationManager();
    // The slot is read once so that every branch acts on the same slot.
    const auto slot = mModulatorSlot;
    const SafePointer<ZELModulationSlider> self (this);

    // Without a manager every choice falls to default, and only the cleanup after the switch runs.
    switch (modulation != nullptr ? choice : 0)
    {
        case 1:
        case 2:
            // Choice 1 ("Set bipolar") writes 1, and choice 2 writes 0. Choices 3 and 4 do the
            // same for bypass.
            writeProperty (ZELParamInfo::ModBiPolar, choice == 1 ? 1.0f : 0.0f);
            break;
        case 3:
        case 4:
            writeProperty (ZELParamInfo::ModBypass, choice == 3 ? 1.0f : 0.0f);
            // Bypass is written straight into the tree, so the manager is told about the change
            // separately.
            modulation->sendConnectionBypassChangedMessage (mParameterIndex, slot);
            break;
        case 5:
            // The matrix opens on this parameter: its container selects it first.
            if (auto* container = dynamic_cast<ZELKnobContainer*> (mOwnerContainer))
                container->setSelectedModMatrixParameter();

            if (auto* bus = mInterface->getMessageManagerInterface())
                bus->postMessage ("OPEN_MOD_MATRIX");
            break;
        case 6:
            modulation->removeModulationConnection (mParameterIndex, slot);
            break;
        case 7:
            modulation->removeDepthModulationConnection (mParameterIndex, getDepthModulator(), slot);
            break;
        case 8:
        case 9:
            showModulatorPanel (choice == 8 ? slot : getDepthModulator());
            break;
        default:
            break;
    }

    // A choice's messages may have deleted this slider.
    if (self == nullptr)
        return;

    mIsMenuOpen = false;
    unhighlight();
    repaint();
}

void ZELModulationSlider::showModulatorPanel (int modulator)
{
    auto* graph = mInterface->getAudioGraphManagerInterface();

    // The quick view message is posted only when the graph has the modulator node.
    if (graph != nullptr && graph->getNodeProcessor (ZELModulationManager::modulatorNodeID) != nullptr)
        if (auto* bus = mInterface->getMessageManagerInterface())
            bus->postMessage ("SHOW_MODULATOR_QUICK_VIEW", modulator, 1);
}

//==============================================================================
bool ZELModulationSlider::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* description = details.description.getArray();
    auto* modulation = getModulationManager();
    auto* parameter = getParameter();

    if (description == nullptr || description->size() < 2 || (*description)[0].toString() != "modulation source"
        || modulation == nullptr || parameter == nullptr)
        return false;

    const auto source = (int) (*description)[1];
    // This refuses its own slot and any slot already depth modulated, then asks the manager about
    // the source.
    return source != mModulatorSlot && ! isDepthModulated() && modulation->isNewModConnectionAcceptable (mParameterIndex, source);
}

void ZELModulationSlider::itemDropped (const SourceDetails& details)
{
    if (! isInterestedInDragSource (details))
        return;

    // The connection is made for this slider's parameter and slot. The dropped source index is
    // used only in the acceptance check.
    if (auto* modulation = getModulationManager())
        modulation->createDepthModulationConnection (mParameterIndex, mModulatorSlot);
}

//==============================================================================
void ZELModulationSlider::paintRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion, float thickness, bool bipolar,
                                     juce::Colour trackColour, juce::Colour valueColour, juce::Colour tickColour)
{
    const auto centre = area.getCentre();
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // The proportion maps onto the 300-degree track, so 0.5 lands at 360 degrees, straight up.
    const auto valueAngle = trackStart + proportion * trackLength;

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, trackStart, trackStart + trackLength, true);
    g.setColour (trackColour);
    g.strokePath (track, stroke);

    juce::Path value;

    if (bipolar)
        value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, trackStart + (1.0f - proportion) * trackLength, valueAngle, true);
    else
        value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, twoPi, valueAngle, true);

    g.setColour (valueColour);
    g.strokePath (value, stroke);

    // The tick shows only inside the band.
    juce::Path band;
    // The stroked track becomes the clip region, and the line from the centre is drawn out to
    // radius plus a full thickness. That goes past the band's outer edge at radius plus half the
    // thickness, so only the part inside the ring shows.
    stroke.createStrokedPath (band, track);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (band);
    g.setColour (tickColour);
    g.drawLine ({ centre, centre.getPointOnCircumference (radius + thickness, valueAngle) }, 1.0f);
}

void ZELModulationSlider::paint (juce::Graphics& g)
{
    auto* modulation = getModulationManager();

    if (modulation == nullptr || mModulatorSlot < 0)
        return;

    const auto& colours = modulation->getModulatorColours();   // highlighted, normal and bypassed pairs
    const auto& highlight = modulation->getHighlightState();
    // This is the same displayed-slot rule as findDisplayedSlot, without the connection check.
    const auto shown = highlight.mHighlightedModulator >= 0 ? highlight.mHighlightedModulator : highlight.mSelectedModulator;
    const auto bypassed = readProperty (ZELParamInfo::ModBypass) != 0.0f;
    // Pairs start at index 0 (highlighted), 2 (normal) or 4 (bypassed). The pair's first colour
    // fills the value and the next one fills the track, and bypass takes precedence over
    // highlight.
    const auto pair = bypassed ? 4 : (mModulatorSlot == shown ? 0 : 2);
    const auto tick = mModulatorSlot == shown ? Colors::MONO_000 : Colors::MONO_300;

    const auto width = (float) getWidth();
    const auto depth = isDepthModulated();
    // Example: width 40 gives a single ring 12 thick, inset by 6. With depth the band is 7.2, so
    // the outer ring is 4.32 thick (7.2 with Shift) and the inner ring is 6.48 thick (about 4.21
    // with Shift), inset by 11.88.
    auto band = 0.3f * width;
    auto outerFactor = 1.0f, innerFactor = 1.0f;

    if (depth)
    {
        band = 0.18f * width;
        outerFactor = mShiftHeld ? 1.0f : 0.6f;
        innerFactor = mShiftHeld ? 0.65f : 1.0f;
    }

    const auto bounds = getLocalBounds().toFloat();
    // The amount -1..1 becomes a proportion of 0..1, so an amount of 0 puts the tick at the top.
    const auto amount = juce::jlimit (-1.0f, 1.0f, readProperty (ZELParamInfo::ModAmount));
    const auto bipolar = readProperty (ZELParamInfo::ModBiPolar) != 0.0f;

    paintRing (g, bounds.reduced (band * 0.5f), (amount + 1.0f) * 0.5f, outerFactor * band, bipolar,
               colours[(size_t) pair + 1], colours[(size_t) pair], tick);

    if (depth)
    {
        const auto range = juce::jlimit (-1.0f, 1.0f, readProperty (ZELParamInfo::DepthModRange));
        // The inner ring always uses the normal pair, indices 2 and 3, and the dim tick, whatever
        // the slot's highlight or bypass. It takes the outer ring's bipolar flag.
        paintRing (g, bounds.reduced (0.45f * band + 1.2f * band), (range + 1.0f) * 0.5f, 0.9f * band * innerFactor, bipolar,
                   colours[3], colours[2], Colors::MONO_300);
    }
}
