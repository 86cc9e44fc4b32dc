/*
 * Wraps a parameter knob with a name/value label, a property label, a modulation-amount slider and
 * a modulation assignment dropdown, and receives the mouse events of those children as their
 * listener. A parameter binding flows from connectedParameterChanged to the knob, the label and
 * the dropdown, and updateDisplayedModulators picks the modulation slot the slider edits. A
 * per-frame callback compares live values with what the knob painted last, turning image buffering
 * off while they move and on once they settle. Mouse handling picks the label's display, opens the
 * options menu and drives the modulation matrix selection.
 */
#include "ui/controls/ZELKnobContainer.h"

#include "core/ZELAnalyticsManagerInterface.h"
#include "constants/ZELSharedModTooltips.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELModulationRenderer.h"
#include "ui/controls/ZELParameterOptionsPopupMenu.h"
#include "ui/toolkit/ZELMouseHelpers.h"

namespace
{
// True only for Shift plus Alt with neither Ctrl nor the right button; a drop made so becomes a
// bipolar connection.
bool isShiftAltOnly (const juce::ModifierKeys& mods)
{
    return mods.isShiftDown() && mods.isAltDown() && ! mods.isCtrlDown() && ! mods.isRightButtonDown();
}

/** The matrix state's rectangles of styles that draw beyond their bounds: the container grows
    (height, upwards) and the knob narrows on both sides. */
struct MatrixRectCorrection
{
    // style holds a ZELParameterKnobStyle value. moveUp lifts the container's top, extraHeight
    // adds to its height, and knobInset trims the knob rectangle on the left and on the right.
    int style, extraHeight, moveUp, knobInset;
};

// For example, SliderHorizontalDryWet lifts the top by 5 and adds 10 to the height, so the
// container reaches 5 above and 5 below its bounds, and the knob loses 22 on each side.
constexpr MatrixRectCorrection matrixRectCorrections[] = {
    { MacroSmall, 0, 0, 10 },
    { Gear, 0, 0, 24 },
    { SliderHorizontalLarge, 4, 2, 6 },
    { SliderHorizontalTiny, 8, 4, 0 },
    { SliderHorizontalDryWet, 10, 5, 22 },
};

// Styles without a row get nullptr, and their rectangles pass through unchanged.
const MatrixRectCorrection* findMatrixRectCorrection (int style)
{
    for (const auto& row : matrixRectCorrections)
        if (row.style == style)
            return &row;

    return nullptr;
}
} // namespace

