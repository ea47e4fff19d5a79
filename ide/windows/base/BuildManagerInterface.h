#pragma once

// What the windows ask of the IDE's builds. The build manager implements it and installs itself
// with setBuildManagerInterface; without one the counts go nowhere and nothing is preprocessed.
class BuildManagerInterface
{
public:
    virtual ~BuildManagerInterface() = default;

    // The top-level counts of the IDE's build log changed: the build-status pane shows them.
    virtual void setBuildErrorCounts(int errors, int warnings, int notes) = 0;
    // Preprocesses the element the project explorer selects and shows the result.
    virtual void preprocess() = 0;
};

BuildManagerInterface *buildManagerInterface();
void setBuildManagerInterface(BuildManagerInterface *manager);
