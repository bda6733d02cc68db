// SqlStatement.h: one prepared SQLite statement with bound parameters, finalized when it
// goes. Values from files are only ever bound, never put into the SQL text. One thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace library {

class SqlStatement {
 public:
  SqlStatement(sqlite3* db, const char* sql) {
    if (db) _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
  }
  ~SqlStatement() { sqlite3_finalize(_stmt); }
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  bool ok() const { return _stmt != nullptr && _rc == SQLITE_OK; }
  int lastCode() const { return _rc; }

  // Parameters count from 1.
  SqlStatement& bind(int index, std::string_view text) {
    if (_stmt) sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SqlStatement& bind(int index, int64_t value) {
    if (_stmt) sqlite3_bind_int64(_stmt, index, value);
    return *this;
  }
  SqlStatement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }

  // True while there is a row to read; false at the end or on an error (see lastCode).
  bool step() {
    if (!_stmt) return false;
    _rc = sqlite3_step(_stmt);
    return _rc == SQLITE_ROW;
  }
  // Runs a statement that returns no rows; true when it completed.
  bool run() {
    step();
    return _rc == SQLITE_DONE;
  }
  void reset() {
    if (!_stmt) return;
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
    _rc = SQLITE_OK;
  }

  bool isNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
  int64_t integer(int column) const { return sqlite3_column_int64(_stmt, column); }
  std::string text(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
  }

 private:
  sqlite3_stmt* _stmt = nullptr;
  int _rc = SQLITE_MISUSE;
};

}  // namespace library
