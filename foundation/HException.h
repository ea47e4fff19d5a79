#pragma once

#include <string>

// The exception for failures a user is to see. It carries a finished message text; the code that
// started the user's action catches it and shows the text.
class HException
{
public:
    explicit HException(const std::string &message);
    HException(const HException &other);
    HException &operator=(const HException &other) = default;
    virtual ~HException();

    const std::string &message() const { return m_message; }

    // Number of HException objects alive: non-zero exactly while one is thrown or handled.
    static int liveCount;

private:
    std::string m_message;
};
