#include "db/database.h"

#include "core/text.h"

#include <boost/url/parse.hpp>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <charconv>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>

namespace fx::db {

// ---- values and rows ----

std::int64_t Value::asInt() const {
  if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
  if (auto p = std::get_if<double>(&v_)) return static_cast<std::int64_t>(*p);
  if (auto p = std::get_if<std::string>(&v_)) {
    std::int64_t out = 0;
    std::from_chars(p->data(), p->data() + p->size(), out);
    return out;
  }
  return 0;
}

double Value::asDouble() const {
  if (auto p = std::get_if<double>(&v_)) return *p;
  if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
  if (auto p = std::get_if<std::string>(&v_)) {
    try {
      return std::stod(*p);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::string Value::asText() const {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  if (auto p = std::get_if<std::int64_t>(&v_)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&v_)) return std::to_string(*p);
  return {};
}

const Value& Row::at(std::string_view column) const {
  for (std::size_t i = 0; i < names_->size(); ++i)
    if ((*names_)[i] == column) return values_[i];
  throw std::logic_error("no column " + std::string(column));
}

std::optional<std::string> Row::optText(std::string_view c) const {
  const auto& v = at(c);
  if (v.isNull()) return std::nullopt;
  return v.asText();
}

std::optional<std::int64_t> Row::optInteger(std::string_view c) const {
  const auto& v = at(c);
  if (v.isNull()) return std::nullopt;
  return v.asInt();
}

std::string likeEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// ---- pool ----

namespace {
// postgresql://user:pass@host:port/db?sslmode=require -> libpq's keyword form, each value quoted.
std::string libpqConnInfo(const std::string& url) {
  auto u = boost::urls::parse_uri(url);
  if (!u) throw std::runtime_error("unreadable database address");
  std::string out;
  auto add = [&](const std::string& key, const std::string& value) {
    if (value.empty()) return;
    std::string q;
    for (char c : value) {
      if (c == '\\' || c == '\'') q.push_back('\\');
      q.push_back(c);
    }
    out += key + "='" + q + "' ";
  };
  add("host", u->host());
  add("port", u->port());
  add("user", u->user());
  add("password", u->password());
  auto path = std::string(u->path());
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  add("dbname", path);
  for (const auto& p : u->params()) add(p.key, p.value);
  return out;
}
}  // namespace

struct Database::Pool {
  std::string url;
  Dialect dialect;
  bool readOnly = false;
  std::vector<std::unique_ptr<soci::session>> sessions;
  std::vector<char> broken;
  std::vector<std::size_t> free;
  std::mutex mu;
  std::condition_variable cv;

  void open(std::size_t i) {
    auto s = std::make_unique<soci::session>();
    if (dialect == Dialect::sqlite && readOnly) {
      s->open(*soci::factory_sqlite3(), "db=" + url.substr(url.find(':') + 1) + " readonly=true");
    } else if (dialect == Dialect::sqlite) {
      s->open(*soci::factory_sqlite3(), "db=" + url.substr(url.find(':') + 1) + " timeout=10");
      *s << "PRAGMA busy_timeout = 10000";
      *s << "PRAGMA foreign_keys = ON";
      *s << "PRAGMA synchronous = NORMAL";
      // Reads come from the file mapped into memory (shared by every connection) rather than through a
      // read call per page, and each connection keeps a larger page cache than the 2 MB default.
      *s << "PRAGMA mmap_size = 268435456";
      *s << "PRAGMA cache_size = -16384";
    } else {
      s->open(*soci::factory_postgresql(), libpqConnInfo(url));
      *s << "SET client_min_messages TO WARNING";
    }
    sessions[i] = std::move(s);
    broken[i] = false;
  }
};

namespace {
// SQLite counts its memory under one lock for the whole process by default, which every allocation
// of every connection takes: queries running side by side then wait on each other. Settable only
// before SQLite's first use, so once, before any connection opens.
void configureSqliteOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite_api::sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}
}  // namespace

Database::Database(const std::string& url, std::size_t poolSize, bool readOnly) : pool_(std::make_unique<Pool>()) {
  configureSqliteOnce();
  if (url.starts_with("sqlite:")) dialect_ = Dialect::sqlite;
  else if (url.starts_with("postgresql://") || url.starts_with("postgres://")) dialect_ = Dialect::postgresql;
  else throw std::runtime_error("unsupported database address (use sqlite:FILE or postgresql://...)");
  auto& p = *pool_;
  p.url = url;
  p.dialect = dialect_;
  p.readOnly = readOnly;
  p.sessions.resize(std::max<std::size_t>(1, poolSize));
  p.broken.resize(p.sessions.size(), false);
  if (dialect_ == Dialect::sqlite && !readOnly) {
    // WAL once for the file (it persists), before the pool opens its connections.
    soci::session s(*soci::factory_sqlite3(), "db=" + url.substr(7) + " timeout=10");
    std::string mode;
    s << "PRAGMA journal_mode = WAL", soci::into(mode);
    // The query planner's statistics, taken again at every start (about 0.2 s for 100,000 customers):
    // SQLite keeps none by itself, and without them it may walk a workspace's index row by row where
    // reading the table through is many times cheaper. Taken before the pool opens, as a connection
    // reads them when it opens. (PostgreSQL's autovacuum keeps its own.)
    s << "ANALYZE";
  }
  for (std::size_t i = 0; i < p.sessions.size(); ++i) {
    p.open(i);
    p.free.push_back(i);
  }
}

Database::~Database() = default;

Conn Database::lease() {
  std::unique_lock lk(pool_->mu);
  pool_->cv.wait(lk, [this] { return !pool_->free.empty(); });
  const auto slot = pool_->free.back();
  pool_->free.pop_back();
  return Conn(*this, slot);
}

Conn::Conn(Database& db, std::size_t slot) : db_(db), slot_(slot) {
  auto& p = *db_.pool_;
  if (p.broken[slot_] || !p.sessions[slot_]->is_connected()) {
    try {
      p.open(slot_);
    } catch (const std::exception& e) {
      p.broken[slot_] = true;
      std::lock_guard lk(p.mu);
      p.free.push_back(slot_);
      p.cv.notify_one();
      throw DatabaseError(std::string("database connection failed: ") + e.what());
    }
  }
}

Conn::~Conn() {
  auto& p = *db_.pool_;
  if (inTx_) {
    try {
      *p.sessions[slot_] << "ROLLBACK";
    } catch (...) {
      p.broken[slot_] = true;
    }
  }
  std::lock_guard lk(p.mu);
  p.free.push_back(slot_);
  p.cv.notify_one();
}

Dialect Conn::dialect() const { return db_.dialect_; }
soci::session& Conn::session() { return *db_.pool_->sessions[slot_]; }
char& Conn::brokenFlag() { return db_.pool_->broken[slot_]; }

namespace {

// Keeps bound values alive and in place for the statement's lifetime.
struct Binder {
  std::deque<long long> ints;
  std::deque<double> reals;
  std::deque<std::string> texts;
  std::deque<soci::indicator> inds;

  void bind(soci::details::prepare_temp_type& p, const Params& params) {
    for (const auto& param : params) {
      const auto& name = param.first;  // a plain name: clang 14 cannot capture a structured binding
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
              texts.emplace_back();
              inds.push_back(soci::i_null);
              p, soci::use(texts.back(), inds.back(), name);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              ints.push_back(v);
              p, soci::use(ints.back(), name);
            } else if constexpr (std::is_same_v<T, double>) {
              reals.push_back(v);
              p, soci::use(reals.back(), name);
            } else {
              texts.push_back(v);
              p, soci::use(texts.back(), name);
            }
          },
          param.second.storage());
    }
  }
};

