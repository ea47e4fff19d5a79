#pragma once

#include "build/BuildWindows.h"
#include "ide/app/SessionFile.h"

#include <QMap>
#include <QStringList>

#include <QString>
#include <QWidget>

// The project explorer: the solution's projects, folders and files as a tree. The session keeps the
// source-control login while one is open. The IDE's builder tells it each element's output files.
class ProjectWindow : public QWidget, public SessionObject, public ProjectWindowInterface
{
    Q_OBJECT

public:
    explicit ProjectWindow(QWidget *parent = nullptr);
    ~ProjectWindow() override;

    // The source-control login; the password as stored, enciphered.
    struct Login
    {
        QString provider;
        QString database;
        QString user;
        QString password;
        QString localRoot;
        QString repositoryRoot;
    };
    const Login &login() const { return m_login; }
    bool isSourceCodeControlOpen() const { return m_sourceCodeControlOpen; }

    // What the builder reports: the output files of each element built, kept until cleared.
    void beginBuild(ProjectElement *element) override;
    void endBuild(ProjectElement *element) override;
    void setOutputFiles(ProjectElement *element, const QStringList &files) override;
    QStringList outputFiles(ProjectElement *element) const { return m_outputFiles.value(element); }
    // Drops the build marks of the element and the elements below it; all of them for null.
    void clearBuildResults(ProjectElement *element);

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    // Logs out of the source-control provider and forgets the connection.
    void closeSourceCodeControlSystem();
    // Connect and Open Solution From while a provider is loaded; Disconnect and the explorer while
    // connected; the file commands wait for an item of the tree to act on.
    void updateSourceCodeControlActions();

private:
    QMap<ProjectElement *, QStringList> m_outputFiles;
    Login m_login;
    bool m_sourceCodeControlOpen = false;
};

// The program's project window; the main window's createProjectWindow sets it.
extern ProjectWindow *theProjectWindow;
