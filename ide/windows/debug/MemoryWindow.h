#pragma once

#include "ide/app/SessionFile.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;

// A range of target memory as rows of values: an address and a size expression evaluated by the
// debugger. Four of them exist, numbered 1 to 4. The session keeps the stored properties below.
class MemoryWindow : public QWidget, public SessionObject
{
    Q_OBJECT
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText)
    Q_PROPERTY(QString addressSpace READ addressSpace WRITE setAddressSpace)
    Q_PROPERTY(int radix READ radix WRITE setRadix)
    Q_PROPERTY(int dataSize READ dataSize WRITE setDataSize)
    Q_PROPERTY(int autoEvaluate READ autoEvaluate WRITE setAutoEvaluate)
    Q_PROPERTY(int numColumns READ numColumns WRITE setNumColumns)

public:
    MemoryWindow(QWidget *parent, int number);

    int number() const { return m_number; }

    QString addressText() const;
    void setAddressText(const QString &text);
    QString sizeText() const;
    void setSizeText(const QString &text);
    // Null: the window has no address-space box yet.
    QString addressSpace() const { return QString(); }
    void setAddressSpace(const QString &) {}
    int radix() const { return m_radix; }
    void setRadix(int radix) { m_radix = radix; }
    int dataSize() const { return m_dataSize; }
    void setDataSize(int size) { m_dataSize = size; }
    int autoEvaluate() const { return m_autoEvaluate ? 1 : 0; }
    void setAutoEvaluate(int on) { m_autoEvaluate = on != 0; }
    int numColumns() const { return m_numColumns; }
    void setNumColumns(int columns) { m_numColumns = columns; }

    // Puts the texts into the address and size fields and evaluates them again.
    void setExpressions(const QString &address, const QString &size);
    // The rows shown: "ADDRESS  bytes  characters", numColumns bytes a row; or why there are none.
    QString contentsText() const;
    // Bytes shown at most.
    static constexpr std::uint32_t MaxBytes = 4096;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    // Evaluates the address and size in the current frame and reads the memory; while the program
    // is not stopped nothing is shown.
    void evaluate();

private:
    int m_number;
    QLineEdit *m_address;
    QLineEdit *m_size;
    QPlainTextEdit *m_view;
    int m_radix = 16;
    int m_dataSize = 1;
    bool m_autoEvaluate = false;
    int m_numColumns = 8;
};

// The memory window the locate-memory commands show.
extern MemoryWindow *currentMemoryWindow;
