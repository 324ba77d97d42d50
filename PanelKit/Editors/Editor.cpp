// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelKit/Editors/Editor.h"

#include "PanelKit/LookAndFeel/CommonLookAndFeel.h"
#include "PanelKit/LookAndFeel/Torval.h"
#include "PanelKit/Preset/Preset.h"
#include "PanelKit/Preset/PresetManager.h"
#include "PanelKit/Processors/PluginProcessor.h"
#include "PanelKit/UI/Controls/DropdownList/DropdownListContainer.h"
#include "PanelKit/UI/Controls/UIContainer.h"
#include "PanelKit/UI/Section.h"
#include "SignalKit/Common/DSPKernel.h"
#include "SignalKit/Common/Parameters/ParameterList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Joins a processor, its design and its controls in one window. The constructor builds the design,
// creates and places the containers, collects the groups and only then listens for parameter
// changes; the destructor first stops the callbacks and then takes things down. A parameter change
// only hands its value to the groups, and the timer later greys, shows or hides containers and
// refreshes the header. The handlers at the end pass user actions on to the preset manager or the
// processor. Window size and page live in the processor, so a reopened editor can pick them up.
std::optional<float> desktopDisplayWidth()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return static_cast<float>(display->userArea.getWidth());
    return std::nullopt;
}

// One source shared by all editors, created on first use. While it is empty, the desktop is asked
// instead.
Editor::DisplayWidthSource& displayWidthSource()
{
    static Editor::DisplayWidthSource source;
    return source;
}

