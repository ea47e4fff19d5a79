// tessick: builds a solution, one of its projects or one of its imported solutions from the command line.
//
// A build that finds nothing to do, given the same command line, folder and environment, with
// every file it asked about answering as it did when the last such build ran, finds nothing to do
// again and prints the same. This front end checks that from the record that build left, with
// stat calls and without the toolkit; any other run goes to the full program beside it
// (tessick-full), started in its place with the same arguments.

#include "tools/common/RunRecord.h"
#include "tools/tessick/NoOpRecord.h"

#include <string>

#include <unistd.h>

namespace {

bool repeated(int argc, char **argv)
{
    const std::string path = noOpRecordPath(argc, argv, workingFolder());
    if (path.empty())
        return false;
    const MappedFile record(path);
    std::string_view out;
    if (record.text().empty() || !replayHolds(record.text(), noOpRecordMagic, argc, argv, noOpEnvironment(), out))
        return false;
    writeAll(STDOUT_FILENO, out);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && repeated(argc, argv))
        return 0;
    return runInstead("tessick-full", argc, argv);
}
