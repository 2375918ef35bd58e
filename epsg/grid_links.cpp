// EPSG's grid transformations read straight from PROJ's database (PROJ's
// interface names the grids an operation uses, but not which way its own
// file runs against EPSG's direction, nor the older file names).
#include "epsg/grid_links.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "conversion/grid_search.h"
#include "epsg/proj_objects.h"

namespace zomerak::epsg {
namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

DbPtr OpenDatabase(PJ_CONTEXT* ctx) {
  const char* path = proj_context_get_database_path(ctx);
  if (path == nullptr) return nullptr;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it has to be closed; closing null
    // does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  return DbPtr(db);
}

StatementPtr Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return StatementPtr(s);
}

std::string Column(sqlite3_stmt* s, int i) {
  // SQL NULL comes back as a null pointer and becomes an empty string. The text is copied because
  // SQLite's buffer does not outlast the next step.
  const unsigned char* text = sqlite3_column_text(s, i);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool IsNtv2Name(const std::string& name) {
  // The length test keeps substr from a short name and refuses a bare .gsb; a.GSB passes.
  return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".gsb";
}

// The EPSG geographic (and geocentric) systems on the datum of crs, and on
// any datum a longitude rotation alone away from it.
std::set<int> SameDatumSystems(sqlite3* db, int crs) {
  // d0 is the datum of crs and c0 the systems on it; rot collects the systems at the other end of
  // a method 9601 transformation, whichever way it is written; d1 joins both sets of datums. The
  // query takes one such step and does not recurse, so a datum two rotations away is not reached.
  static const char* kSql =
      "WITH d0(datum) AS (SELECT datum_code FROM geodetic_crs WHERE auth_name = 'EPSG' AND code = ?1), "
      "c0(code) AS (SELECT code FROM geodetic_crs WHERE auth_name = 'EPSG' AND datum_auth_name = 'EPSG' "
      "  AND datum_code IN (SELECT datum FROM d0)), "
      "rot(code) AS (SELECT target_crs_code FROM other_transformation WHERE auth_name = 'EPSG' "
      "  AND method_auth_name = 'EPSG' AND method_code = 9601 AND source_crs_auth_name = 'EPSG' "
      "  AND source_crs_code IN c0 "
      "  UNION SELECT source_crs_code FROM other_transformation WHERE auth_name = 'EPSG' "
      "  AND method_auth_name = 'EPSG' AND method_code = 9601 AND target_crs_auth_name = 'EPSG' "
      "  AND target_crs_code IN c0), "
      "d1(datum) AS (SELECT datum FROM d0 UNION SELECT datum_code FROM geodetic_crs "
      "  WHERE auth_name = 'EPSG' AND code IN rot) "
      "SELECT code FROM geodetic_crs WHERE auth_name = 'EPSG' AND datum_auth_name = 'EPSG' "
      "  AND datum_code IN d1";
  std::set<int> out;
  StatementPtr s = Prepare(db, kSql);
  if (!s) return out;
  sqlite3_bind_int(s.get(), 1, crs);
  while (sqlite3_step(s.get()) == SQLITE_ROW) out.insert(sqlite3_column_int(s.get(), 0));
  return out;
}

}  // namespace

