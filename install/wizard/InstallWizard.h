#pragma once

#include <QFont>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

class InstallApplication;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// One page of the installer's wizard: its header texts, its four button texts and which buttons it
// disables.
class InstallWizardDialog : public QWidget
{
    Q_OBJECT
public:
    enum State { DisableHelp = 1, DisableBack = 2, DisableNext = 4, DisableCancel = 8 };

    InstallWizardDialog(InstallApplication *application, const QString &title, const QString &subtitle, int state,
                        const QString &nextText, const QString &backText, const QString &helpText,
                        const QString &cancelText);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString helpText() const { return m_helpText; }
    QString backText() const { return m_backText; }
    QString nextText() const { return m_nextText; }
    QString cancelText() const { return m_cancelText; }
    int state() const { return m_state; }
    InstallApplication *application() const { return m_application; }

    // Shown the next time the wizard updates its header.
    void setTitle(const QString &title, const QString &subtitle);

signals:
    void stateChanged(InstallWizardDialog *page);

protected:
    QVBoxLayout *pageLayout() const { return m_layout; }
    void setState(int state) { m_state = state; }

private:
    QVBoxLayout *m_layout;
    QString m_title;
    QString m_subtitle;
    QString m_helpText;
    QString m_backText;
    QString m_nextText;
    QString m_cancelText;
    int m_state;
    InstallApplication *m_application;
};

// The wizard window: pages under numbers, one shown at a time, and the buttons' signals with the page
// that was current. Which page comes next is the application's decision.
class InstallWizard : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int addDialog(InstallWizardDialog *page, int id) = 0;
    virtual int dialogId(InstallWizardDialog *page) const = 0;
    virtual InstallWizardDialog *currentDialog() const = 0;
    virtual InstallWizardDialog *dialog(int id) const = 0;

public slots:
    virtual void showDialog(int id) = 0;
    // Throws InstallException for a null page.
    virtual void showDialog(InstallWizardDialog *page) = 0;
    virtual void updateDialog() = 0;

signals:
    void cancelClicked(InstallWizardDialog *page);
    void backClicked(InstallWizardDialog *page);
    void nextClicked(InstallWizardDialog *page);
    void helpClicked(InstallWizardDialog *page);
    void aboutToShow(InstallWizardDialog *page);

protected slots:
    void onCancelClicked() { emit cancelClicked(currentDialog()); }
    void onBackClicked() { emit backClicked(currentDialog()); }
    void onNextClicked() { emit nextClicked(currentDialog()); }
    void onHelpClicked() { emit helpClicked(currentDialog()); }
    void onAboutToShow(QWidget *widget) { emit aboutToShow(qobject_cast<InstallWizardDialog *>(widget)); }
};

// A push button 88 pixels wide.
class InstallPushButton : public QPushButton
{
    Q_OBJECT
public:
    InstallPushButton(const QString &text, QWidget *parent, const QString &objectName = QString());
};

// The sunken line between the page and the buttons.
class InstallSeparator : public QWidget
{
    Q_OBJECT
public:
    explicit InstallSeparator(QWidget *parent);
};

// A stretch or a fixed gap where a widget is expected.
class InstallSpacer : public QWidget
{
    Q_OBJECT
public:
    InstallSpacer(QWidget *parent, int width, int height, QSizePolicy::Policy horizontal,
                  QSizePolicy::Policy vertical);
};

// The header strip with the page's title and an image, the pages, and Help, Back, Next and Cancel.
class ClassicInstallWizard : public InstallWizard
{
    Q_OBJECT
public:
    ClassicInstallWizard(QWidget *parent, const QPixmap &image);

    int addDialog(InstallWizardDialog *page, int id) override;
    int dialogId(InstallWizardDialog *page) const override;
    InstallWizardDialog *currentDialog() const override;
    InstallWizardDialog *dialog(int id) const override;

    QPushButton *helpButton() const { return m_help; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString headerText() const;

public slots:
    void showDialog(int id) override;
    void showDialog(InstallWizardDialog *page) override;
    void updateDialog() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *m_stack;
    QLabel *m_header;
    QMap<int, InstallWizardDialog *> m_pages;
    // Null until the first page is shown.
    InstallWizardDialog *m_current = nullptr;
    InstallPushButton *m_help;
    InstallPushButton *m_back;
    InstallPushButton *m_next;
    InstallPushButton *m_cancel;
};

// The button texts almost every page has.
QString standardNextText();
QString standardBackText();
QString standardHelpText();
QString standardCancelText();
// Centres a top-level window on the default screen.
void centreOnDefaultScreen(QWidget *widget);
// The font the installer's windows are drawn in (the system's nearest face where it lacks the family).
QFont installerFont();

// The installer's built-in images, made on first use and kept for the process.
const QPixmap &messageIcon();
const QPixmap &wizardHeaderImage();
const QPixmap &installFeatureMenuIcon();
const QPixmap &installFeatureTreeMenuIcon();
const QPixmap &removeFeatureMenuIcon();
const QPixmap &featureSelectedIcon();
const QPixmap &featureUnselectedIcon();
