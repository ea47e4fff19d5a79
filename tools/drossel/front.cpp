// drossel: prepares the HTML help pages and the help contents files from a contents file.
//
// A run whose inputs and outputs are as the last run without changes left them does the same again:
// it prints what that run printed and writes nothing. This front end checks that from the run's
// replay record with a few stat calls and without the toolkit; any other run goes to the full
// program beside it (drossel-full), started in its place with the same arguments.

#include "tools/drossel/Replay.h"

#include "tools/common/RunRecord.h"

#include <string>

#include <unistd.h>

namespace {

bool replayed(int argc, char **argv)
{
    std::string folder;
    if (!outputFolderOf(argc, argv, folder))
        return false;
    const MappedFile record(folder + '/' + replayFileName);
    std::string_view out;
    if (record.text().empty() || !replayHolds(record.text(), argc, argv, out))
        return false;
    writeAll(STDERR_FILENO, out);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 0 && replayed(argc, argv))
        return 0;
    return runInstead("drossel-full", argc, argv);
}
