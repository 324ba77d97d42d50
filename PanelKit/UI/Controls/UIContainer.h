// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PanelKit/UI/Controls/Icons/IconPath.h"
#include "PanelKit/UI/Controls/UIContainerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

// Base of every parameter control: a titled component that the editor attaches to the parameter
// tree, greys through parameter groups and refreshes on its timer. A right-click anywhere on it or
// on one of its children asks the delegate to open the value editor for its parameter.
class UIContainer : public juce::Component
{
public:
    explicit UIContainer(std::string title);
    UIContainer(ParameterBase* parameter, std::string title);
    ~UIContainer() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    virtual void setParameter(ParameterBase* newParameter);
    virtual void attach(juce::AudioProcessorValueTreeState& tree) = 0;
    virtual void setMainColor(juce::Colour colour);
    virtual void setIsGrey(bool grey);
    virtual void update();

    ParameterBase* getParameter() const { return parameter; }
    juce::Colour getMainColor() const { return mainColor; }
    bool getIsGrey() const { return isGrey; }
    void setDelegate(UIContainerDelegate* newDelegate) { delegate = newDelegate; }
    // Whether the editor calls update() on every tick.
    bool takesPartInUpdates() const { return updateFlag; }
    // Entry 0: the left side line, entry 1: the right one; missing entries count as false.
    void setSideLines(const std::vector<bool>& flags);

    // Applies a grey state set since the last call: the title follows it and the container repaints.
    void checkState();

    void setTitle(std::string newTitle);
    const std::string& getTitle() const { return title; }
    void setDisplayTitle(bool display);
    float getTitleHeight() const { return titleHeight; }
    float getLabelHeight() const;

    void setUseMargins(bool horizontal, bool vertical);
    void setUseMargins(bool left, bool right, bool top, bool bottom);
    float getLeftMargin() const;
    float getRightMargin() const;
    float getTopMargin() const;
    float getBottomMargin() const;

    // Takes ownership of the icon drawn in the title row instead of the title.
    void setIconPath(IconPath* newIcon);

    // "TimeStopSpeed" -> "TIME STOP SPEED".
    static std::string convertStringForDisplay(std::string stringId);
    // Upper-cases the letters a to z only, so UTF-8 sequences pass unchanged.
    static std::string toUpperAscii(std::string text);

protected:
    UIContainerDelegate* delegate = nullptr;
    std::vector<bool> sideLines{false, false};
    bool updateFlag = false;
    ParameterBase* parameter = nullptr;
    bool isGrey = false;
    // Read by the slider container before it shows modulation feedback.
    bool showModulation = true;
    juce::Colour mainColor;
    float defaultTitleHeight = 24.0f;
    float titleHeight = 24.0f;
    bool displayTitle = true;
    juce::Label titleLabel;
    // Free for a subclass, which creates and deletes what it holds.
    juce::AudioProcessorValueTreeState::SliderAttachment* attachment = nullptr;

private:
    // Hands presses on the children to the container. The container's own presses reach it
    // directly, so they are not forwarded a second time.
    class ChildPressForwarder : public juce::MouseListener
    {
    public:
        explicit ChildPressForwarder(UIContainer& owner) : container(owner) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        UIContainer& container;
    };

    std::string title;
    std::unique_ptr<IconPath> icon;
    juce::Path iconPathCache;
    bool useLeftMargin = true;
    bool useRightMargin = true;
    bool useTopMargin = true;
    bool useBottomMargin = true;
    bool greyStateChanged = false;
    ChildPressForwarder childPressForwarder{*this};
};