std::vector<GridLink> InstalledGridLinks(PJ_CONTEXT* ctx, int datumOfCrs, const std::vector<std::string>& folders) {
  std::vector<GridLink> links;
  // Declared before the statement, so the statement is finalized first; sqlite3_close refuses to
  // close a connection that still has one.
  DbPtr db = OpenDatabase(ctx);
  if (!db) return links;
  // Unset means no filter. An empty set is different: a code with no known datum then matches no
  // link.
  std::optional<std::set<int>> systems;
  if (datumOfCrs != 0) systems = SameDatumSystems(db.get(), datumOfCrs);
  // The left join keeps transformations that have no row in grid_alternatives; their last three
  // columns are NULL, which reads as two empty names and no reversal.
  static const char* kSql =
      "SELECT g.code, g.name, g.accuracy, g.source_crs_code, g.target_crs_code, g.grid_name, "
      "  a.proj_grid_name, a.old_proj_grid_name, a.inverse_direction "
      "FROM grid_transformation g LEFT JOIN grid_alternatives a ON a.original_grid_name = g.grid_name "
      "WHERE g.auth_name = 'EPSG' AND g.deprecated = 0 AND g.method_auth_name = 'EPSG' "
      "  AND g.method_code = 9615 AND g.source_crs_auth_name = 'EPSG' AND g.target_crs_auth_name = 'EPSG' "
      "ORDER BY g.code";
  StatementPtr s = Prepare(db.get(), kSql);
  if (!s) return links;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    GridLink base;
    base.operationCode = sqlite3_column_int(s.get(), 0);
    base.operationName = Column(s.get(), 1);
    // sqlite3_column_double turns NULL into 0, which would rank an unknown accuracy as the best
    // one.
    base.accuracy = sqlite3_column_type(s.get(), 2) == SQLITE_NULL ? -1 : sqlite3_column_double(s.get(), 2);
    const int source = sqlite3_column_int(s.get(), 3);
    const int target = sqlite3_column_int(s.get(), 4);
    const std::string original = Column(s.get(), 5);
    const std::string projName = Column(s.get(), 6);
    const std::string oldName = Column(s.get(), 7);
    const bool inverse = sqlite3_column_int(s.get(), 8) != 0;
    for (const std::string& n : {original, projName, oldName}) {
      if (!n.empty() && std::find(base.names.begin(), base.names.end(), n) == base.names.end()) {
        base.names.push_back(n);
      }
    }
    // The candidate files and which way each runs: EPSG's own file in
    // EPSG's direction, PROJ's files reversed when grid_alternatives says so.
    struct Candidate {
      std::string name;
      bool reversed;
    };
    // The order is the preference: PROJ's older name, its newer one, then EPSG's. Names without
    // .gsb, such as PROJ's .tif files, fall out below.
    const Candidate candidates[] = {{oldName, inverse}, {projName, inverse}, {original, false}};
    for (const Candidate& c : candidates) {
      if (!IsNtv2Name(c.name)) continue;
      GridLink link = base;
      // For 15958 EPSG writes 4171 to 4275; with a reversed file the link runs from 4275 to 4171.
      link.fromCrs = c.reversed ? target : source;
      link.toCrs = c.reversed ? source : target;
      link.backwards = c.reversed;
      // The filter looks at the end the file shifts from, which is known once the direction is
      // settled, so the query's source column alone could not decide it.
      if (systems && systems->count(link.fromCrs) == 0) continue;
      const std::optional<std::string> path = FindGridFile(c.name, folders);
      if (!path) continue;
      link.path = *path;
      // A path without a slash gives npos + 1 = 0 and is kept whole.
      link.fileName = path->substr(path->rfind('/') + 1);
      links.push_back(std::move(link));
      break;  // one file per transformation
    }
  }
  return links;
}

std::vector<int> HelmertCodesToWgs84(PJ_CONTEXT* ctx, int crs) {
  std::vector<int> codes;
  DbPtr db = OpenDatabase(ctx);
  if (!db) return codes;
  const std::set<int> systems = SameDatumSystems(db.get(), crs);
  // Deprecated rows are not filtered out, so an entry that carries withdrawn parameters can still
  // be recognised.
  static const char* kSql =
      "SELECT code, source_crs_code, target_crs_code FROM helmert_transformation_table "
      "WHERE auth_name = 'EPSG' AND method_auth_name = 'EPSG' AND source_crs_auth_name = 'EPSG' "
      "  AND target_crs_auth_name = 'EPSG' AND (source_crs_code = 4326 OR target_crs_code = 4326) "
      "ORDER BY code";
  StatementPtr s = Prepare(db.get(), kSql);
  if (!s) return codes;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    const int source = sqlite3_column_int(s.get(), 1);
    const int target = sqlite3_column_int(s.get(), 2);
    // Each row has 4326 at one end, so for a crs on another datum a hit means that the other end
    // lies on its datum or a longitude rotation away.
    if (systems.count(source) != 0 || systems.count(target) != 0) codes.push_back(sqlite3_column_int(s.get(), 0));
  }
  return codes;
}

}  // namespace zomerak::epsg
