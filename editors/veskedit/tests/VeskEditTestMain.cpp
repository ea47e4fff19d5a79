// Tests of the source editor: offscreen, with a fixed font and the main window's languages
// registered once, as the main window's constructor registers them.

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/app/MainWindowRegistrations.h"
#include "ide/windows/toolcore/SourceBrowserSymbols.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    registerEditorLanguages(VeskCodeEdit::languageRegistrar());
    setSourceSymbols(&sourceBrowserSymbols());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
