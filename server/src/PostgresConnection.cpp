/*
 * Runs SQL over one libpq connection, turning `?` placeholders into PostgreSQL's numbered ones and
 * results into rows of strings. The constructor connects or throws, and the destructor closes.
 * Statements go through Execute, which reports failure as StoreError; only Rollback bypasses it,
 * so that a failed rollback does not throw.
 */
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

namespace {
// Lets unique_ptr free a result on every way out of Execute, the throwing ones included.
struct ResultCloser
{
  void operator()(PGresult* r) const { PQclear(r); }
};

/// `?` → `$1`, `$2`, … Our statements hold no `?` inside literals.
std::string Numbered(const std::string& sql)
{
  // "a = ? AND b = ?" becomes "a = $1 AND b = $2", so parameters bind in the order they are
  // written.
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}
} // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo)
{
  conn = PQconnectdb(conninfo.c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    // The message is copied before PQfinish frees the connection that owns it. PQfinish is needed
    // even after a failed connect, and the destructor does not run when the constructor throws.
    std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    PQfinish(conn);
    conn = nullptr;
    // The connection string may hold a password: it is not repeated here.
    throw StoreError("cannot connect to PostgreSQL: " + message);
  }
  Execute("SET client_min_messages TO warning");
}

PostgresConnection::~PostgresConnection()
{
  PQfinish(conn);
}

SqlResult PostgresConnection::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
  // Sized up front because `values` keeps pointers into these strings; growing the vector could
  // move them. A parameter that is neither integer nor string leaves its pointer null, which libpq
  // sends as SQL NULL.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (size_t i = 0; i < params.size(); ++i) {
    if (const int64_t* n = std::get_if<int64_t>(&params[i])) {
      texts[i] = std::to_string(*n);
      values[i] = texts[i].c_str();
    } else if (const std::string* s = std::get_if<std::string>(&params[i])) {
      // PostgreSQL's texts end at a NUL: the rest would be lost without a word. The routes
      // refuse such texts; this is the last line.
      if (s->find('\0') != std::string::npos) {
        throw StoreError("a text holds a NUL character, which PostgreSQL cannot store");
      }
      values[i] = s->c_str();
    }
  }
  // The null type list lets the server infer parameter types, and the final 0 asks for results as
  // text.
  std::unique_ptr<PGresult, ResultCloser> res(PQexecParams(conn, Numbered(sql).c_str(), static_cast<int>(params.size()),
                                                           nullptr, values.data(), nullptr, nullptr, 0));
  // A null result reads as PGRES_FATAL_ERROR and has no error fields, so the message then comes
  // from the connection.
  const ExecStatusType status = PQresultStatus(res.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // Only the primary message: the detail line can quote the values of a row.
    const char* primary = PQresultErrorField(res.get(), PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
    throw StoreError(std::string("postgres ") + (state != nullptr ? state : "") + ": " +
                     (primary != nullptr ? primary : PQerrorMessage(conn)));
  }
  SqlResult result;
  const int rows = PQntuples(res.get());
  const int columns = PQnfields(res.get());
  result.rows.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // A SQL NULL arrives here as an empty string, indistinguishable from an empty text.
      row.emplace_back(PQgetvalue(res.get(), r, c), static_cast<size_t>(PQgetlength(res.get(), r, c)));
    }
    result.rows.push_back(std::move(row));
  }
  // libpq gives the count as text, "3" for an UPDATE of three rows, and an empty string for
  // commands without one, such as BEGIN.
  const char* changed = PQcmdTuples(res.get());
  result.changes = (changed != nullptr && *changed != '\0') ? std::stoll(changed) : 0;
  return result;
}

void PostgresConnection::BeginWrite()
{
  Execute("BEGIN");
}

// Every query in the transaction sees the same snapshot, even if others commit in between, and the
// server refuses writes.
void PostgresConnection::BeginRead()
{
  Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresConnection::Commit()
{
  Execute("COMMIT");
}

// Does nothing on a broken connection or outside a transaction, so it can be called after any
// failure.
void PostgresConnection::Rollback()
{
  if (conn != nullptr && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) {
    PGresult* r = PQexec(conn, "ROLLBACK");
    PQclear(r);
  }
}

// Reads the state libpq last recorded without asking the server; a connection lost while idle
// shows only after a command has failed on it.
bool PostgresConnection::IsHealthy()
{
  return conn != nullptr && PQstatus(conn) == CONNECTION_OK;
}