// A parameter value as a group state, held to the int range (the value is a number).
int asState(double value)
{
    // The clamp is done in double because converting a float value outside the int range is
    // undefined: 3e9 becomes 2147483647. NaN would pass through the clamp, so callers must filter
    // it out first.
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

// Affects editors created afterwards, since the source is read only while the initial size is
// worked out. An empty function brings back the desktop's own width.
void Editor::setDisplayWidthSource(DisplayWidthSource source)
{
    displayWidthSource() = std::move(source);
}

Editor::Editor(PluginProcessor& owner, PluginDesign* editorDesign, ContainerBuilder* containerBuilder)
    : juce::AudioProcessorEditor(owner),
      processor(owner),
      design(editorDesign),
      controlEditorOverlay(std::make_unique<ControlEditorOverlay>(&owner.getUndoManager())),
      presetManager(owner.getPresetManager()),
      pageSelector(std::make_unique<PageSelector>(this))
{
    // Taking ownership at once means the builder is deleted even if a later step throws. With a
    // null builder the control stage is skipped.
    std::unique_ptr<ContainerBuilder> builder(containerBuilder);

    processor.getKernel()->setModulationFeedback(true);
    design->build(processor.getProductCode());
    // A borrowed pointer: the design keeps the header, so it must not be used after the design is
    // gone.
    header = design->header.get();
    header->getPresetBrowser().getCategoriesSelector().selectCategories(presetManager->getSelectedCategories());

    const auto* list = processor.getKernel()->getParameters();
    // The position in parameterIds is the parameter id. A missing element therefore adds an empty
    // string instead of being skipped: if element 1 is missing, element 2 still sits at index 2.
    for (std::size_t id = 0; id < list->size(); ++id)
    {
        const auto* element = list->getElement(static_cast<long>(id));
        parameterIds.push_back(element != nullptr ? juce::String(element->getName()) : juce::String());
    }

    if (builder != nullptr)
        buildControls(*builder);
    builder.reset();

    header->setPresetManager(presetManager);
    header->setDelegate(this);

    // parameterGroups mixes the sections' groups with the design's own, so the later update code
    // can treat both alike.
    for (auto* page : design->pages)
        for (auto* section : sectionsOf(*page))
            if (auto* group = section->getParameterGroup())
                parameterGroups.push_back(group);
    for (auto* group : design->getParameterGroups())
        if (group != nullptr)
        {
            designGroups.emplace_back(group);
            parameterGroups.push_back(group);
        }
    for (auto* group : design->getMutableGroups())
        if (group != nullptr)
            mutableGroups.emplace_back(group);

    // JUCE delivers timer callbacks through the message loop, so on the message thread none can
    // run before this constructor has returned, although the groups are set up further down.
    startTimerHz(design->getRefreshRate());
    addChildren();

    header->setDirectories(presetManager->getDirectories());

    initParameterGroups();
    // Only now that the groups exist may a listener call reach them.
    for (const auto& parameterId : parameterIds)
        if (parameterId.isNotEmpty())
            processor.getParameterTree().addParameterListener(parameterId, this);
    // Tells stopUpdates that there are listeners to remove.
    listening = true;

    // constructed is still false here, so the resized() calls this causes do not write a size back
    // to the processor.
    setInitialSize();
    updatePresetsList();
    constructed = true;
}

Editor::~Editor()
{
    // Timer and listeners go first, because their callbacks use the containers, groups and header
    // taken down below.
    stopUpdates();
    processor.getKernel()->setModulationFeedback(false);
    // The controls go before the design, whose pages hold the sections they were placed in.
    containers.clear();
    designGroups.clear();
    mutableGroups.clear();
    parameterGroups.clear();
    header = nullptr;
    design.reset();
    pageSelector.reset();
    controlEditorOverlay.reset();
}

void Editor::stopUpdates()
{
    stopTimer();
    // Makes a second call harmless: the listeners are removed once, and the destructor can call
    // this again after an earlier stop.
    if (!listening)
        return;
    listening = false;
    for (const auto& parameterId : parameterIds)
        if (parameterId.isNotEmpty())
            processor.getParameterTree().removeParameterListener(parameterId, this);
}

// Entries that are null or not a Section are left out and the page's order is kept. The pointers
// are borrowed from the page.
std::vector<Section*> Editor::sectionsOf(const Page& page) const
{
    std::vector<Section*> sections;
    for (const auto& entry : page.getSections())
        if (auto* section = dynamic_cast<Section*>(entry.component))
            sections.push_back(section);
    return sections;
}

// With 10 parameters, 0 to 9 are listed and -1 and 10 are not. A listed id can still lack an
// element, so callers test the element or its name as well.
bool Editor::isListedId(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < parameterIds.size();
}

// Each parameter passes through settings, links, container and placement in turn. Work that needs
// all controls to be in place waits until after the loop.
void Editor::buildControls(ContainerBuilder& builder)
{
    auto* list = processor.getKernel()->getParameters();
    std::vector<int> dropdownsWithDestinations;
    for (std::size_t index = 0; index < list->size(); ++index)
    {
        const int id = static_cast<int>(index);
        auto* element = list->getElement(id);
        if (element == nullptr)
            continue;
        // This is a copy, so value labels filled in below do not change the design's settings.
        auto settings = design->settingsFor(id);
        // A ready-made container is enough by itself, even with a negative UI type.
        if (settings.uiType < 0 && settings.readyMadeContainer == nullptr)
            continue;

        // A linked id outside the list would hand the control a null parameter: no control then.
        std::vector<ParameterBase*> linked;
        for (const int linkedId : settings.linkedIds)
            if (auto* linkedElement = isListedId(linkedId) ? list->getElement(linkedId) : nullptr)
                linked.push_back(linkedElement);
        // Links without an element were dropped above, so a shorter list gives them away: three
        // ids of which one is unknown give two elements, and the parameter gets no control.
        if (linked.size() != settings.linkedIds.size())
            continue;

        auto* parameter = dynamic_cast<Parameter*>(element);
        const bool dropdown = settings.uiType == static_cast<int>(UIType::DropdownList);
        // Only a list without labels of its own takes the parameter's value names, and only such a
        // list is later coloured by destination.
        if (dropdown && settings.valueLabels.empty() && parameter != nullptr)
        {
            settings.valueLabels = parameter->getValueNames();
            if (parameter->getDestinations() != nullptr)
                dropdownsWithDestinations.push_back(id);
        }

        std::unique_ptr<UIContainer> container;
        if (settings.readyMadeContainer != nullptr)
        {
            container.reset(settings.readyMadeContainer);
            // A ready-made container was created without the builder, so it learns its element
            // here.
            container->setParameter(element);
        }
        else
        {
            container.reset(builder.build(element, settings.label, settings.uiType, linked, settings.valueLabels,
                                          settings.colours));
        }
        if (container == nullptr)
            continue;

        container->setDelegate(this);
        container->attach(processor.getParameterTree());
        container->setSideLines(settings.sideLines);
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        auto* placed = container.get();
        containers[id] = std::move(container);

        for (auto* page : design->pages)
        {
            const auto sections = sectionsOf(*page);
            // The first section on each page that contains the id gets the control. If several
            // pages contain it, the colour of the last one's section is the one that stays
            // recorded.
            const auto holder = std::find_if(sections.begin(), sections.end(),
                                             [id](const Section* section) { return section->containsParam(id); });
            if (holder == sections.end())
                continue;
            (*holder)->addControl(id, placed);
            const auto colour = (*holder)->getColor();
            for (const int colouredId : [&] {
                     auto ids = settings.linkedIds;
                     ids.insert(ids.begin(), id);
                     return ids;
                 }())
                if (const auto entry = design->uiSettings.find(colouredId); entry != design->uiSettings.end())
                    entry->second.sectionColor = colour;
        }
    }

    // Runs after the loop because a section can hold the controls of several parameters, and all
    // of them should have been added by then.
    for (auto* page : design->pages)
        for (auto* section : sectionsOf(*page))
            section->initControls();

    // A destination can have a higher id than the list that names it, so its section colour is
    // known only after the whole loop.
    colourModulationLists(dropdownsWithDestinations);
}

void Editor::colourModulationLists(const std::vector<int>& dropdownIds)
{
    const auto* list = processor.getKernel()->getParameters();
    for (const int id : dropdownIds)
    {
        // Null when the parameter got no container or one of another class; such a list is
        // skipped.
        auto* dropdown = dynamic_cast<DropdownListContainer*>(getContainer(id));
        const auto* parameter = list->getDSPParameter(id);
        if (dropdown == nullptr || parameter == nullptr || parameter->getDestinations() == nullptr)
            continue;
        std::vector<juce::Colour> colours;
        for (const auto& destination : *parameter->getDestinations())
        {
            // A destination that is a parameter takes the colour of its section, any other name
            // the design's custom colour. Exactly one colour is added per destination, so colour i
            // belongs to destination i.
            const auto* target = list->getParameter(destination.name);
            colours.push_back(target != nullptr ? design->settingsFor(target->getId()).sectionColor
                                                : design->getCustomColorForModulationDestination(destination.name));
        }
        dropdown->setColors(std::move(colours));
    }
}

void Editor::addChildren()
{
    addAndMakeVisible(*header);
    // Names are collected in page order, so entry i of the selector stands for page i.
    std::vector<std::string> names;
    for (auto* page : design->pages)
    {
        addAndMakeVisible(*page);
        names.push_back(page->getName());
    }
    if (pageCount() > 1)
    {
        addAndMakeVisible(*pageSelector);
        pageSelector->init(names, processor.editorPage);
    }
    // Shows the page the processor remembers, not always the first.
    onPageSelected(processor.editorPage);

    auto& overlays = header->getOverlaysManager();
    for (juce::Component* overlay : std::initializer_list<juce::Component*>{
             controlEditorOverlay.get(), &overlays.getPresetBrowser(), &overlays.getAlert(), &overlays.getAbout()})
    {
        // Added after the header and pages, so the overlays lie above them once they are made
        // visible.
        addChildComponent(*overlay);
        overlay->setVisible(false);
    }
}

void Editor::setInitialSize()
{
    const auto W0 = static_cast<float>(design->baseWidth);
    const auto H0 = static_cast<float>(design->baseHeight);
    const int minimumWidth = static_cast<int>(design->minimumScale * W0);
    const int minimumHeight = static_cast<int>(design->minimumScale * H0);
    const int maximumWidth = static_cast<int>(W0 * design->maximumScale);
    const int maximumHeight = static_cast<int>(design->maximumScale * H0);

    // 80 % of the display's usable width when that is smaller, but never below the smallest size:
    // a narrow, unknown or zero-wide display still opens a window within the limits.
    float w = W0;
    const auto displayWidth = displayWidthSource() ? displayWidthSource()() : desktopDisplayWidth();
    // With a base size of 1000 x 500 and a display 1000 wide, w becomes 800 and h 800 * 500 / 1000
    // = 400. An infinite or NaN width is ignored and the base width stays.
    if (displayWidth && std::isfinite(*displayWidth))
        w = std::min(w, 0.8f * *displayWidth);
    // std::clamp needs its lower bound not to exceed the upper one, so the design's minimumScale
    // must not be above 1.
    w = std::clamp(w, static_cast<float>(minimumWidth), W0);
    const float h = w * H0 / W0;

    setResizeLimits(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // The host may not resize the window freely; the user drags the corner handle.
    setResizable(false, true);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio(static_cast<double>(w) / static_cast<double>(h));

    // The finite test keeps NaN and infinity away from the conversion to int below.
    const bool storedSizeUsable = processor.editorSizeKnown && std::isfinite(processor.editorWidth)
                                  && std::isfinite(processor.editorHeight);
    if (storedSizeUsable)
    {
        setSize(std::clamp(static_cast<int>(processor.editorWidth), minimumWidth, maximumWidth),
                std::clamp(static_cast<int>(processor.editorHeight), minimumHeight, maximumHeight));
        return;
    }
    CommonLookAndFeel::initValues(h, processor.hasKeyboard(), pageCount() > 1);
    setSize(static_cast<int>(w), static_cast<int>(h));
    // resized() does not store anything during construction, so the first size is recorded here,
    // with its fraction.
    processor.editorWidth = w;
    processor.editorHeight = h;
    processor.editorSizeKnown = true;
}

void Editor::paint(juce::Graphics& g)
{
    g.fillAll(Torval::background);
}

void Editor::resized()
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    // The window height is set before the header, selector and keyboard heights are read, so that
    // they belong to the new size.
    CommonLookAndFeel::setCurrentWindowHeight(H);
    const float Hh = CommonLookAndFeel::getHeaderHeight();
    const float Hp = pageCount() > 1 ? CommonLookAndFeel::getPageSelectorHeight() : 0.0f;
    const float Hk = processor.hasKeyboard() ? CommonLookAndFeel::getKeyboardHeight() : 0.0f;

    if (header != nullptr)
        header->setBounds(0, 0, static_cast<int>(W), static_cast<int>(Hh));
    // Pages take what the strips leave. With H = 600, header 50, selector 30 and keyboard 100 they
    // start at 80 and are 420 high.
    for (auto* page : design->pages)
        page->setBounds(0, static_cast<int>(Hh + Hp), static_cast<int>(W), static_cast<int>(H - Hh - Hp - Hk));
    if (pageCount() > 1)
        pageSelector->setBounds(0, static_cast<int>(Hh), static_cast<int>(W), static_cast<int>(Hp));

    if (header != nullptr)
    {
        // The selector's height is left out on purpose of the sum, so overlays cover the selector
        // too: with the same numbers they start at 50 and are 450 high.
        const juce::Rectangle<int> overlayArea(0, juce::roundToInt(Hh), juce::roundToInt(W), juce::roundToInt(H - Hh - Hk));
        auto& overlays = header->getOverlaysManager();
        for (juce::Component* overlay : std::initializer_list<juce::Component*>{
                 controlEditorOverlay.get(), &overlays.getPresetBrowser(), &overlays.getAlert(), &overlays.getAbout()})
            overlay->setBounds(overlayArea);
    }

    // Only sizes set after construction are stored, for the next time the editor opens.
    if (constructed)
    {
        processor.editorWidth = W;
        processor.editorHeight = H;
    }
}

void Editor::timerCallback()
{
    // exchange reads and clears the flag in one step, so a change signalled while the list is
    // being rebuilt is seen on the next tick and not lost.
    if (presetManager->presetListChanged.exchange(false))
        updatePresetsList();

    const auto latestVersion = processor.getLatestVersion();
    if (latestVersion != header->getLatestVersion())
        header->setLatestVersion(latestVersion);
    const auto helpAddress = processor.getHelpAddress();
    if (helpAddress != header->getHelpAddress())
        header->setHelpAddress(helpAddress);

    header->updateUI();
    updateUndoAndRedoStatus();
    updateControls();
    // Applies the group values that parameterChanged has handed over since the last tick.
    updateAllParameterGroups();
}

// JUCE may call this on whichever thread changes the parameter, the audio thread included. It
// therefore only passes values to the groups and leaves touching components to the timer.
void Editor::parameterChanged(const juce::String& parameterId, float newValue)
{
    // NaN has no integer state, and asState relies on getting a number.
    if (std::isnan(newValue))
        return;
    const int value = asState(std::trunc(static_cast<double>(newValue)));
    for (auto* group : parameterGroups)
        for (const auto& state : group->states)
            if (idMatchesParameter(parameterId, state.id))
            {
                // A group takes the value once, even if several of its states name the same
                // parameter.
                group->setCurrentValue(state.id, value);
                break;
            }
    for (const auto& group : mutableGroups)
        if (idMatchesParameter(parameterId, group->choiceId))
        {
            group->setCurrentValue(value);
            break;
        }
}

// The test for an empty name keeps an empty id from matching the slot of a missing element.
bool Editor::idMatchesParameter(const juce::String& parameterId, int id) const
{
    return isListedId(id) && parameterIds[static_cast<std::size_t>(id)].isNotEmpty()
           && parameterIds[static_cast<std::size_t>(id)] == parameterId;
}

// An id outside the list reads as 0 and never reaches the processor.
float Editor::getParameterValue(int id)
{
    return isListedId(id) ? processor.getParameterValue(id) : 0.0f;
}

void Editor::setParameterValue(int id, float value, int guardId)
{
    processor.setParameterValue(id, value, guardId);
}

void Editor::showPopup(const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, title, message, {}, nullptr, nullptr);
}

