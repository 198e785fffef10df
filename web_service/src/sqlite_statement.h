#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace datelark::web {

// One prepared statement, reset after each use so it can be kept for the life of the connection.
// Values are only ever bound, never spliced into the SQL text.
class SqliteStatement final {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;

    bool valid() const { return stmt_ != nullptr; }

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, std::string_view value);
    SqliteStatement& bindNull(int index);

    // True while a row is available; false at the end or on error (see failed()).
    bool step();
    // Runs a statement that returns no rows; true on success.
    bool run();
    bool failed() const { return failed_; }
    void reset();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// Executes fixed SQL without parameters (schema, pragmas, transaction control).
bool execSql(sqlite3* db, const char* sql, std::string* error = nullptr);

} // namespace datelark::web