Value readColumn(const soci::row& r, std::size_t i) {
  if (r.get_indicator(i) == soci::i_null) return {};
  switch (r.get_properties(i).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
    case soci::dt_blob: return Value(r.get<std::string>(i));
    case soci::dt_double: return Value(r.get<double>(i));
    case soci::dt_integer: return Value(r.get<int>(i));
    case soci::dt_long_long: return Value(static_cast<long long>(r.get<long long>(i)));
    case soci::dt_unsigned_long_long: return Value(static_cast<long long>(r.get<unsigned long long>(i)));
    case soci::dt_date: {
      std::tm t = r.get<std::tm>(i);
      char buf[32];
      std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &t);
      return Value(std::string(buf));
    }
  }
  return {};
}

bool isUnique(const soci::soci_error& e) {
  if (auto pg = dynamic_cast<const soci::postgresql_soci_error*>(&e)) return pg->sqlstate() == "23505";
  const std::string m = e.what();
  return m.find("UNIQUE constraint failed") != std::string::npos ||
         m.find("PRIMARY KEY constraint failed") != std::string::npos;
}

template <class F>
auto guarded(char& brokenFlag, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const soci::soci_error& e) {
    if (isUnique(e)) throw UniqueViolation(e.what());
    if (e.get_error_category() == soci::soci_error::connection_error) brokenFlag = true;
    throw DatabaseError(e.what());
  }
}

}  // namespace