// Null is an ordinary result, for a parameter without a UI type or one whose control was not
// built, so callers have to test for it.
UIContainer* Editor::getContainer(int id) const
{
    const auto found = containers.find(id);
    return found != containers.end() ? found->second.get() : nullptr;
}

void Editor::initParameterGroups()
{
    for (auto* group : parameterGroups)
    {
        // States whose id is not listed keep the value they already have.
        for (const auto& state : group->states)
            if (isListedId(state.id))
                group->setCurrentValue(state.id, roundedValue(state.id));
        // Requested for each group, so the first pass does not depend on a value having changed.
        group->requestUpdate();
    }
    for (const auto& group : mutableGroups)
        group->setCurrentValue(isListedId(group->choiceId) ? roundedValue(group->choiceId) : group->getCurrentValue());
    updateAllParameterGroups();
}

int Editor::roundedValue(int id)
{
    // Halves away from zero.
    const double value = std::round(static_cast<double>(getParameterValue(id)));
    // NaN becomes 0 here because it must not reach asState; other values are held to the int
    // range.
    return std::isnan(value) ? 0 : asState(value);
}

void Editor::updateAllParameterGroups()
{
    for (auto* group : parameterGroups)
        updateParameterGroup(group);
    for (const auto& group : mutableGroups)
        updateMutableGroup(group.get());
}

