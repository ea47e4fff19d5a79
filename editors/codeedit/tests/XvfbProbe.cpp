// A code editor in a window of its own for the tests under Xvfb: every finished command writes the
// editor's text to the file named by the first argument.
#include "editors/codeedit/CodeEdit.h"

#include <QApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 1;
    const QString output = QString::fromLocal8Bit(argv[1]);
    CodeEdit edit;
    edit.setWindowTitle(QStringLiteral("codeedit-xvfb-probe"));
    edit.resize(500, 300);
    QObject::connect(&edit, &CodeEdit::finished, &edit, [&] {
        QFile f(output);
        if (f.open(QIODevice::WriteOnly))
            f.write(edit.text().toUtf8());
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