void Conn::each(std::string_view sql, const Params& params, const std::function<void(const Row&)>& fn) {
  guarded(brokenFlag(), [&] {
    Binder b;
    soci::row row;
    auto p = (session().prepare << std::string(sql));
    b.bind(p, params);
    p, soci::into(row);
    soci::statement st(p);
    st.execute(false);
    std::shared_ptr<std::vector<std::string>> names;
    while (st.fetch()) {
      if (!names) {
        names = std::make_shared<std::vector<std::string>>();
        for (std::size_t i = 0; i < row.size(); ++i) names->push_back(row.get_properties(i).get_name());
      }
      std::vector<Value> values;
      values.reserve(row.size());
      for (std::size_t i = 0; i < row.size(); ++i) values.push_back(readColumn(row, i));
      fn(Row(names, std::move(values)));
    }
  });
}

std::vector<Row> Conn::query(std::string_view sql, const Params& params) {
  std::vector<Row> out;
  each(sql, params, [&](const Row& r) { out.push_back(r); });
  return out;
}

std::optional<Row> Conn::queryOne(std::string_view sql, const Params& params) {
  std::optional<Row> out;
  each(sql, params, [&](const Row& r) {
    if (!out) out = r;
  });
  return out;
}

std::optional<Row> Conn::lockOne(std::string_view sql, const Params& params) {
  if (dialect() != Dialect::postgresql) return queryOne(sql, params);
  return queryOne(std::string(sql) + " FOR UPDATE", params);
}

std::int64_t Conn::exec(std::string_view sql, const Params& params) {
  return guarded(brokenFlag(), [&]() -> std::int64_t {
    Binder b;
    auto p = (session().prepare << std::string(sql));
    b.bind(p, params);
    soci::statement st(p);
    st.execute(true);
    return st.get_affected_rows();
  });
}

std::int64_t Conn::insert(std::string_view sql, const Params& params) {
  const auto row = queryOne(sql, params);
  if (!row || row->size() == 0) throw DatabaseError("insert returned no id");
  return row->at(std::size_t{0}).asInt();
}

void Conn::script(std::string_view sql) {
  // Splits on semicolons outside quotes, comments, dollar-quoted bodies ($$ ... $$) and the body of a
  // trigger (CREATE TRIGGER ... BEGIN ...; ...; END).
  std::vector<std::string> statements;
  std::string cur;
  bool single = false, dbl = false, dollar = false, lineComment = false;
  auto insideTrigger = [&cur] {
    const auto start = cur.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || lower(cur.substr(start, 14)) != "create trigger") return false;
    const auto end = cur.find_last_not_of(" \t\r\n");
    return end < 3 || lower(cur.substr(end - 2, 3)) != "end";
  };
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (lineComment) {
      if (c == '\n') lineComment = false;
      continue;
    }
    if (!single && !dbl && c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      lineComment = true;
      continue;
    }
    if (c == '$' && !single && !dbl && i + 1 < sql.size() && sql[i + 1] == '$') {
      dollar = !dollar;
      cur += "$$";
      ++i;
      continue;
    }
    if (dollar) {
      cur.push_back(c);
      continue;
    }
    if (c == '\'' && !dbl) single = !single;
    if (c == '"' && !single) dbl = !dbl;
    if (c == ';' && !single && !dbl && !insideTrigger()) {
      statements.push_back(cur);
      cur.clear();
      continue;
    }
    cur.push_back(c);
  }
  statements.push_back(cur);
  guarded(brokenFlag(), [&] {
    for (const auto& s : statements)
      if (s.find_first_not_of(" \t\r\n") != std::string::npos) session() << s;
    return 0;
  });
}

Tx::Tx(Conn& c) : c_(c) {
  guarded(c_.brokenFlag(), [&] {
    c_.session() << (c_.dialect() == Dialect::sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    return 0;
  });
  c_.inTx_ = true;
}

Tx::~Tx() {
  if (done_) return;
  c_.inTx_ = false;
  try {
    c_.session() << "ROLLBACK";
  } catch (...) {
    c_.brokenFlag() = true;
  }
}

void Tx::commit() {
  guarded(c_.brokenFlag(), [&] {
    c_.session() << "COMMIT";
    return 0;
  });
  done_ = true;
  c_.inTx_ = false;
}

}  // namespace fx::db