void Editor::updateParameterGroup(ParameterGroup* group)
{
    // Without a pending update the containers keep their present look, which spares the work on
    // most ticks.
    if (!group->takeUpdate())
        return;
    const bool on = group->isOn();
    for (const int id : group->ids)
        if (auto* container = getContainer(id))
            container->setIsGrey(!on);
}

void Editor::updateMutableGroup(MutableGroup* group)
{
    if (!group->takeChange())
        return;
    // All sets are hidden before one is shown, so a control in several sets ends up visible. With
    // sets {1, 2} and {2, 3} and value 1, controls 1, 2 and 3 are hidden, then 2 and 3 shown.
    for (const auto& ids : group->idSets)
        for (const int id : ids)
            if (auto* container = getContainer(id))
                container->setVisible(false);
    // A value without a set leaves everything hidden: with two sets, that is -1 or 2, for example.
    const int shown = group->getCurrentValue();
    if (shown < 0 || static_cast<std::size_t>(shown) >= group->idSets.size())
        return;
    for (const int id : group->idSets[static_cast<std::size_t>(shown)])
        if (auto* container = getContainer(id))
            container->setVisible(true);
}

void Editor::updateControls()
{
    for (auto& [id, container] : containers)
    {
        // Runs for each container, also for those that then skip update().
        container->checkState();
        if (container->takesPartInUpdates())
            container->update();
    }
}

