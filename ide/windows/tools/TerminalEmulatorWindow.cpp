/*
 * Runs a serial terminal pane: a table of settings describes the line, a QSerialPort carries the
 * bytes, and a terminal widget opens, closes and displays that port. The constructor finds or
 * defines the settings, builds the actions, tool bar and control code pad, and then gives the port
 * to the terminal. A changed setting comes back through settingChanged to applySettings, which
 * closes and reconnects an open port when the change concerns the line. Connecting, disconnecting
 * and losing the port all end in updateActions, so the menus and tips follow the terminal's open
 * state.
 */
#include "ide/windows/tools/TerminalEmulatorWindow.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "target/HSerialLink.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TerminalWidget.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskMenuSeparator.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/WindowHost.h"
#include "ui/widgets/VeskToolBar.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLayout>
#include <QSerialPort>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <vector>

#include <termios.h>

namespace {

// The settings of the table share this one group; makeClass passes it with each of them.
const QString group = QStringLiteral("Terminal Emulator Options");

// One setting of the window, from which makeClass builds its property class. The row's position is
// also its index in m_settings, so a new row needs its Setting value at the same place.
struct SettingRow
{
    // The full path of the setting. settingChanged tests its prefix: a key under "Terminal
    // Emulator/Communications/" closes and reopens a connected port, any other key of the window
    // leaves the connection alone.
    const char *key;
    const char *name;
    // A PropertyClass type; makeClass switches on it to choose the constructor and the fields of
    // the row that it reads.
    int type;
    // Text for each type; makeClass turns it into a number for an integer range and does not read
    // it for a Boolean.
    const char *defaultText;
    // Read for enumerations. The order here is the order of the choices, and the conversion
    // functions below compare these exact words, so a changed word needs the same change there.
    const char *choices; // "|"-separated
    // Bounds of an integer range; the other types leave them at 0 and makeClass does not pass them
    // on.
    int minimum, maximum;
    const char *description;
};

// In the order of TerminalEmulatorWindow::Setting.
const SettingRow settingRows[] = {
    {"Terminal Emulator/Local Echo", "Local Echo", PropertyClass::Boolean, "No", "No|Yes", 0, 0,
     "Displays every character typed before sending to the remote computer."},
    {"Terminal Emulator/Backscroll Buffer Lines", "Backscroll Buffer Lines", PropertyClass::IntegerRange, "500",
     nullptr, 0, 10000, "The number of lines you can see when you scroll backward."},
    {"Terminal Emulator/Communications/Port", "Port", PropertyClass::String, "COM1", nullptr, 0, 0,
     "Communications port used to send and receive data."},
    {"Terminal Emulator/Communications/Baud Rate", "Baud Rate", PropertyClass::Enumeration, "9600",
     "115200|57600|38400|19200|14400|9600|4800|2400|1200|600|300|110", 0, 0,
     "Baud rate used when transmitting and receiving data."},
    {"Terminal Emulator/Communications/Stop Bits", "Stop Bits", PropertyClass::Enumeration, "1", "1|1.5|2", 0, 0,
     "Number of stop bits to use when transmitting data."},
    {"Terminal Emulator/Communications/Data Bits", "Data Bits", PropertyClass::Enumeration, "8", "5|6|7|8", 0, 0,
     "Number of data bits to use when transmitting and receiving data."},
    {"Terminal Emulator/Communications/Parity", "Parity", PropertyClass::Enumeration, "None",
     "None|Odd|Even|Mark|Space", 0, 0, "Parity used when transmitting and receiving data."},
};

// The index is the byte that the button sends, so the order must stay that of the ASCII control
// codes: "CR" at 13 sends 13, "ESC" at 27 sends 27.
const char *const padLabels[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                   "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                   "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Returns a new object that the caller must place: the constructor gives it to the settings object
// or, without one, to privateClasses.
PropertyClass *makeClass(const SettingRow &row)
{
    const QString key = QString::fromLatin1(row.key);
    const QString name = QString::fromLatin1(row.name);
    const QString description = QString::fromLatin1(row.description);
    switch (row.type) {
    case PropertyClass::Boolean:
        // The choices and the default are fixed here; changing the default text or the choices of
        // a Boolean row has no effect.
        return new PropertyClass(key, group, name, description, 0, {QStringLiteral("No"), QStringLiteral("Yes")});
    case PropertyClass::IntegerRange:
        return new PropertyClass(key, row.type, row.minimum, row.maximum, group, name, description,
                                 QByteArray(row.defaultText).toInt());
    case PropertyClass::Enumeration:
        return new PropertyClass(key, row.type, QString::fromLatin1(row.choices).split(QLatin1Char('|')), group, name,
                                 description, QString::fromLatin1(row.defaultText));
    default:
        return new PropertyClass(key, row.type, group, name, description, QString::fromLatin1(row.defaultText));
    }
}

// The window's settings where the program has no settings object: kept for the run.
std::vector<std::unique_ptr<PropertyClass>> &privateClasses()
{
    static std::vector<std::unique_ptr<PropertyClass>> classes;
    return classes;
}

// Each value points to a class in privateClasses. That vector is first used earlier, so at exit it
// is destroyed after this one and the values do not outlive their classes. Both hold unique_ptr,
// so growing them does not move the objects pointed to.
std::vector<std::unique_ptr<EnvironmentPropertyValue>> &privateValues()
{
    static std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    return values;
}

// Compares the whole text with each known rate. Text that matches none gives 9600, the default of
// the Baud Rate row. A rate added to that row's choices must be added here too, or it would run at
// 9600.
int baudRateOf(const QString &text)
{
    for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200}) {
        if (text == QString::number(rate))
            return rate;
    }
    return 9600;
}

