#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// One element of an imported PDF's outline file: the document's root, then an entry per outline item.
struct PdfOutlineNode
{
    QString title;
    QString page;
    QString dest;
    QString filename;
    std::vector<PdfOutlineNode> children;
};

// Outline files nest no deeper than this; deeper files are refused as damaged.
constexpr int MaxPdfOutlineDepth = 256;

// The folder of the converted outlines: the user's data folder, never the installation.
QString helpPdfOutlineFolder();

// The outline file name of a PDF in the folder: its base name and ".xml", or, when another PDF
// already has that name there or in taken (name -> PDF path), the base name with "-2", "-3" ...
QString helpPdfOutlineName(const QString &pdfPath, const QString &folder, const QMap<QString, QString> &taken);

// The converter's command line: pdftohtml's XML output of the first page, whose outline holds the
// whole document's, written to outputBase with ".xml" appended.
QStringList pdfConverterArguments(const QString &pdfPath, const QString &outputBase);

// Reads the converter's output and writes the outline file (root element "pdf" naming the PDF,
// an "item" element with "title" and "page" per outline entry). False with a message when the
// output is missing or damaged; nothing is written then.
bool writePdfOutline(const QString &converterOutput, const QString &pdfPath, const QString &outlinePath,
                     QString *error);

// Reads an outline file: the root element with every element below it. False when the file is
// missing, not well-formed or nested too deep.
bool readPdfOutline(const QString &path, PdfOutlineNode &root, QString *error = nullptr);