void Editor::updateUndoAndRedoStatus()
{
    header->canUndo(processor.getUndoManager().canUndo());
    header->canRedo(processor.getUndoManager().canRedo());
}

void Editor::onPageSelected(int index)
{
    for (int i = 0; i < pageCount(); ++i)
    {
        auto* page = design->pages[static_cast<std::size_t>(i)];
        if (i == index)
            // A section shared with another page moves to the page shown.
            for (const auto& entry : page->getSections())
                if (entry.component != nullptr)
                    page->addAndMakeVisible(entry.component);
        // Each page is visited, so the one shown before is hidden in the same pass.
        page->setVisible(i == index);
    }
    processor.editorPage = index;
}

void Editor::onRightClickOnControl(std::vector<ControlParameter> parameters)
{
    std::vector<EditableParameter> editable;
    for (const auto& parameter : parameters)
    {
        if (parameter.parameter == nullptr)
            continue;
        // Parameters that the host's tree does not know are left out, and if none remain the
        // overlay stays closed.
        if (auto* host = processor.getParameterTree().getParameter(juce::String(parameter.parameter->getName())))
            editable.emplace_back(host, parameter);
    }
    if (editable.empty())
        return;
    controlEditorOverlay->setControls(std::move(editable));
    controlEditorOverlay->setVisible(true);
    // Passing true also gives the overlay the keyboard focus.
    controlEditorOverlay->toFront(true);
}

