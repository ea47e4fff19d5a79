#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>

class EnvironmentPropertyValue;
class PropertyValueList;
class QSerialPort;
class QToolBar;
class TerminalWidget;
class VeskAction;
class VeskPopupMenu;

// A button of the control-character pad: it sends its one code.
class TextToolButton : public QToolButton
{
public:
    TextToolButton(QWidget *parent, int code) : QToolButton(parent), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The dock window "Terminal Emulator": a terminal on a host serial port. It shows what arrives,
// sends what is typed or pasted, single control characters from its pad and whole files, and keeps
// its line settings as environment settings ("Terminal Emulator/..."); a line setting changed while
// connected reopens the port with it, while echo and backscroll changes leave the port alone. A
// port name without a folder is found below /dev ("COMn" is /dev/ttyS(n-1)). Settings the port
// cannot take and a port that goes away are reported.
class TerminalEmulatorWindow : public QWidget
{
    Q_OBJECT

public:
    // The settings in their order.
    enum Setting { LocalEcho, BackscrollLines, Port, BaudRate, StopBits, DataBits, Parity, SettingCount };

    explicit TerminalEmulatorWindow(QWidget *parent = nullptr);
    ~TerminalEmulatorWindow() override;

    TerminalWidget *terminal() const { return m_terminal; }
    QSerialPort *port() const { return m_port.get(); }
    EnvironmentPropertyValue *setting(Setting which) const { return m_settings[which]; }
    const PropertyValueList &settingsList() const { return *m_list; }
    VeskAction *connectAction() const { return m_connect; }
    VeskAction *disconnectAction() const { return m_disconnect; }
    VeskAction *propertiesAction() const { return m_properties; }
    VeskPopupMenu *sendMenu() const { return m_sendMenu; }
    // The pad's button for a code from 0 to 31.
    TextToolButton *sendButton(int code) const { return m_pad[code]; }
    // The window's context menu as it would show; the caller owns it.
    VeskPopupMenu *contextMenu();
    // Sends the file's bytes as they are; a message when the port is closed or the file unreadable.
    void sendFile(const QString &fileName);

public slots:
    void connectPort();
    void disconnectPort();
    void settingChanged(const QString &key);
    void sendProperties();
    void properties();

private slots:
    void sendByte();
    void sendFile();
    void portError();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applySettings(bool lineSettings);
    void updateActions();
    TextToolButton *addSendButton(QWidget *parent, const QString &label);
    void warn(const QString &caption, const QString &text);
    QStringList refusedSettings() const;
    QString connectText() const;

    std::unique_ptr<PropertyValueList> m_list;
    EnvironmentPropertyValue *m_settings[SettingCount] = {};
    std::unique_ptr<QSerialPort> m_port;
    TerminalWidget *m_terminal;
    QToolBar *m_toolBar;
    VeskAction *m_connect;
    VeskAction *m_disconnect;
    VeskAction *m_properties;
    VeskPopupMenu *m_sendMenu;
    TextToolButton *m_pad[32] = {};
    int m_buttonCount = 0;
    bool m_losing = false; // a lost device's close is on its way
};