ZELKnobContainer::ZELKnobContainer (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      ZELParameterControlBase (processorInterface),
      ZELModulationHighlightState::Listener (processorInterface),
      mKnob (processorInterface)
{
    mKnob.mOwnerContainer = this;
    mKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);

    // Subscribed by name; messageReceived compares the same strings.
    for (const auto* id : { "PRESET_LOAD_FINISHED", "BEGIN_CUSTOM_MOD_CHANGES", "CUSTOM_MOD_CHANGED", "END_CUSTOM_MOD_CHANGES" })
        listenToMessage (id);

    mIsLockable = true;
    addAndMakeVisible (mKnob);
    // Sent to the back so that the labels, mod slider and dropdown added after it sit above it.
    mKnob.toBack();

    mParameterLabel = std::make_unique<ZELParameterLabel> (processorInterface);
    mPropertyLabel = std::make_unique<ZELPropertyLabel> (processorInterface);

    // Editable on a single click rather than a double click, and an edit is kept when focus is
    // lost. Both labels are added hidden, and setKnobStyle decides visibility.
    for (juce::Label* label : { (juce::Label*) mParameterLabel.get(), (juce::Label*) mPropertyLabel.get() })
    {
        label->setEditable (true, false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setWantsKeyboardFocus (false);
        label->setBufferedToImage (true);
        addChildComponent (*label);
    }

    mModSlider = std::make_unique<ZELModulationSlider> (processorInterface, this);
    mModSlider->setComponentID ("ModSlider");
    mModSlider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    mModSlider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The modulation amount runs from -2 to 2, continuous, with a 0.5 skew symmetric about 0, so
    // small amounts get more of the drag. Amount 0.5: distance from the middle is 0.25, its square
    // root is 0.5, giving three quarters of the travel.
    mModSlider->setNormalisableRange (juce::NormalisableRange<double> (-2.0, 2.0, 0.0, 0.5, true));
    // A double-click, or a click with Alt held, resets the amount to 0.
    mModSlider->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    addChildComponent (*mModSlider);

    mModAssignmentDropdown = std::make_unique<ZELModulationAssignmentDropdown> (processorInterface);
    // "View in mod matrix" on the dropdown selects this knob's parameter in the matrix state.
    mModAssignmentDropdown->onViewInModMatrix = [this] { setSelectedModMatrixParameter(); };
    addChildComponent (*mModAssignmentDropdown);

    // Every event of a child reaches the container too (listening to itself would double its own).
    for (auto* child : getChildren())
        child->addMouseListener (this, true);

    // Applied before the label colour is read, so when the style takes, the colour comes from the
    // Gear layer group.
    setKnobStyle (Gear);
    setWantsKeyboardFocus (false);

    const auto labelColour = mKnob.getLayerGroup() != nullptr ? mKnob.getLayerGroup()->getLabelColorLight()
                                                              : ZELInterfaceDefines::Colors::MONO_100;
    mParameterLabel->mTextColour = labelColour;
    mPropertyLabel->mTextColour = labelColour;

    // Enables onVBlankCallback, which runs the per-frame live-value check.
    setCallVBlankCallback (true);

    // A view with parameter controls has dropdowns' parameter menus too.
    ZELParameterOptionsPopupMenu::installDropdownHook();
}

ZELKnobContainer::~ZELKnobContainer()
{
    for (auto* child : getChildren())
        child->removeMouseListener (this);

    // The container becomes a slider listener only in updateDisplayedModulators; JUCE ignores
    // removing a listener that was never added.
    mModSlider->removeListener (this);
}

ZELModulationManager* ZELKnobContainer::getModulationManager() const
{
    return mProcessorInterface != nullptr ? mProcessorInterface->getModulationManager() : nullptr;
}

//==============================================================================
void ZELKnobContainer::setKnobStyle (ZELParameterKnobStyle style)
{
    // A false return leaves the container unchanged; everything below relies on the new layer
    // group.
    if (! mKnob.setKnobStyle (style))
        return;

    auto* group = mKnob.getLayerGroup();

    // withSize keeps the top-left, so the resized this triggers finds matching sizes and does not
    // recentre.
    if (group->hasFixedSize())
        setBounds (getBounds().withSize (group->getKnobContainerSize().getWidth(), group->getKnobContainerSize().getHeight()));

    mParameterLabel->setVisible (group->hasLabel());
    mPropertyLabel->setVisible (false);

    // Only the dry/wet slider renames its label and takes the group's label font here; other
    // styles clear the override.
    if (style == SliderHorizontalDryWet)
    {
        mParameterLabel->mNameOverride = "Wet";
        mParameterLabel->setFont (group->getLabelFont());
    }
    else
    {
        mParameterLabel->mNameOverride = {};
    }

    // Re-applies the label's current display type so a changed name override shows at once.
    mParameterLabel->update (mParameterLabel->mDisplayValueType, -1, 1.0f);

    // The unit is drawn from a cached image when the style wants it, except while the value moves.
    mBufferingSuspended = false;
    setBufferedToImage (group->shouldBufferToImage());

    if (mIsConnected)
        updateDisplayedModulators();

    // Lays out for the new group even when the size above did not change.
    resized();
}

void ZELKnobContainer::resized()
{
    auto* group = mKnob.getLayerGroup();

    // Before any style has taken there is no group, and nothing is laid out.
    if (group == nullptr)
        return;

    const auto font = group->getLabelFont();

    // The font is compared first so an unchanged font does not repaint the buffered labels.
    for (juce::Label* label : { (juce::Label*) mParameterLabel.get(), (juce::Label*) mPropertyLabel.get() })
    {
        if (label->getFont() != font)
            label->setFont (font);

        label->setJustificationType (group->getLabelJustification());
    }

    mModSlider->setBounds (group->getModSliderBounds());
    mModAssignmentDropdown->setBounds (group->getModDropdownBounds());

    if (group->hasFixedSize())
    {
        const auto size = group->getKnobContainerSize();

        if (getWidth() != size.getWidth() || getHeight() != size.getHeight())
        {
            // Keeps the centre (in whole pixels); setBounds calls resized again.
            const auto centre = getBounds().getCentre();
            // For example, x 10 and width 60 resized to width 80: the centre at 40 gives a new x
            // of 0.
            setBounds (centre.x - size.getWidth() / 2, centre.y - size.getHeight() / 2, size.getWidth(), size.getHeight());
            // The nested resized call has done the full layout, so this pass stops here.
            return;
        }
    }

    mKnob.setBounds (group->getParameterKnobBounds());

    // The label width is a fraction of the container's width: 0.5 at width 80 gives 40.
    const auto width = (int) (group->getLabelWidth() * (float) getWidth());
    // A label y of 0 means the group sets none. The label then sits 20 pixels above the bottom and
    // is 16 high (y 50 in a 70-pixel container); otherwise it is 14 high at the given y.
    auto y = group->getLabelY() != 0 ? group->getLabelY() : getHeight() - 20;
    auto height = group->getLabelY() != 0 ? 14 : 16;
    int x = 0;

    // Layout 0 centres the label on the container and 1 on the knob; any other value leaves it at
    // x 0.
    switch (group->getLabelLayout())
    {
        case 0: x = getWidth() / 2 - width / 2; break;
        case 1: x = mKnob.getX() + mKnob.getWidth() / 2 - width / 2; break;
        default: break;
    }

    juce::Rectangle<int> labelBounds (x, y, width, height);

    // Mini steel knobs move the label 4 pixels down and make it 3 pixels shorter. The dry/wet
    // slider puts it in a fixed box 35 wide, 59 pixels from the right edge and 2 from the top.
    if (mKnob.mKnobStyle == LightSteelMini || mKnob.mKnobStyle == DarkSteelMini)
        labelBounds = { x, y + 4, width, height - 3 };
    else if (mKnob.mKnobStyle == SliderHorizontalDryWet)
        labelBounds = { getWidth() - 59, 2, 35, getHeight() - 6 };

    mParameterLabel->setBounds (labelBounds);
    mPropertyLabel->setBounds (labelBounds);
}

void ZELKnobContainer::setTooltip (const juce::String& newTooltip)
{
    // The container, the knob and both labels carry one tooltip, so it appears wherever the
    // pointer rests among them.
    juce::SettableTooltipClient::setTooltip (newTooltip);
    mKnob.setTooltip (newTooltip);
    mParameterLabel->setTooltip (newTooltip);
    mPropertyLabel->setTooltip (newTooltip);
}

//==============================================================================
void ZELKnobContainer::connectedParameterChanged()
{
    // Each child that shows or edits the parameter gets the index, and the label goes back to the
    // name afterwards.
    mKnob.connectToParameter (mParameterIndex);
    mParameterLabel->connectToParameter (mParameterIndex);
    mModAssignmentDropdown->mParameterIndex = mParameterIndex;
    updateDisplayedModulators();
    showLabel (ZELParameterLabel::Name);
}

void ZELKnobContainer::updateFromParameter (float, float)
{
    mKnob.repaint();

    // While the pointer is on the container but away from the mod controls, the label keeps the
    // value; otherwise a parameter change restores the name.
    if (! shouldShowValue())
        showLabel (ZELParameterLabel::Name);
}

void ZELKnobContainer::updateDisplayedModulators()
{
    if (! mIsConnected || mParameter == nullptr)
        return;

    const auto& info = mParameter->getParamInfo();
    const auto slot = ZELModulationRenderer::findDisplayedSlot (mProcessorInterface, info);

    // An unchanged slot returns before anything is reconnected, so repeated calls, such as one per
    // preset load, do nothing once settled.
    if (slot == mModSlider->mModulatorSlot)
        return;

    // The old binding is dropped before the slot changes, also when the new slot is negative,
    // which means none is displayed.
    mModSlider->disconnectFromNodes();
    mModSlider->mModulatorSlot = slot;

    if (slot >= 0)
    {
        // Added on every binding; JUCE's listener list ignores a listener it already holds.
        mModSlider->addListener (this);
        mModSlider->mParameterIndex = mParameterIndex;
        // The slider edits the node property that holds this slot's modulation amount for the
        // parameter.
        mModSlider->setNodePropertyID (info.nodeId, info.getModIdentifier (ZELParamInfo::ModAmount, slot));
    }

    // The slider and the assignment dropdown show only while a slot is displayed.
    mModSlider->setVisible (slot >= 0);
    mModAssignmentDropdown->setVisible (slot >= 0);
    mKnob.updateDisplayedModulators();
}

//==============================================================================
void ZELKnobContainer::showLabel (ZELParameterLabel::DisplayValueType type, int slot, float amount)
{
    mParameterLabel->update (type, slot, amount);
}

bool ZELKnobContainer::isLabelEditing() const
{
    return mParameterLabel->isBeingEdited();
}

bool ZELKnobContainer::isEventInside (const juce::MouseEvent& e, const juce::Component* component) const
{
    // True for the component itself or any descendant; a null component, such as an unset
    // randomization slider, gives false.
    return component != nullptr && (e.eventComponent == component || component->isParentOf (e.eventComponent));
}

bool ZELKnobContainer::shouldShowValue() const
{
    // The value shows while the pointer is anywhere in the container except on the mod slider or
    // the dropdown, and never during a label edit.
    return isMouseOverOrDragging (true) && ! mModSlider->isMouseOverOrDragging (true)
           && ! mModAssignmentDropdown->isMouseOverOrDragging (true) && ! isLabelEditing();
}

void ZELKnobContainer::mouseEnter (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The order sets precedence: the randomization slider first, then the mod slider, then the
    // plain value.
    if (isEventInside (e, mRandomizationSlider))
        showLabel (ZELParameterLabel::RandomizationPercentage);
    else if (e.eventComponent == mModSlider.get())
        showLabel (ZELParameterLabel::ValueWithModAmount, mModSlider->mModulatorSlot);
    else if (isMouseOver (true) && ! isLabelEditing())
        showLabel (ZELParameterLabel::Value);

    if (onMouseEnter)
        onMouseEnter();
}

void ZELKnobContainer::mouseExit (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // isMouseOver (true) counts children, so moving from the knob onto the label keeps the value.
    // The name returns only once the pointer leaves the whole container and the knob is not being
    // dragged.
    if (isEventInside (e, mRandomizationSlider) || e.eventComponent == mModSlider.get())
        showLabel (ZELParameterLabel::Name);
    else if (! isMouseOver (true) && ! isLabelEditing() && ! mKnob.isMouseOverOrDragging (false))
        showLabel (ZELParameterLabel::Name);

    if (onMouseExit)
        onMouseExit();
}

void ZELKnobContainer::mouseDown (const juce::MouseEvent& e)
{
    // isEventInside also covers components inside the knob; the labels are matched by identity.
    const auto onKnobOrLabel = e.eventComponent == &mKnob || isEventInside (e, &mKnob) || e.eventComponent == mParameterLabel.get()
                               || e.eventComponent == mPropertyLabel.get();
    auto* modulation = getModulationManager();

    // Any press on a macro knob or its label selects that macro and records an edit, before the
    // enabled and popup checks below.
    if (mMacroIndex >= 0 && onKnobOrLabel)
    {
        if (modulation != nullptr)
            modulation->getHighlightState().setSelectedModulator (mMacroIndex);

        if (auto* analytics = mProcessorInterface->getAnalyticsManagerInterface())
            analytics->pushEditEvent (1);
    }

    // Presses on the randomization slider, or on a disabled container, stop here after any macro
    // selection above.
    if (isEventInside (e, mRandomizationSlider) || ! isEnabled())
        return;

    if (ZELMouseHelpers::isPopupMenuClick (e.mods))
    {
        // No options menu for the mod slider, which is found by the component ID set in the
        // constructor.
        if (e.eventComponent->getComponentID() == "ModSlider")
            return;

        ZELParameterOptionsPopupMenu (this, true).show (this, e);
        repaint();
        return;
    }

    // The rest needs the modulation matrix, which this product never switches on.
    if (modulation == nullptr || ! modulation->mModMatrixEnabled)
        return;

    auto* bus = mProcessorInterface->getMessageManagerInterface();
    auto& matrix = modulation->getMatrixState();

    // Command-click toggles the matrix. When this macro or parameter is already selected, the
    // matrix closes; otherwise it becomes the selection and the matrix opens.
    if (ZELMouseHelpers::isCommandDown (e.mods))
    {
        const auto closing = mMacroIndex >= 0 && onKnobOrLabel ? matrix.mSelectedModulator == mMacroIndex
                                                               : matrix.mSelectedParameter == mParameterIndex;

        // For a parameter container, only a modulatable parameter opens the matrix; a macro
        // container always passes this check.
        if (mMacroIndex < 0 && (mParameter == nullptr || ! mParameter->getParamInfo().isModulatable))
            return;

        if (! closing)
            (mMacroIndex >= 0 && onKnobOrLabel) ? setSelectedMacro() : setSelectedModMatrixParameter();

        if (bus != nullptr)
            bus->postMessage (closing ? "CLOSE_MOD_MATRIX" : "OPEN_MOD_MATRIX");

        return;
    }

    // A plain press on a macro updates the matrix selection only while some modulator is already
    // selected there.
    if (mMacroIndex >= 0 && onKnobOrLabel && matrix.mSelectedModulator >= 0)
        setSelectedMacro();
}

void ZELKnobContainer::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto& mods = e.mods;

    // Only a plain left double-click on the knob itself counts.
    if (! mIsConnected || mParameter == nullptr || e.eventComponent != &mKnob || mods.isAnyModifierKeyDown() || mods.isRightButtonDown())
        return;

    // The knob's own double-click has reset it inside a gesture; this stores the same value.
    mParameter->setMappedValueIgnoringListenerNotifyingHost (mParameter->getCurrentMapping().defaultValue);
}

