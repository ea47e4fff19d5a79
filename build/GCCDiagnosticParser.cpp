/*
 * Splits one line of compiler or linker output into level, path, line number and message text.
 * parse() first looks for a path followed by a colon and perhaps a number, then for the error,
 * warning and note keywords, then for a few linker phrases. A later stage overwrites the level and
 * text set by an earlier one. It returns true when at least one stage matched.
 */
#include "build/DiagnosticParser.h"

#include <QByteArray>
#include <QFileInfo>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Accepts /a, \a, ./a and C:/a. A bare a.c is no start, so ordinary words of a message are not
// taken for files. i must be a valid index.
bool pathStartsAt(const QByteArray &s, int i)
{
    const int n = s.size();
    if (isSeparator(s[i]))
        return true;
    if (s[i] == '.' && i + 1 < n && isSeparator(s[i + 1]))
        return true;
    return isLetter(s[i]) && i + 2 < n && s[i + 1] == ':' && isSeparator(s[i + 2]);
}

} // namespace

bool GCCDiagnosticParser::parse(const QString &workingDirectory, const QString &line,
                                DiagnosticData &result)
{
    result.level = DiagnosticData::Plain;
    bool recognised = false;
    // One byte for each UTF-16 unit keeps positions in s valid for line.mid().
    const QByteArray s = line.toLatin1();
    const int n = s.size();

    int start = -1;
    for (int i = 0; i < n; ++i) {
        if ((i == 0 || s[i - 1] == ' ') && pathStartsAt(s, i)) {
            start = i;
            break;
        }
    }
    int end = -1;
    if (start >= 0) {
        for (int i = start; i < n; ++i) {
            if (s[i] == '(')
                break;
            // A colon before a separator belongs to a drive, so in C:/a.c:12 the name ends at the
            // second colon.
            if (s[i] == ':' && !(i + 1 < n && isSeparator(s[i + 1]))) {
                end = i;
                break;
            }
        }
    }
    if (end < 0) {
        result.line = -1;
    } else {
        int pos = end + 1;
        if (pos < n && isDigit(s[pos])) {
            int number = 0;
            while (pos < n && isDigit(s[pos])) {
                // The value stays below 1000000000 and cannot overflow int; further digits are
                // still consumed.
                if (number < 100000000)
                    number = number * 10 + (s[pos] - '0');
                ++pos;
            }
            result.line = number;
        } else {
            result.line = -1;
        }
        recognised = true;
        const QString name = line.mid(start, end - start);
        const QString path = QFileInfo(name).isRelative() ? workingDirectory + QLatin1Char('/') + name
                                                          : name;
        result.path = QFileInfo::exists(path) ? Path(path) : Path();
        // Skips a column too: after a.c:12:5: x the text starts at the blank before x.
        while (pos < n && (s[pos] == ':' || s[pos] == ',' || isDigit(s[pos])))
            ++pos;
        if (result.line > 0) {
            result.text = line.mid(pos);
            if (!result.text.isEmpty())
                result.level = DiagnosticData::Error;
        }
    }

    // "error: " also matches within "fatal error: " and wins over the other two wherever they
    // stand.
    const int error = line.indexOf(QLatin1String("error: "));
    const int warning = line.indexOf(QLatin1String("warning: "));
    const int note = line.indexOf(QLatin1String("note: "));
    if (error >= 0) {
        result.level = DiagnosticData::Error;
        result.text = line.mid(error + 7);
        recognised = true;
    } else if (warning >= 0) {
        result.level = DiagnosticData::Warning;
        result.text = line.mid(warning + 9);
        recognised = true;
    } else if (note >= 0) {
        result.level = DiagnosticData::Note;
        result.text = line.mid(note + 6);
        recognised = true;
    }
    if (line.contains(QLatin1String("undefined reference to"))
        || line.contains(QLatin1String("cannot open")) || line.contains(QLatin1String("is full"))) {
        result.level = DiagnosticData::Error;
        result.text = line;
        recognised = true;
    }
    return recognised;
}
