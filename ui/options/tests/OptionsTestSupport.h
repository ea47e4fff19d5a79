#pragma once

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/ModalDialogProvider.h"

#include "WidgetTestSupport.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

// Shows the window and makes it the active one, so that focus works offscreen.
inline void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// A property value that keeps its text and counts its writes.
class TextValue : public PropertyValue
{
public:
    explicit TextValue(PropertyClass *cls, const QString &text = QString()) : PropertyValue(cls), text(text) {}
    void setValueText(const QString &t) override
    {
        // Every call counts, even with an unchanged text, so a redundant write shows up. Assigning
        // the field directly leaves the count alone.
        text = t;
        ++writes;
    }
    QString valueText() const override { return text; }

    QString text;
    int writes = 0;
};

// Classes and values that live as long as the test.
struct PropertySet
{
    PropertyClass *define(const QString &name, int type, const QString &group, const QString &display,
                          const QString &description = QString(), const QString &defaultValue = QString())
    {
        classes.push_back(std::make_unique<PropertyClass>(name, type, group, display, description, defaultValue));
        return classes.back().get();
    }
    TextValue *add(PropertyClass *cls, const QString &text = QString())
    {
        values.push_back(std::make_unique<TextValue>(cls, text));
        // The list gets a plain pointer, which stays valid when the vector grows because the value
        // itself is on the heap.
        list.append(values.back().get());
        return values.back().get();
    }
    TextValue *add(const QString &display, int type, const QString &group = QString(), const QString &text = QString())
    {
        // The display text also serves as the name, and the description is derived from it: "Heap
        // Size" gets "About Heap Size".
        return add(define(display, type, group, display, QStringLiteral("About ") + display), text);
    }

    // Members are destroyed in reverse order, so the values go before the classes they were built
    // on.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<TextValue>> values;
    PropertyValueList list;
};

// Answers the modal dialogs from the test: each call is recorded as "kind caption|start|extra" and
// answered by the matching handler (cancelled when there is none).
class AnsweringDialogs : public ModalDialogProvider
{
public:
    AnsweringDialogs() { setModalDialogProvider(this); }
    // Resets to no provider instead of restoring an earlier one, so two of these must not overlap.
    ~AnsweringDialogs() override { setModalDialogProvider(nullptr); }

    QString openFileName(QWidget *, const QString &caption, const QString &start, const QString &filter) override
    {
        calls << QStringLiteral("file ") + caption + QLatin1Char('|') + start + QLatin1Char('|') + filter;
        return fileAnswer;
    }
    QString existingDirectory(QWidget *, const QString &caption, const QString &start, bool) override
    {
        calls << QStringLiteral("folder ") + caption + QLatin1Char('|') + start;
        return folderAnswer;
    }
    QColor color(QWidget *, const QColor &initial) override
    {
        // An invalid colour is spelled out because its name() would be "#000000", the same as
        // black.
        calls << QStringLiteral("color ") + (initial.isValid() ? initial.name() : QStringLiteral("invalid"));
        return colorAnswer;
    }
    QFont font(QWidget *, const QFont &initial, bool fixedPitchOnly, bool *confirmed) override
    {
        calls << QStringLiteral("font ") + initial.family() + (fixedPitchOnly ? QStringLiteral("|fixed") : QString());
        *confirmed = fontAnswer.has_value();
        // A cancelled call still returns the initial font, so callers must look at the confirmed
        // flag.
        return fontAnswer.value_or(initial);
    }
    int exec(QDialog *dialog) override
    {
        calls << QStringLiteral("exec ") + QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char('|')
                     + dialog->windowTitle();
        // Calling an empty std::function would throw, so a missing handler is caught first.
        if (!onExec)
            return QDialog::Rejected;
        return onExec(dialog);
    }
    QString text(QWidget *, const QString &caption, const QString &label, const QString &initial,
                 bool *confirmed) override
    {
        calls << QStringLiteral("text ") + caption + QLatin1Char('|') + label + QLatin1Char('|') + initial;
        *confirmed = textAnswer.has_value();
        return textAnswer.value_or(QString());
    }
    void warning(QWidget *, const QString &caption, const QString &text) override
    {
        calls << QStringLiteral("warning ") + caption + QLatin1Char('|') + text;
    }

    QStringList calls;
    // Left empty, this and the folder answer stand for a cancelled dialog; an invalid colour does
    // the same.
    QString fileAnswer;
    QString folderAnswer;
    QColor colorAnswer;
    std::optional<QFont> fontAnswer;
    std::optional<QString> textAnswer;
    std::function<int(QDialog *)> onExec;
};
