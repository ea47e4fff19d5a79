#pragma once

#include "foundation/XMLPP2.h"

#include <QMap>
#include <QString>

#include <memory>
#include <string>

// A page or template read through the system's own preprocessor; whitespace-only text is kept, so
// "<b>x</b> <i>y</i>" keeps its blank. Names and values are read as HTML writers make them
// ("http-equiv", values in apostrophes). Preprocessor errors go to the warning output.
class HtmlDocument : public XMLPP2
{
public:
    explicit HtmlDocument(bool keepText = true) : XMLPP2(keepText) { markupNames = true; }
    void reportError(const QString &message) override;
    // False after a load that could not read the file at all.
    bool opened() const { return m_loadOpened; }
};

// Reads the file through a fresh preprocessor; throws HException when it cannot be read or parsed.
std::unique_ptr<HtmlDocument> loadXmlDocument(const QString &path, bool keepText = true);
// The document as HTML text: 8-bit, characters beyond Latin-1 as character references.
std::string htmlText(const XMLDocument &document);
// Writes htmlText to the path; throws HException when the file cannot be written. The file's
// modification time afterwards (as fileTime gives it) goes to modified when that is given.
void writeHtmlDocument(const QString &path, const XMLDocument &document, int64_t *modified = nullptr);
// The first node, depth first from start and then its following siblings, called tag and, when
// attributeValue is not empty, carrying that attribute value.
XMLNode *findElement(XMLNode *start, const char *tag, const char *attributeName, const char *attributeValue);
// An attribute's value; null when the node is no element or has no such attribute.
QString attributeText(const XMLElement *element, const char *name);
// Concatenated text below a node, as UTF-8.
std::string nodeText(const XMLNode *node);
// The text of the document's first title element; null when it has none.
QString documentTitle(const XMLDocument &document);

// Gives every prepared page the look of one page template: import elements pull elements out of the
// page, macro elements become the date.
class PageTemplate
{
public:
    PageTemplate();
    ~PageTemplate();

    void loadTemplate(const QString &path);
    // The template is read when the first page needs it; only its time is taken now. A missing
    // file is reported at once, as loadTemplate reports it.
    void useTemplate(const QString &path);
    bool hasTemplate() const { return m_template != nullptr || !m_templateFile.isEmpty(); }
    void loadPage(const QString &path);
    void apply();
    void savePage(const QString &path, int64_t *modified = nullptr) const;
    XMLDocument *document() const { return m_page.get(); }
    // Null when the page has no title element.
    QString title() const;
    int64_t templateModified() const { return m_templateModified; }

    QMap<QString, QString> macros;

private:
    void expand(XMLNode *node, XMLDocument *source);

    std::unique_ptr<HtmlDocument> m_template;
    std::unique_ptr<HtmlDocument> m_source;   // the page as loaded, while the merged page uses its nodes
    std::unique_ptr<HtmlDocument> m_page;
    int64_t m_templateModified = 0;
    QString m_templateFile;
};