void ZELKnobContainer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Children pass the wheel up by themselves (the knob uses it while its wheel is on): what
    // reaches the container as their listener was handled already.
    if (e.eventComponent != this)
        return;

    // The container's own wheel events go to juce::Component, which passes them on to the parent.
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
void ZELKnobContainer::onVBlankCallback()
{
    // No check runs while the container is hidden, disabled or unbound, so suspended buffering
    // stays off until a later frame runs it.
    if (! isShowingInWindow (*this) || ! isEnabled() || ! mIsConnected)
        return;

    auto changed = false;

    // With a randomization slider, its live value is compared with the companion value the knob
    // painted last.
    if (mRandomizationSlider != nullptr)
        changed = ZELControlValues::getLiveValue (mRandomizationSlider->mProcessorInterface, mRandomizationSlider->mParameterIndex)
                  != mKnob.mPaintableState.mCompanionValue;

    // If the companion value already changed, the parameter's live value is not read.
    changed = changed || ZELControlValues::getLiveValue (mProcessorInterface, mParameterIndex) != mKnob.mPaintableState.mLiveValue;

    if (! changed)
    {
        // std::exchange clears the flag and reports whether it was set, so buffering is restored
        // once, on the first still frame, as the style wants.
        if (std::exchange (mBufferingSuspended, false) && mKnob.getLayerGroup() != nullptr)
            setBufferedToImage (mKnob.getLayerGroup()->shouldBufferToImage());

        return;
    }

    // Buffering turns off on the first moving frame; later moving frames only repaint.
    if (! mBufferingSuspended)
    {
        setBufferedToImage (false);
        mBufferingSuspended = true;
    }

    mKnob.repaintAnimatedComponents();
    mModSlider->repaint();

    // While a custom modulation change is being shown, live values do not overwrite the label
    // until END_CUSTOM_MOD_CHANGES.
    if (! mIsShowingCustomModChange && shouldShowValue())
        showLabel (ZELParameterLabel::Value);
}

