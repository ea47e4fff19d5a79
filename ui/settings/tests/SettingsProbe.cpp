// Second program on the same store: "read KEY" prints the setting's text, "write KEY TEXT" sets it.
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    ARMKestrunEnvironmentSettings settings;
    environmentSettings = &settings;
    settings.defineProperties();
    EnvironmentPropertyValue *value = settings.findValue(QString::fromUtf8(argv[2]));
    if (!value)
        return 3;
    if (std::strcmp(argv[1], "read") == 0) {
        std::printf("%s", value->valueText().toUtf8().constData());
        return 0;
    }
    if (std::strcmp(argv[1], "write") == 0 && argc == 4) {
        value->setValueText(QString::fromUtf8(argv[3]));
        return 0;
    }
    return 2;
}
