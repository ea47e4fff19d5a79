#pragma once

// Mix-in of option pages that fill themselves the first time they are shown.
class WidgetInitializer
{
public:
    virtual ~WidgetInitializer() = default;

    bool isInitialised() const { return m_initialised; }
    void setInitialised(bool initialised) { m_initialised = initialised; }
    virtual void initialize() = 0;

private:
    bool m_initialised = false;
};
