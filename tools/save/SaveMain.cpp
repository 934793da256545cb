// Builds the shipped save file from its schema script with the SQLite library. The file is made
// under a temporary name with fixed settings and then moved into place, so that every build
// writes the same bytes and a failed build leaves no half-made file behind.
//   sorano_gen_save --schema assets/save/schema.sql --out ASSET_DIR/sorano.db

#include "common/ToolArgs.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void Exec(sqlite3* db, const std::string& sql)
{
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

} // namespace

int main(int argc, char** argv)
{
  try {
    const ToolArgs args(argc, argv);
    const std::string out = args.Require("out");
    std::ifstream in(args.Require("schema"), std::ios::binary);
    if (!in) {
      throw std::runtime_error("cannot read " + args.Require("schema"));
    }
    std::stringstream script;
    script << in.rdbuf();

    const std::filesystem::path target(out);
    if (!target.parent_path().empty()) {
      std::filesystem::create_directories(target.parent_path());
    }
    const std::string temp = out + ".tmp";
    std::filesystem::remove(temp);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("cannot create " + temp + ": " + message);
    }
    try {
      // Fixed page size and a rollback journal: no WAL side files, and the header is the same on
      // every machine.
      Exec(db, "PRAGMA page_size = 4096; PRAGMA journal_mode = DELETE; PRAGMA encoding = 'UTF-8';");
      Exec(db, "BEGIN; " + script.str() + "; COMMIT;");
    } catch (...) {
      sqlite3_close(db);
      std::filesystem::remove(temp);
      throw;
    }
    if (sqlite3_close(db) != SQLITE_OK) {
      throw std::runtime_error("cannot close " + temp);
    }
    std::filesystem::rename(temp, target);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sorano_gen_save: %s\n", e.what());
    return 1;
  }
  return 0;
}