// "None" has no entry: it takes the same way out as an unknown word, to NoParity.
QSerialPort::Parity parityOf(const QString &text)
{
    static const std::pair<const char *, QSerialPort::Parity> parities[] = {
        {"Odd", QSerialPort::OddParity}, {"Even", QSerialPort::EvenParity}, {"Mark", QSerialPort::MarkParity},
        {"Space", QSerialPort::SpaceParity}};
    for (const auto &[name, parity] : parities) {
        if (text == QLatin1String(name))
            return parity;
    }
    return QSerialPort::NoParity;
}

// "1" and unknown text both give one stop bit, the default of the setting.
QSerialPort::StopBits stopBitsOf(const QString &text)
{
    if (text == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    return text == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

// "8" and unknown text both give eight data bits, the default of the setting.
QSerialPort::DataBits dataBitsOf(const QString &text)
{
    if (text == QLatin1String("5"))
        return QSerialPort::Data5;
    if (text == QLatin1String("6"))
        return QSerialPort::Data6;
    return text == QLatin1String("7") ? QSerialPort::Data7 : QSerialPort::Data8;
}

} // namespace

TerminalEmulatorWindow::TerminalEmulatorWindow(QWidget *parent)
    : QWidget(parent), m_list(std::make_unique<PropertyValueList>(false)), m_port(std::make_unique<QSerialPort>())
{
    setObjectName(QStringLiteral("$ide_terminal_emulator_window"));
    setWindowTitle(QStringLiteral("Terminal Emulator"));
    for (int i = 0; i < SettingCount; ++i) {
        const SettingRow &row = settingRows[i];
        EnvironmentPropertyValue *value =
            environmentSettings ? environmentSettings->findValue(QString::fromLatin1(row.key)) : nullptr;
        // An existing value is looked for first, so a setting that is already defined is shared
        // and not defined twice. The private pair is made just where there is no settings object
        // at all.
        if (!value && environmentSettings) {
            value = environmentSettings->defineSetting(makeClass(row));
        } else if (!value) {
            privateClasses().emplace_back(makeClass(row));
            privateValues().push_back(std::make_unique<EnvironmentPropertyValue>(privateClasses().back().get()));
            value = privateValues().back().get();
        }
        m_settings[i] = value;
        m_list->append(value);
        registerEnvironmentProperty(QStringLiteral("Environment"), value);
        // The window is the context of the connection, so Qt drops it with the window although the
        // value may live on. The class's name is what settingChanged compares with the keys of the
        // table.
        connect(value, &EnvironmentPropertyValue::changed, this,
                [this](EnvironmentPropertyValue *v) { settingChanged(v->propertyClass()->name()); });
    }

    // With a parent, the actions and choice groups belong to it and not to this window; without
    // one, the window owns them.
    QObject *owner = parent ? static_cast<QObject *>(parent) : this;
    auto *layout = newPaneLayout(this, 2);
    m_connect = new VeskAction(QStringLiteral("Connect Port"), QIcon(*iconConnectPort()), QStringLiteral("&Connect%1"),
                               QKeySequence(), owner, "TerminalEmulatorConnect");
    m_connect->setStatusTip(QStringLiteral("Connects the terminal emulator to the communication port."));
    m_connect->setWhatsThis(QStringLiteral("<b>Connect</b><p>Connects the terminal emulator to the communication port."));
    m_disconnect = new VeskAction(QStringLiteral("Disconnect Port"), QIcon(*iconDisconnectPort()),
                                  QStringLiteral("&Disconnect"), QKeySequence(), owner, "TerminalEmulatorDisconnect");
    m_disconnect->setStatusTip(QStringLiteral("Disconnects the terminal emulator from the communication port."));
    m_disconnect->setWhatsThis(
        QStringLiteral("<b>Disconnect</b><p>Disconnects the terminal emulator from the communication port."));
    m_properties = new VeskAction(QStringLiteral("Properties"), QIcon(*iconEditProperties()),
                                  QStringLiteral("Pr&operties"), QKeySequence(), owner, "TerminalEmulatorProperties");
    m_properties->setStatusTip(QStringLiteral("Displays the terminal emulator properties"));
    m_properties->setWhatsThis(QStringLiteral("<b>Properties</b><p>Displays the terminal emulator properties."));
    connect(m_connect, &VeskAction::activated, this, &TerminalEmulatorWindow::connectPort);
    connect(m_disconnect, &VeskAction::activated, this, &TerminalEmulatorWindow::disconnectPort);
    connect(m_properties, &VeskAction::activated, this, &TerminalEmulatorWindow::properties);

    // One exclusive group of choice actions per choice setting, reached by their names.
    struct ChoiceGroup
    {
        // Must be an enumeration setting, since its enumerates() become the actions of the group.
        Setting setting;
        // %1 takes the choice: 9600 gives "TerminalEmulator9600Baud", 1.5 gives
        // "TerminalEmulator1.5StopBits".
        const char *name;
        const char *statusTip;
    } const choiceGroups[] = {
        {BaudRate, "TerminalEmulator%1Baud", "Sets the terminal emulator to %1 baud"},
        {Parity, "TerminalEmulator%1Parity", "Sets the terminal emulator to %1 parity"},
        {DataBits, "TerminalEmulator%1DataBits", "Sets the terminal emulator to %1 data bits"},
        {StopBits, "TerminalEmulator%1StopBits", "Sets the terminal emulator to %1 stop bits"},
    };
    for (const ChoiceGroup &g : choiceGroups) {
        auto *choices = new QActionGroup(owner);
        choices->setExclusive(true);
        for (const QString &choice : m_settings[g.setting]->propertyClass()->enumerates()) {
            // Parity "None" becomes the word "No", for the name "TerminalEmulatorNoParity" and the
            // tip "Sets the terminal emulator to no parity". The action itself still gets the real
            // choice "None", which is what the setting stores.
            const QString word = g.setting == Parity && choice == QLatin1String("None") ? QStringLiteral("No") : choice;
            auto *action = new PropertyValueAction(m_settings[g.setting], choice, choice, QKeySequence(), choices,
                                                   QString::fromLatin1(g.name).arg(word).toLatin1().constData());
            action->setCheckable(true);
            action->setChecked(m_settings[g.setting]->value() == choice);
            action->setStatusTip(
                QString::fromLatin1(g.statusTip).arg(g.setting == Parity ? word.toLower() : word));
            choices->addAction(action);
        }
    }

    m_toolBar = new QToolBar(QStringLiteral("Terminal Emulator Toolbar"), this);
    setUpWindowToolBar(m_toolBar, QStringLiteral("terminal-emulator-toolbar"));
    m_toolBar->addAction(m_connect);
    m_toolBar->addAction(m_disconnect);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_properties);
    // An empty expanding widget takes up the rest of the bar, so the buttons stay together at its
    // start.
    auto *stretch = new QWidget(m_toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(stretch);
    m_toolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_toolBar);
    m_terminal = new TerminalWidget(this);
    layout->addWidget(m_terminal);
    // Focus given to the pane or its tool bar goes on to the terminal, so that typing lands there.
    setFocusProxy(m_terminal);
    m_toolBar->setFocusProxy(m_terminal);

    m_sendMenu = new VeskPopupMenu(this, "TerminalEmulatorSendMenu");
    m_sendMenu->setObjectName(QStringLiteral("TerminalEmulatorSendMenu"));
    windowHost()->registerObject(m_sendMenu);
    auto *pad = new QWidget(m_sendMenu);
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);
    // Two blocks of two columns with eight rows each, and the separator in column 2 between them.
    // Code 13 goes to row 5, column 1; code 27 goes to row 3, column 3 + 11 / 8 = 4. The buttons
    // must be made in rising order, because addSendButton numbers them by its own count.
    for (int code = 0; code < 32; ++code) {
        if (code == 16)
            grid->addWidget(new VeskMenuSeparator(pad, 1), 0, 2, 8, 1);
        TextToolButton *button = addSendButton(pad, QString::fromLatin1(padLabels[code]));
        grid->addWidget(button, code % 8, code < 16 ? code / 8 : 3 + (code - 16) / 8);
    }
    // A menu holds actions, not plain widgets; the widget action carries the whole pad as a single
    // entry and takes ownership of it.
    auto *padAction = new QWidgetAction(m_sendMenu);
    padAction->setDefaultWidget(pad);
    m_sendMenu->addAction(padAction);

    connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device that went away fails every read from then on: the port is closed once, after
        // the read that saw it.
        if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && !m_losing) {
            // Stays set until portError has run, so a burst of errors before the event loop turns
            // queues one call, and the user gets one message.
            m_losing = true;
            QMetaObject::invokeMethod(this, &TerminalEmulatorWindow::portError, Qt::QueuedConnection);
        }
    });

    // The port gets its line settings while it is still closed; QSerialPort keeps them and applies
    // them when it is opened.
    applySettings(true);
    m_terminal->setDevice(m_port.get());
    updateActions();
}

TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    // The properties window must not keep showing the list that goes with this window.
    if (propertiesWindow)
        propertiesWindow->removePropertySet(QStringLiteral("terminal-emulator-properties"));
    // m_port is a member and is destroyed before the QWidget base deletes the child terminal.
    // Closing and taking the device away here keeps the terminal from holding a pointer to a
    // deleted port.
    m_terminal->close();
    m_terminal->setDevice(nullptr);
}

TextToolButton *TerminalEmulatorWindow::addSendButton(QWidget *parent, const QString &label)
{
    // The count before the increment becomes both the button's code and its slot in m_pad: the
    // first button sends 0, the 32nd sends 31.
    auto *button = new TextToolButton(parent, m_buttonCount);
    m_pad[m_buttonCount++] = button;
    button->setFixedSize(40, 20);
    button->setToolTip(QStringLiteral("Send ") + label);
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setBackgroundRole(QPalette::Base);
    button->setAutoFillBackground(true);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, &TerminalEmulatorWindow::sendByte);
    return button;
}

void TerminalEmulatorWindow::warn(const QString &caption, const QString &text)
{
    askWindowQuestion(this, WindowQuestion::Warning, caption, text, VeskMessageBox::Ok | VeskMessageBox::Default);
}

// Also the way back after a changed line setting, from applySettings. The port name is read from
// the setting at each call, so a new Port takes effect at the next connect.
void TerminalEmulatorWindow::connectPort()
{
    const QString port = m_settings[Port]->value();
    m_port->setPortName(HSerialLink::devicePath(port));
    // A failed open leaves the settings as they are; the user is told, and the actions go back to
    // offering Connect.
    if (!m_terminal->open(QIODevice::ReadWrite)) {
        warn(QStringLiteral("Connect Failed"), QStringLiteral("Cannot connect to ") + port + QStringLiteral("."));
        updateActions();
        return;
    }
    // DTR and RTS on (flow control is off); then what the port did not take of the line settings.
    m_port->setDataTerminalReady(true);
    m_port->setRequestToSend(true);
    // Needs the open handle, so it comes after the open. A refusal is a warning and not a failure:
    // the port stays connected with what the driver accepted.
    const QStringList refused = refusedSettings();
    if (!refused.isEmpty())
        warn(QStringLiteral("Terminal Emulator"),
             port + QStringLiteral(" cannot take ") + refused.join(QStringLiteral(", ")) + QStringLiteral("."));
    updateActions();
}

