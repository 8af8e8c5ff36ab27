// The record on a PostgreSQL server beside SQLite: entries per second into each (a 32-device run
// each, one transaction an entry, as the program writes them), each against a bare INSERT of the
// same rows in the same run; then the board's status over a shared record of 2,000 rooms.
// Needs a server: ROOM_PG_URL=postgresql://USER:PASSWORD@HOST:PORT/DB (an empty database), or the
// tests' cluster: start it with tests/pg/pg_cluster.sh start DIR and pass ROOM_PG_ENV=DIR/urls.env.
// Run: QT_QPA_PLATFORM=offscreen build/tests/bench/shared_record_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <cstdio>

#include "platform/job_status.h"
#include "platform/record_store.h"

using namespace room;

namespace {

records::RunRecord run32(int room) {
    records::RunRecord run;
    run.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    run.when = "2026-12-10 10:00:00";
    run.operation = "校验所有";
    run.roomNumber = std::to_string(room);
    run.roomType = {"云栖湖畔大酒店", "豪华大床房", "8", "0123456789abcdef"};
    for (int d = 1; d <= 32; ++d) run.devices.push_back({d, 1, "位置" + std::to_string(d), records::Verdict::Ok, {}});
    return run;
}

// The same rows with nothing around them: one transaction, a run and its 32 devices.
double bareSeconds(QSqlDatabase& db, int runs, int firstRoom) {
    QSqlQuery q(db);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) {
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO runs(uuid, at, operation, room_number) VALUES(?,?,?,?)"));
        q.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        q.addBindValue(QStringLiteral("2026-12-10 10:00:00"));
        q.addBindValue(QStringLiteral("校验所有"));
        q.addBindValue(QString::number(firstRoom + i));
        q.exec();
        q.prepare(QStringLiteral("INSERT INTO devices(run_id, device, location, result) VALUES(?,?,?,?)"));
        for (int d = 1; d <= 32; ++d) {
            q.addBindValue(i);
            q.addBindValue(d);
            q.addBindValue(QStringLiteral("位置%1").arg(d));
            q.addBindValue(QStringLiteral("OK"));
            q.exec();
        }
        db.commit();
    }
    return clock.nsecsElapsed() / 1e9;
}

QSqlDatabase bareConnection(const QString& location) {
    const bool shared = location.startsWith(QStringLiteral("postgresql://"));
    QSqlDatabase db = QSqlDatabase::addDatabase(shared ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                shared ? QStringLiteral("bare-pg") : QStringLiteral("bare-sqlite"));
    if (shared) {
        const QUrl url(location);
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        db.setPassword(url.password());
        db.setDatabaseName(url.path().mid(1));
    } else {
        db.setDatabaseName(location);
    }
    db.open();
    return db;
}

void entriesPerSecond(const char* name, const QString& location) {
    const int runs = 300;
    platform::RecordStore store(location);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) {
        records::RunRecord run = run32(5000 + i);
        store.add(run);
    }
    const double ours = clock.nsecsElapsed() / 1e9;
    QSqlDatabase bare = bareConnection(location);
    const double plain = bareSeconds(bare, runs, 9000);
    std::printf("%s: %.0f entries/s; bare INSERT of the same rows %.0f/s (ratio %.2f)\n", name, runs / ours,
                runs / plain, ours / plain);
}

QString urlFromEnv() {
    if (qEnvironmentVariableIsSet("ROOM_PG_URL")) return qEnvironmentVariable("ROOM_PG_URL");
    QFile file(qEnvironmentVariable("ROOM_PG_ENV"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("ROOM_PG_URL=")) return QString::fromUtf8(line.mid(12));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());  // the spool of this run only
    entriesPerSecond("sqlite", dir.filePath(QStringLiteral("records.sqlite")));
    const QString url = urlFromEnv();
    if (url.isEmpty()) {
        std::printf("postgresql: no server (ROOM_PG_URL or ROOM_PG_ENV)\n");
        return 0;
    }
    entriesPerSecond("postgresql", url);

    // The board's status over 2,000 rooms of a shared record, 10 entries each.
    platform::RecordStore store(url);
    std::vector<records::JobRoom> job;
    for (int r = 0; r < 2000; ++r) {
        job.push_back({std::to_string(10000 + r), std::to_string(r / 40), "/nowhere/deluxe.shd", run32(0).roomType});
    }
    store.putJobRooms(job);
    QSqlDatabase bare = QSqlDatabase::database(QStringLiteral("bare-pg"));
    bare.transaction();
    QSqlQuery q(bare);
    q.prepare(QStringLiteral("INSERT INTO runs(uuid, at, operation, room_number, room_type_hash, devices_count,"
                             " ok_count) VALUES(?,?,?,?,?,32,32)"));
    for (int r = 0; r < 2000; ++r) {
        for (int k = 0; k < 10; ++k) {
            q.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
            q.addBindValue(QStringLiteral("2026-12-10 10:00:00"));
            q.addBindValue(k % 2 ? QStringLiteral("下发所有") : QStringLiteral("校验所有"));
            q.addBindValue(QString::number(10000 + r));
            q.addBindValue(QStringLiteral("0123456789abcdef"));
            q.exec();
        }
    }
    bare.commit();
    QElapsedTimer clock;
    clock.start();
    const auto status = platform::loadJobStatus(store);
    const double board = clock.nsecsElapsed() / 1e6;
    clock.restart();
    QSqlQuery all(bare);
    all.exec(QStringLiteral("SELECT id, room_number, operation, ok_count FROM runs"));
    while (all.next()) {
    }
    const double select = clock.nsecsElapsed() / 1e6;
    std::printf("board status over a shared record of %zu rooms: %.0f ms; bare SELECT of the runs %.0f ms "
                "(ratio %.1f); 0.3 s aim (ratio %.2f)\n",
                status ? status->rooms.size() : 0, board, select, board / select, board / 300);
    return 0;
}
