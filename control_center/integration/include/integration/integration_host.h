#pragma once

namespace datelark {

class SettingsList;

// What the reminder window page and the About page's update button need from the main window.
class IntegrationHost {
public:
    virtual ~IntegrationHost() = default;

    // The settings list loaded when the main window was created.
    virtual SettingsList& settings() = 0;
    // The saving steps of closing: the settings file and the events file. False when they could
    // not be written and the user gave up (the old files are still whole).
    virtual bool saveAsWhenClosing() = 0;
    // Writes the events file before the reminder window is previewed (merging what another
    // program wrote there meanwhile); false when it could not be written.
    virtual bool saveEventsForPreview();
    // Ends the program at once; the closing steps do not run again.
    virtual void endProgramNow() = 0;
};

}  // namespace datelark
