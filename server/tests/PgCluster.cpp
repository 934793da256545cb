/*
 * Hands out newly created PostgreSQL databases on one cluster shared by the whole test program.
 * The first request for a database either adopts the folder named in the environment or has the
 * shell script start a cluster in a temporary folder, then reads the connection string and the
 * password from files there. Later requests reuse that outcome, good or bad. At exit only a
 * cluster started here is stopped and deleted.
 */
#include "PgCluster.h"

#include "ServerProcess.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string ReadLine(const std::string& path)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Returns the script's exit code, 127 when bash cannot be executed, or -1 when a signal ended it.
int RunScript(const std::string& action, const std::string& folder, const std::string& owner = "")
{
  const std::string script = std::string(SORANO_SERVER_TESTS_DIR) + "/pg_cluster.sh";
  const pid_t pid = fork();
  if (pid == 0) {
    // An empty owner becomes a null pointer, which ends the argument list early: the script then
    // gets just the action and the folder.
    execl("/bin/bash", "bash", script.c_str(), action.c_str(), folder.c_str(), owner.empty() ? nullptr : owner.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

PgCluster& PgCluster::Instance()
{
  static PgCluster cluster;
  return cluster;
}

PgCluster::~PgCluster()
{
  if (owned) {
    RunScript("stop", folder);
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
  }
}

bool PgCluster::Start()
{
  if (tried) {
    return !conninfo.empty();
  }
  // Set before the attempt, so a failed start is not repeated for each test; the empty conninfo
  // keeps reporting it.
  tried = true;
  if (const char* given = std::getenv("SORANO_TEST_POSTGRES_DIR"); given != nullptr && *given != '\0') {
    folder = given;
  } else {
    const std::string parent = ServerProcess::TempFolder("pg");
    // The cluster runs as another user, who must be able to reach its folder.
    chmod(parent.c_str(), 0755);
    folder = parent + "/cluster";
    // Should this program die before its end, the cluster goes with it.
    if (RunScript("start", folder, std::to_string(getpid())) != 0) {
      return false;
    }
    owned = true;
  }
  conninfo = ReadLine(folder + "/conninfo");
  password = ReadLine(folder + "/password");
  return !conninfo.empty();
}

std::string PgCluster::FreshDatabase()
{
  if (!Start()) {
    ADD_FAILURE() << "no PostgreSQL cluster: run scripts/deps.sh (it installs postgresql)";
    return "";
  }
  static int serial = 0;
  // The process id separates test programs sharing a cluster, the serial separates databases
  // within one: process 4242 makes sorano_4242_1, then sorano_4242_2.
  const std::string name = "sorano_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  const std::string admin = conninfo + " password=" + password;
  PGconn* conn = PQconnectdb(admin.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    ADD_FAILURE() << "cannot reach the test cluster: " << PQerrorMessage(conn);
    PQfinish(conn);
    return "";
  }
  PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok) {
    ADD_FAILURE() << "cannot create a database: " << PQresultErrorMessage(r);
  }
  PQclear(r);
  PQfinish(conn);
  std::string out = conninfo;
  // Swaps the 15 characters of "dbname=postgres" for the new name. The password was added to the
  // admin string alone, so the result does not carry it.
  out.replace(out.find("dbname=postgres"), 15, "dbname=" + name);
  return out;
}

std::vector<std::pair<std::string, std::string>> PgCluster::Environment() const
{
  return {{"PGPASSWORD", password}};
}
