#pragma once

#include "SqlConnection.h"

#include <memory>
#include <mutex>

struct sqlite3;

/// A connection to the server's SQLite file, in WAL mode, so that readers never wait for the
/// writer and a committed write survives the server being killed.
class SqliteConnection : public SqlConnection
{
public:
  /// Opens (and creates) the file. Connections of one server share `writer`, so that their
  /// write transactions queue here instead of in SQLite's busy handler, which sleeps in steps of
  /// milliseconds. Throws StoreError when the file cannot be opened.
  SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writer);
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
  std::shared_ptr<std::mutex> writer;
  bool writing = false;
};