void ZELKnobContainer::messageReceived (const ZELMessage* message)
{
    if (message->id == "PRESET_LOAD_FINISHED")
    {
        updateDisplayedModulators();
    }
    else if (message->id == "BEGIN_CUSTOM_MOD_CHANGES" || message->id == "CUSTOM_MOD_CHANGED")
    {
        // The message fields hold: value1 the slot, value2 the amount, value3 the display type,
        // value4 an optional parameter index.
        const auto slot = (int) message->value1;

        // A void value4 applies to every visible container showing that slot; otherwise it applies
        // only to the matching parameter.
        if (slot == mModSlider->mModulatorSlot && mModSlider->isVisible()
            && (message->value4.isVoid() || (int) message->value4 == mParameterIndex))
        {
            showLabel ((ZELParameterLabel::DisplayValueType) (int) message->value3, slot, (float) message->value2);
            mIsShowingCustomModChange = true;
        }
    }
    else if (message->id == "END_CUSTOM_MOD_CHANGES" && std::exchange (mIsShowingCustomModChange, false))
    {
        showLabel (ZELParameterLabel::Name);
    }
}

//==============================================================================
void ZELKnobContainer::sliderValueChanged (juce::Slider* slider)
{
    if (slider == mModSlider.get())
        showLabel (ZELParameterLabel::ValueWithModAmount, mModSlider->mModulatorSlot);
}

