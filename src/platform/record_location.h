#pragma once
// Where the commissioning record lives: an SQLite file (a path, the default) or a shared
// PostgreSQL database given as postgresql://USER[:PASSWORD]@HOST[:PORT]/DB, with ?host=/dir for
// a Unix socket. A password left out is found as libpq finds it (PGPASSWORD, ~/.pgpass) or asked
// for; it is never part of what is shown or kept.

#include <QString>
#include <optional>

namespace room::platform {

struct RecordLocation {
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    QString path;  // SQLite
    QString user;
    QString password;
    QString host;  // a name, an address, or a socket folder
    int port = 0;  // 0: the default
    QString database;

    bool shared() const { return engine == Engine::Postgres; }
    // The location as a person reads it and as the spool files its entries: never the password.
    QString shown() const;
};

bool isRecordUrl(const QString& text);
// The shown text of a location as given (a path, or the URL without its password).
QString shownLocation(const QString& text);
// Nothing, and `error`, for a URL that is not one.
std::optional<RecordLocation> parseRecordLocation(const QString& text, QString* error);

}  // namespace room::platform
