// kestrun: the IDE. One optional argument, a solution (.vzp) to open or a package (.vzq) to install.

#include "ide/kestrun/KestrunMain.h"
#include "ide/kestrun/KestrunMainWindow.h"

#include <memory>

int main(int argc, char **argv)
{
    return kestrunMain(argc, argv, [](KestrunApplication &) { return std::make_unique<KestrunStartupWindow>(); });
}