// The line settings as the open device holds them, beside those asked for: a driver may leave out
// what it cannot do (1.5 stop bits, mark and space parity) without an error.
QStringList TerminalEmulatorWindow::refusedSettings() const
{
    termios tio{};
    // If the state cannot be read, nothing can be compared, and the empty list means that no
    // warning appears.
    if (tcgetattr(int(m_port->handle()), &tio) != 0)
        return {};
    QStringList refused;
    const QString baud = m_settings[BaudRate]->value();
    // The output speed stands for both directions, since setBaudRate is called for both at once.
    const speed_t speed = cfgetospeed(&tio);
    static const std::pair<int, speed_t> speeds[] = {{110, B110},     {300, B300},     {600, B600},
                                                     {1200, B1200},   {2400, B2400},   {4800, B4800},
                                                     {9600, B9600},   {19200, B19200}, {38400, B38400},
                                                     {57600, B57600}, {115200, B115200}};
    // At most one entry matches the wanted rate, and its termios code is compared with the
    // device's. 14400 has no entry, so that rate is not compared.
    for (const auto &[rate, code] : speeds) {
        if (rate == baudRateOf(baud) && speed != code)
            refused << baud + QStringLiteral(" baud");
    }
    static const std::pair<QSerialPort::DataBits, tcflag_t> sizes[] = {
        {QSerialPort::Data5, CS5}, {QSerialPort::Data6, CS6}, {QSerialPort::Data7, CS7}, {QSerialPort::Data8, CS8}};
    for (const auto &[bits, size] : sizes) {
        if (bits == dataBitsOf(m_settings[DataBits]->value()) && (tio.c_cflag & CSIZE) != size)
            refused << m_settings[DataBits]->value() + QStringLiteral(" data bits");
    }
    // The flag bits that the wanted parity should leave in c_cflag. PARENB turns parity on, PARODD
    // selects odd, and CMSPAR holds the bit fixed: mark with PARODD, space without it. No parity
    // stays 0.
    tcflag_t parity = 0;
    switch (parityOf(m_settings[Parity]->value())) {
    case QSerialPort::OddParity:
        parity = PARENB | PARODD;
        break;
    case QSerialPort::EvenParity:
        parity = PARENB;
        break;
    case QSerialPort::MarkParity:
        parity = PARENB | PARODD | CMSPAR;
        break;
    case QSerialPort::SpaceParity:
        parity = PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // With no parity wanted, PARENB alone decides: a leftover PARODD without it has no effect and
    // is not reported. With parity wanted, all three bits must match; mark asked for but PARENB |
    // PARODD found means plain odd, and "mark parity" is listed.
    if ((tio.c_cflag & (PARENB | PARODD | CMSPAR)) != parity && (parity || (tio.c_cflag & PARENB)))
        refused << m_settings[Parity]->value().toLower() + QStringLiteral(" parity");
    const QSerialPort::StopBits stop = stopBitsOf(m_settings[StopBits]->value());
    // termios has one flag for this, CSTOPB, which tells one stop bit from two. It cannot express
    // 1.5, so that choice is listed whatever the flag says.
    if (stop == QSerialPort::OneAndHalfStop || bool(tio.c_cflag & CSTOPB) != (stop == QSerialPort::TwoStop))
        refused << m_settings[StopBits]->value() + QStringLiteral(" stop bits");
    return refused;
}

void TerminalEmulatorWindow::disconnectPort()
{
    m_terminal->close();
    updateActions();
}

// Runs from the event loop after the failing read has returned, so closing the port does not pull
// it away from under that read.
void TerminalEmulatorWindow::portError()
{
    // Cleared before the early return: if the port was closed in the meantime there is nothing to
    // report, but the next loss must be able to queue a call again.
    m_losing = false;
    if (!m_terminal->isOpen())
        return;
    disconnectPort();
    warn(QStringLiteral("Terminal Emulator"),
         QStringLiteral("The connection to ") + m_settings[Port]->value() + QStringLiteral(" was lost."));
}

void TerminalEmulatorWindow::settingChanged(const QString &key)
{
    if (!key.startsWith(QLatin1String("Terminal Emulator")))
        return;
    // Only the line settings reopen the port: reopening pulses DTR, which resets many boards.
    applySettings(key.startsWith(QLatin1String("Terminal Emulator/Communications/")));
}

// Without lineSettings, just the scrollback and the local echo are set, and an open connection
// goes on undisturbed.
void TerminalEmulatorWindow::applySettings(bool lineSettings)
{
    // Remembered before the close below, as it decides whether to connect again; a port that was
    // closed stays closed.
    const bool wasOpen = m_terminal->isOpen();
    if (lineSettings) {
        if (wasOpen) {
            m_terminal->close();
            updateActions();
        }
        m_port->setBaudRate(baudRateOf(m_settings[BaudRate]->value()));
        m_port->setParity(parityOf(m_settings[Parity]->value()));
        m_port->setStopBits(stopBitsOf(m_settings[StopBits]->value()));
        m_port->setDataBits(dataBitsOf(m_settings[DataBits]->value()));
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        if (wasOpen)
            connectPort(); // the Port setting is read again
    }
    m_terminal->setMaximumLines(m_settings[BackscrollLines]->intValue());
    m_terminal->setLocalEcho(m_settings[LocalEcho]->boolValue());
    updateActions();
}

// With the defaults this gives "COM1 (9600,N,8,1)"; parity is cut to its first letter.
QString TerminalEmulatorWindow::connectText() const
{
    return m_settings[Port]->value() + QStringLiteral(" (") + m_settings[BaudRate]->value() + QLatin1Char(',') +
           m_settings[Parity]->value().left(1) + QLatin1Char(',') + m_settings[DataBits]->value() + QLatin1Char(',') +
           m_settings[StopBits]->value() + QLatin1Char(')');
}

// Must be called after each change of the open state or of a setting shown in the texts; the
// actions do not watch the port themselves.
void TerminalEmulatorWindow::updateActions()
{
    const bool open = m_terminal->isOpen();
    m_connect->setEnabled(!open);
    m_disconnect->setEnabled(open);
    m_sendMenu->setEnabled(open);
    m_connect->setMenuTextArgument(connectText());
    m_connect->setToolTip(QStringLiteral("Connect ") + connectText());
    m_disconnect->setToolTip(QStringLiteral("Disconnect ") + m_settings[Port]->value());
}

// sender() is set while a pad button's signal is being delivered. A direct call, or a sender of
// another type, finds no button and sends nothing.
void TerminalEmulatorWindow::sendByte()
{
    // Straight to the port: the pad's bytes are not echoed.
    if (const auto *button = dynamic_cast<TextToolButton *>(sender()); button && m_terminal->isOpen())
        m_port->putChar(char(button->code()));
}

void TerminalEmulatorWindow::sendFile()
{
    if (!m_terminal->isOpen()) {
        // Goes to the other overload for its "not connected" message, which comes before the empty
        // name is used; no file dialog is shown.
        sendFile(QString());
        return;
    }
    const QString fileName = QFileDialog::getOpenFileName();
    if (!fileName.isEmpty())
        sendFile(fileName);
}

void TerminalEmulatorWindow::sendFile(const QString &fileName)
{
    if (!m_terminal->isOpen()) {
        warn(QStringLiteral("Send File"), QStringLiteral("The terminal emulator is not connected to ") +
                                              m_settings[Port]->value() + QStringLiteral("."));
        return;
    }
    // Opened without text mode, so the bytes go out as they are in the file, with no line end
    // conversion and no local echo.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("Send File"), QStringLiteral("cannot open ") + fileName);
        return;
    }
    const QByteArray bytes = file.readAll();
    for (const char byte : bytes)
        m_port->putChar(byte);
}

