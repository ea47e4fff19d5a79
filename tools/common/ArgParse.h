#pragma once

#include "tools/common/ErrorReporter.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Command-line parser of the console tools. A tool derives its parser, fills the option table in its
// constructor and hands its words to parseOptions. Handlers run as their options are met; other words
// go to argument(); "@file" reads further words from an indirect file; "--help" and "-?" run the
// "-help" option of a table that has one. Errors are reported through the process's ErrorReporter and
// counted; the parser never ends the program.
class ArgParse
{
public:
    enum Kind { NoArgument = 0, NextArgument = 1 };

    using Handler = std::function<void(const char *option, const char *argument)>;

    struct Option
    {
        Kind kind = NoArgument;
        bool hasHandler = false;
        Handler handler;
        bool *flagTarget = nullptr;
    };

    ArgParse();
    virtual ~ArgParse();

    void parseOptions(int count, const char *const *words);
    void parseIndirectFile(const char *path);
    // Splits one line of an indirect file into words; 0 after an unterminated string.
    int tokenize(const char *path, int lineNumber, const char *text, std::vector<const char *> &words);

    virtual void argument(const char *text) = 0;
    virtual std::ostream &error();

    ErrorReporter *reporter() const { return m_reporter; }

protected:
    // An option that stands alone and runs a member of the derived parser.
    template <class Derived>
    void addOption(const char *text, void (Derived::*handler)(const char *, const char *))
    {
        setOption(text, NoArgument, handler);
    }
    // An option whose next word is its argument.
    template <class Derived>
    void addArgumentOption(const char *text, void (Derived::*handler)(const char *, const char *))
    {
        setOption(text, NextArgument, handler);
    }
    // An option that only sets a flag.
    void addFlagOption(const char *text, bool *flag);

private:
    template <class Derived>
    void setOption(const char *text, Kind kind, void (Derived::*handler)(const char *, const char *))
    {
        Option option;
        option.kind = kind;
        option.hasHandler = true;
        Derived *self = static_cast<Derived *>(this);
        option.handler = [self, handler](const char *o, const char *a) { (self->*handler)(o, a); };
        m_options[text] = std::move(option);
    }

    std::map<std::string, Option> m_options;
    int m_indirectDepth = 0;
    ErrorReporter *m_reporter;
};
