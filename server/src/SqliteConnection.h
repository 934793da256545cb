#pragma once

#include "SqlConnection.h"

struct sqlite3;

/// A connection to the server's SQLite file, in WAL mode, so that readers never wait for the
/// writer and a committed write survives the server being killed.
class SqliteConnection : public SqlConnection
{
public:
  /// Opens (and creates) the file. Throws StoreError when it cannot be opened.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  eDialect Dialect() const override { return eDialect::TYPE_SQLITE; }
  SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
  void BeginWrite() override;
  void BeginRead() override;
  void Commit() override;
  void Rollback() override;
  bool IsHealthy() override { return db != nullptr; }

private:
  sqlite3* db = nullptr;
};