void TerminalEmulatorWindow::sendProperties()
{
    // The list owns nothing and stays with this window, which outlives the properties window's set.
    if (propertiesWindow)
        propertiesWindow->setPropertySet(*iconTerminalEmulator(), QStringLiteral("terminal-emulator-properties"), nullptr,
                                         QStringLiteral("Terminal Emulator Properties"), m_list.get(), false);
}

void TerminalEmulatorWindow::properties()
{
    // The set is handed over again before it is shown, since the properties window may be holding
    // another one.
    sendProperties();
    if (propertiesWindow)
        propertiesWindow->showPropertySet(QStringLiteral("terminal-emulator-properties"));
    if (WindowHost *host = windowHost(); host->mainWidget())
        host->focusWindow(qobject_cast<QWidget *>(GUIBuilder::namedObject(QStringLiteral("PropertiesWindow"))));
}

VeskPopupMenu *TerminalEmulatorWindow::contextMenu()
{
    // A new menu for each request, with the window as parent; the Connect, Disconnect and
    // Properties actions and the pad's menu are shared and reused by each of them.
    auto *menu = new VeskPopupMenu(this);
    menu->addAction(m_connect);
    menu->addAction(m_disconnect);
    menu->insertSeparator();
    m_terminal->addContextMenuItems(menu);
    menu->insertSeparator();
    QAction *control = menu->addMenu(m_sendMenu);
    control->setText(QStringLiteral("Send &Control"));
    // The submenu's entry gets its state from the terminal at this moment. Send File stays
    // enabled, because sendFile itself reports a closed port.
    control->setEnabled(m_terminal->isOpen());
    // sendFile has two overloads; qOverload<> picks the one without arguments, which asks for the
    // file.
    menu->addAction(QStringLiteral("Send &File"), this, qOverload<>(&TerminalEmulatorWindow::sendFile));
    menu->insertSeparator();
    menu->addAction(m_properties);
    menu->clearAccelerators();
    return menu;
}

void TerminalEmulatorWindow::contextMenuEvent(QContextMenuEvent *event)
{
    execOnce(contextMenu(), event->globalPos());
}