void Editor::setPreset(Preset* preset)
{
    // The header follows only when the manager accepts the preset, and it is given the manager's
    // own selection, not the argument.
    if (presetManager->setPreset(preset))
        if (auto* selected = presetManager->getSelectedPreset())
            header->selectPreset(selected);
}

void Editor::updatePresetsList()
{
    // The list is replaced first and the selection set again afterwards, so it applies to the new
    // list.
    header->setPresets(presetManager->filterPresets());
    if (auto* selected = presetManager->getSelectedPreset())
        header->selectPreset(selected);
}

void Editor::onPresetDirectorySelected(PresetDirectory* directory)
{
    presetManager->setSelectedDirectory(directory);
    updatePresetsList();
}

void Editor::onPresetSelected(Preset* preset)
{
    setPreset(preset);
}

bool Editor::savePreset(Preset* preset)
{
    if (preset == nullptr)
        return false;
    juce::String name;
    std::vector<juce::String> categories;
    {
        // The category scan writes the presets' categories.
        const juce::ScopedLock lock(presetManager->getLock());
        // Both fields are copied under the lock, which is released at the end of this block, so it
        // is not held here while the preset is saved.
        name = preset->name;
        categories = preset->categories;
    }
    return savePresetAs(name, std::move(categories));
}

bool Editor::savePresetAs(juce::String name, std::vector<juce::String> categories)
{
    // Only the categories are moved; the name is needed again below to select the saved preset.
    if (!presetManager->savePresetAs(name, std::move(categories)))
        return false;
    // The list is refreshed first, so the header has the new preset before it is asked to select
    // it.
    header->setPresets(presetManager->filterPresets());
    // The saved preset holds the current state: it becomes current without being loaded again,
    // which would clear the undo history and the kernel.
    if (presetManager->setPreset(name, false))
    {
        presetManager->presetModified = false;
        if (auto* selected = presetManager->getSelectedPreset())
            header->selectPreset(selected);
    }
    return true;
}

bool Editor::deletePreset(Preset* preset)
{
    if (!presetManager->deletePreset(preset))
        return false;
    header->setPresets(presetManager->filterPresets());
    return true;
}

void Editor::onSelectedCategoriesChanged(std::vector<juce::String> categories)
{
    // The filter goes to the manager before the refresh, because updatePresetsList shows what
    // filterPresets returns.
    presetManager->setSelectedCategories(std::move(categories));
    updatePresetsList();
}

void Editor::onSearchStringChanged(juce::String text)
{
    presetManager->setSearchText(text);
    updatePresetsList();
}

void Editor::onPresetFav(Preset*)
{
    // The preset passed in is not needed: the list is filtered anew and the favourites are saved
    // without naming one.
    updatePresetsList();
    presetManager->saveFavoritePresets();
}

void Editor::onRandomize()
{
    processor.randomize();
}

void Editor::onUndo()
{
    processor.undo();
}

void Editor::onRedo()
{
    processor.redo();
}

void Editor::onPresetBrowserOpened()
{
    // The favourites are fetched before the list is rebuilt, so the browser opens with them taken
    // into account.
    processor.retrieveFavoritePresets();
    updatePresetsList();
}
