#pragma once

#include <QString>

#include <optional>

// A widget that answers the Help command itself while it, or a widget inside it, has the focus:
// it names the keyword whose page the help index shows, or, naming none, answers in help().
class ContextHelp
{
public:
    virtual ~ContextHelp() = default;
    virtual std::optional<QString> helpKeyword() const { return std::nullopt; }
    virtual void help() = 0;
};
