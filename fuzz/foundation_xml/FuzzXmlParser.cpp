// Parses arbitrary bytes with and without text nodes, writes the tree back and parses the result
// again: the writer's output must always be readable.
#include "foundation/XMLDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (bool keepText : {false, true}) {
        XMLDocument doc(keepText);
        if (!doc.parse(bytes.c_str()) || !doc.root)
            continue;
        const std::string text = doc.toText(keepText ? 0 : 2);
        XMLDocument again(keepText);
        if (!again.parse(text.c_str()) || !again.root)
            std::abort();
        // Written text reads back to the same tree.
        if (again.toText(keepText ? 0 : 2) != text)
            std::abort();
    }
    const std::string utf8 = xmlBytesToUtf8(bytes.data(), bytes.size());
    XMLDocument decoded;
    decoded.parse(utf8.c_str());
    return 0;
}