void ZELKnobContainer::sliderDragStarted (juce::Slider* slider)
{
    if (slider == mModSlider.get())
        showLabel (ZELParameterLabel::ValueWithModAmount, mModSlider->mModulatorSlot);
}

void ZELKnobContainer::sliderDragEnded (juce::Slider* slider)
{
    // A finished drag lets live values update the label again.
    if (slider == mModSlider.get())
        mIsShowingCustomModChange = false;
}

//==============================================================================
bool ZELKnobContainer::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* description = details.description.getArray();
    auto* modulation = getModulationManager();

    // The drag description must be an array whose first entry is "modulation source" and whose
    // second is the slot; the manager decides whether that connection may be made.
    return description != nullptr && description->size() >= 2 && (*description)[0].toString() == "modulation source"
           && modulation != nullptr && mIsConnected && modulation->isNewModConnectionAcceptable (mParameterIndex, (int) (*description)[1]);
}

void ZELKnobContainer::itemDropped (const SourceDetails& details)
{
    // Re-checked so a drop follows the same rules as the hover; this also guarantees the manager
    // and the array used below exist.
    if (! isInterestedInDragSource (details))
        return;

    auto* modulation = getModulationManager();
    const auto slot = (int) (*details.description.getArray())[1];

    modulation->createModulationConnection (mParameterIndex, slot);
    modulation->getPanelState().openModPanelFromConnectionIfPossible (mParameterIndex, slot);

    // SourceDetails carries no modifiers, so the keys held at the moment of the drop are read.
    if (isShiftAltOnly (juce::ModifierKeys::currentModifiers))
        modulation->setModulationBipolar (mParameterIndex, slot, true);
}

