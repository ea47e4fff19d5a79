#pragma once

#include "ui/widgets/VeskAction.h"

class PropertyValue;

// A toggle action bound to a Boolean setting: every switch, by the user or by code, writes the
// setting, and any change of the environment settings makes the action show its setting again.
class PropertyAction : public VeskAction
{
    Q_OBJECT

public:
    PropertyAction(PropertyValue *value, const QString &text, const QIcon &icon, const QString &menuText,
                   const QKeySequence &accel, QObject *parent, const char *name);

    PropertyValue *value() const { return m_value; }

public slots:
    void setOn(bool on);

protected slots:
    void settingChanged();

private:
    PropertyValue *m_value;
};

// An action that stands for one value text of a choice setting. Its creator makes it a toggle
// action and puts the choices in an exclusive group; switching one on writes its text, switching
// it off writes nothing.
class PropertyValueAction : public VeskAction
{
    Q_OBJECT

public:
    PropertyValueAction(PropertyValue *value, const QString &choiceText, const QString &menuText,
                        const QKeySequence &accel, QObject *parent, const char *name);

    PropertyValue *value() const { return m_value; }
    QString choiceText() const { return m_choiceText; }

public slots:
    void setOn(bool on);

protected slots:
    void settingChanged();

private:
    PropertyValue *m_value;
    QString m_choiceText;
};
