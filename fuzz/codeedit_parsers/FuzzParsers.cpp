// Feeds any bytes to every colouring parser, as UTF-16 lines split at line feeds, the first byte
// choosing the first line's start state: the output stays within its bound, every mark names a class
// 0 to 9 or an escape, and the output with its marks removed is the line.
#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void checkLine(CodeEditParser &parser, const char16_t *line, qsizetype length)
{
    // Exactly the bound, so that a write past it is an overflow the sanitizer sees.
    std::vector<char16_t> out(size_t(CodeEditParser::outputBound(length)));
    const char16_t *end = parser.parseLine(line, length, out.data());
    if (end <= out.data() || end > out.data() + out.size() || end[-1] != 0)
        std::abort();
    qsizetype units = 0;
    for (const char16_t *p = out.data(); p < end - 1; ++p) {
        if (*p == 0)
            std::abort(); // a bare 0 before the terminator
        if (*p != CodeEditParser::Mark) {
            if (units >= length || line[units++] != *p)
                std::abort();
            continue;
        }
        const char16_t k = *++p;
        if (k == CodeEditParser::EscapedMark || k == CodeEditParser::EscapedNull) {
            if (units >= length || line[units++] != (k == CodeEditParser::EscapedMark ? CodeEditParser::Mark : 0))
                std::abort();
        } else if (k >= CodeEditParser::ClassCount) {
            std::abort();
        }
    }
    if (units != length || CodeEditParser::text(out.data()) != QStringView(line, length).toString())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int states[] = {0, 1, 2, 3, 4, 34, 39, -1, 1000};
    const int start = states[data[0] % (sizeof states / sizeof states[0])];
    std::vector<char16_t> units((size - 1) / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);

    static const std::vector<std::unique_ptr<CodeEditParser>> parsers = [] {
        std::vector<std::unique_ptr<CodeEditParser>> all;
        all.push_back(std::make_unique<CodeEditCParser>());
        all.push_back(std::make_unique<CodeEditJavaParser>());
        all.push_back(std::make_unique<CodeEditJavaScriptParser>());
        all.push_back(std::make_unique<CodeEditBatchParser>());
        all.push_back(std::make_unique<CodeEditSTAPLParser>());
        all.push_back(std::make_unique<CodeEditAssemblyParser>());
        all.push_back(std::make_unique<CodeEditSVFParser>());
        all.push_back(std::make_unique<CodeEditVHDLParser>());
        all.push_back(std::make_unique<CodeEditXMLParser>());
        for (const auto &parser : all)
            parser->setUserKeywords({QStringLiteral("user"), QStringLiteral("r0")});
        return all;
    }();
    for (const auto &parser : parsers) {
        parser->setState(start);
        size_t from = 0;
        for (size_t i = 0; i <= units.size(); ++i) {
            if (i < units.size() && units[i] != '\n')
                continue;
            checkLine(*parser, units.data() + from, qsizetype(i - from));
            from = i + 1;
        }
    }
    return 0;
}
