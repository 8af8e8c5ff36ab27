// records sync: sends the entries this computer keeps for the record (runs whose record was out
// of reach) and says how many are still waiting.
#include <iostream>

#include "tools/cli/commands.h"

#ifndef ROOM_WITH_SERIAL

namespace room::cli {
int runRecords(const Words&, int, char**) {
    std::cerr << "this build of roomcfg-cli has no record support (built without Qt)\n";
    return 2;
}
}  // namespace room::cli

#else

#include <QCoreApplication>

#include "platform/record_location.h"
#include "platform/record_spool.h"
#include "platform/record_store.h"
#include "tools/cli/args.h"
#include "tools/cli/record_keeping.h"

namespace room::cli {
namespace {

constexpr const char* kRecordsHelp =
    "usage: roomcfg-cli records sync [--records FILE|URL]\n"
    "Sends the entries kept on this computer for the record (runs that ended while it was out\n"
    "of reach or locked). An entry the record already has is not added twice.\n"
    "  --records FILE|URL  the record: an SQLite file (default: records.sqlite in the user's\n"
    "                      data folder) or postgresql://USER[:PASSWORD]@HOST[:PORT]/DB\n"
    "                      (?host=/socket/dir for a Unix socket; a password left out comes\n"
    "                      from PGPASSWORD or ~/.pgpass)\n"
    "Exit 0 when nothing waits afterwards, 3 when entries still wait (with the reason), 2 on\n"
    "wrong arguments.\n";

}  // namespace

int runRecords(const Words& words, int argc, char** argv) {
    for (const auto& w : words) {
        if (w == "--help" || w == "-h") {
            std::cout << kRecordsHelp;
            return 0;
        }
    }
    Args args(words, {"--records"}, {});
    if (!args.ok() || args.positional() != std::vector<std::string>{"sync"}) {
        std::cerr << (args.ok() ? "expected sync" : args.error()) << "\n" << kRecordsHelp;
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString path = recordsPath(args.value("--records"));
    QString problem;
    if (!platform::parseRecordLocation(path, &problem)) {
        std::cerr << problem.toStdString() << "\n";
        return 2;
    }
    platform::RecordSpool spool;
    platform::RecordStore store(path, 1000);
    const platform::RecordSpool::Sent sent = spool.send(store);
    std::cout << "sent " << sent.sent << (sent.sent == 1 ? " entry" : " entries") << " to "
              << platform::shownLocation(path).toStdString() << "\n";
    if (sent.waiting == 0 && sent.error.isEmpty()) return 0;
    std::cerr << platform::spooledText(sent.waiting).toStdString() << ": " << sent.error.toStdString()
              << "\n";
    return 3;
}

}  // namespace room::cli

#endif