//==============================================================================
void ZELKnobContainer::setSelectedModMatrixParameter()
{
    auto* modulation = getModulationManager();

    if (modulation == nullptr)
        return;

    // Both rectangles are in editor coordinates: the knob's local bounds are offset by the
    // container's position.
    auto container = getBoundsRelativeToEditor();
    auto knob = mKnob.getBounds().toFloat() + container.getPosition();

    if (const auto* correction = findMatrixRectCorrection (mKnob.mKnobStyle))
    {
        container = container.withY (container.getY() - (float) correction->moveUp)
                        .withHeight (container.getHeight() + (float) correction->extraHeight);
        // A vertical amount of 0 keeps the knob's height; only its sides move in.
        knob = knob.reduced ((float) correction->knobInset, 0.0f);
    }

    modulation->getMatrixState().setSelectedParameter (mParameterIndex, container, knob);
}

void ZELKnobContainer::setSelectedMacro()
{
    auto* modulation = getModulationManager();

    if (modulation == nullptr || mMacroIndex < 0)
        return;

    auto& matrix = modulation->getMatrixState();
    const auto container = getBoundsRelativeToEditor();
    juce::Path outline;
    outline.addEllipse (mKnob.getBounds().toFloat() + container.getPosition());

    // Any parameter selection is cleared first, so the macro is the only selection.
    matrix.setSelectedParameter (-1, {}, {});

    // The macro is left alone when it is already selected and has bounds.
    if (mMacroIndex != matrix.mSelectedModulator || matrix.mSelectionBounds.isEmpty())
        matrix.setSelectedModulator (mMacroIndex, container, outline);
}

//==============================================================================
void ZELKnobContainer::paint (juce::Graphics& g)
{
    // A transparent backdrop paints nothing; the knob and the children draw themselves.
    if (mBackdropColour.isTransparent())
        return;

    g.setColour (mBackdropColour);

    if (mModSlider->isVisible())
        g.fillEllipse (mModSlider->getBounds().toFloat().expanded (4.0f));

    if (mModAssignmentDropdown->isVisible())
    {
        // Copied so the dropdown's path stays in its own coordinates while the copy moves to the
        // container's.
        auto moved = mModAssignmentDropdown->mArrowPath;
        moved.applyTransform (juce::AffineTransform::translation (mModAssignmentDropdown->getPosition().toFloat()));
        g.fillPath (moved);
        // The 8-pixel stroke widens the filled arrow by 4 pixels around its outline, the same
        // margin as the disc.
        g.strokePath (moved, juce::PathStrokeType (8.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
