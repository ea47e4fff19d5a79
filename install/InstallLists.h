#pragma once

#include "install/engine/InstallConfigurationItem.h"

class InstallSettingKeyConfigurationItem;

// The installer's own items: its files in the installation, the removal of the installed-state file,
// the settings that remember the installation, the uninstall entry and the uninstall shortcut.
class InstallStandardInstallerConfigurationList : public InstallConfigurationList
{
public:
    InstallStandardInstallerConfigurationList();
    InstallSettingKeyConfigurationItem *installerSettings() const { return m_installerSettings; }
    InstallSettingKeyConfigurationItem *uninstallSettings() const { return m_uninstallSettings; }

private:
    InstallSettingKeyConfigurationItem *m_installerSettings;
    InstallSettingKeyConfigurationItem *m_uninstallSettings;
};

// The product: the installer's items, then the components.
class KestrunInstallerConfigurationList : public InstallStandardInstallerConfigurationList
{
public:
    KestrunInstallerConfigurationList();
};

// The installed-state file, unexpanded.
extern const char *const InstallStateFile;
// The installed copy of the installer; its name makes it a removal.
extern const char *const InstalledUninstaller;

// The product's identity and folders as macros for the installer started as program; SrcDir is the
// layout it runs from (the folder above its bin/).
void initProductInstallerMacros(const QString &program);
// The identity under which one installer runs at a time.
QString productInstallerIdentity();
