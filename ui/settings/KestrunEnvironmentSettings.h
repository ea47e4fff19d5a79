#pragma once

#include "ui/settings/EnvironmentSettings.h"

// The settings of programs that work with targets: the base table plus the target options.
class KestrunEnvironmentSettings : public EnvironmentSettings
{
    Q_OBJECT

public:
    KestrunEnvironmentSettings();
    ~KestrunEnvironmentSettings() override;

    void defineProperties() override;

    EnvironmentPropertyValue *autoConnect() const { return value(EnvironmentSetting::TargetAutoConnect); }
    EnvironmentPropertyValue *autoDisconnect() const { return value(EnvironmentSetting::TargetAutoDisconnect); }
    EnvironmentPropertyValue *confirmEraseAll() const { return value(EnvironmentSetting::TargetConfirmEraseAll); }
    EnvironmentPropertyValue *enableLoadAvoidance() const
    {
        return value(EnvironmentSetting::TargetEnableLoadAvoidance);
    }
    EnvironmentPropertyValue *enableLoadVerification() const
    {
        return value(EnvironmentSetting::TargetEnableLoadVerification);
    }
    EnvironmentPropertyValue *enableProcessorCheck() const
    {
        return value(EnvironmentSetting::TargetEnableProcessorCheck);
    }
    // Whether the target I/O server runs host commands for the program ("system").
    EnvironmentPropertyValue *allowSystemCommand() const { return value(EnvironmentSetting::TargetAllowSystemCommand); }
};

// The target settings object; start-up points it at the same object as environmentSettings.
extern KestrunEnvironmentSettings *kestrunEnvironmentSettings;
