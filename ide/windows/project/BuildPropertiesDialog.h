#pragma once

#include "build/Builder.h"

#include <QDialog>

class ProjectElement;
class QComboBox;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

// Everything a build of one element in one configuration would use, without building: its
// settings with their effective values, the command lines of the build steps, the build macros and
// the output files. The steps come from the build system, handed a builder that only writes down.
class BuildPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // element is never null.
    BuildPropertiesDialog(QWidget *parent, ProjectElement *element, const QString &configuration);
    ~BuildPropertiesDialog() override;

    QComboBox *configurationBox() const { return m_configurations; }
    QTreeWidget *settingsList() const { return m_settings; }
    QTreeWidget *macrosList() const { return m_macros; }
    QTextEdit *buildStepsView() const { return m_steps; }
    QTextEdit *outputFilesView() const { return m_outputs; }
    QTabWidget *pages() const { return m_pages; }

private slots:
    void configurationChanged();

private:
    QComboBox *m_configurations;
    QTreeWidget *m_settings;
    QTreeWidget *m_macros;
    QTextEdit *m_steps;
    QTextEdit *m_outputs;
    QTabWidget *m_pages;
    ProjectElement *m_element;
};

// Writes the command lines, output files and errors of a build into the two views; runs nothing.
class BuildPropertiesDialogBuilder : public Builder
{
public:
    BuildPropertiesDialogBuilder(QTextEdit *steps, QTextEdit *outputs) : m_steps(steps), m_outputs(outputs) {}

    void beginElement(ProjectElement *, const QString &, bool) override {}
    void endElement(ProjectElement *) override {}
    void clear() override {}
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &commandLine) override;
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &files) override;
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override {}
    void error(const QString &text) override;
    void note(const QString &) override {}
    void message(const QString &) override {}
    void info(const QString &) override {}
    void processEvents() override {}

    // Files the build's own rm steps would remove; with nothing run, they are left to the dialog.
    const QStringList &removedFiles() const { return m_removed; }

private:
    QTextEdit *m_steps;
    QTextEdit *m_outputs;
    QStringList m_removed;
};
