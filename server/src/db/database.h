#pragma once
// Database access for repositories: a pool of connections to SQLite or PostgreSQL, parameterised
// statements with named parameters (:name), rows read by column name, explicit transactions.
// The database library stays behind this header.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace soci { class session; }

namespace fx::db {

enum class Dialect { sqlite, postgresql };

// A bound parameter or a column value.
class Value {
 public:
  using Storage = std::variant<std::monostate, std::int64_t, double, std::string>;
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
  Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  template <class T>
  Value(const std::optional<T>& o) {
    if (o) *this = Value(*o);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  const Storage& storage() const { return v_; }
  std::int64_t asInt() const;
  double asDouble() const;
  std::string asText() const;

 private:
  Storage v_;
};

using Params = std::vector<std::pair<std::string, Value>>;

class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  const Value& at(std::string_view column) const;
  const Value& at(std::size_t i) const { return values_.at(i); }
  bool isNull(std::string_view c) const { return at(c).isNull(); }
  std::int64_t integer(std::string_view c) const { return at(c).asInt(); }
  double real(std::string_view c) const { return at(c).asDouble(); }
  std::string text(std::string_view c) const { return at(c).asText(); }
  bool flag(std::string_view c) const { return !at(c).isNull() && at(c).asInt() != 0; }
  std::optional<std::string> optText(std::string_view c) const;
  std::optional<std::int64_t> optInteger(std::string_view c) const;
  std::size_t size() const { return values_.size(); }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Value> values_;
};

// A unique or primary-key constraint refused the write.
struct UniqueViolation : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Database;

// One leased connection; returned to the pool when it goes out of scope.
class Conn {
 public:
  Conn(Database& db, std::size_t slot);
  ~Conn();
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  Dialect dialect() const;
  std::vector<Row> query(std::string_view sql, const Params& params = {});
  std::optional<Row> queryOne(std::string_view sql, const Params& params = {});
  // queryOne whose row stays the transaction's until it ends: FOR UPDATE on PostgreSQL (a SQLite
  // write transaction holds the whole database already). `sql` is a plain SELECT.
  std::optional<Row> lockOne(std::string_view sql, const Params& params = {});
  // Streams rows one at a time (large lists without holding them all).
  void each(std::string_view sql, const Params& params, const std::function<void(const Row&)>& fn);
  // Runs a statement; returns the number of rows it changed.
  std::int64_t exec(std::string_view sql, const Params& params = {});
  // Runs an INSERT ... RETURNING id and returns the id.
  std::int64_t insert(std::string_view sql, const Params& params = {});
  // Statements separated by semicolons, without parameters (migrations).
  void script(std::string_view sql);

 private:
  friend class Tx;
  soci::session& session();
  char& brokenFlag();
  Database& db_;
  std::size_t slot_;
  bool inTx_ = false;
};

// A transaction; rolled back unless committed. Writes take the SQLite write lock at once.
class Tx {
 public:
  explicit Tx(Conn& c);
  ~Tx();
  void commit();

 private:
  Conn& c_;
  bool done_ = false;
};

class Database {
 public:
  // "sqlite:path/to/file.db" or "postgresql://user:pass@host:port/db". A read-only database is a
  // SQLite file of reference data opened as it is.
  Database(const std::string& url, std::size_t poolSize, bool readOnly = false);
  ~Database();
  Dialect dialect() const { return dialect_; }
  Conn lease();

 private:
  friend class Conn;
  struct Pool;
  std::unique_ptr<Pool> pool_;
  Dialect dialect_;
};

// Leases a connection and runs fn(conn) in a transaction, committed when fn returns and rolled back
// when it throws: a service's Database& form of a function that also works inside a caller's
// transaction (its Conn& form).
template <class Fn>
auto inTransaction(Database& db, Fn&& fn) {
  auto c = db.lease();
  Tx tx(c);
  auto out = std::forward<Fn>(fn)(c);
  tx.commit();
  return out;
}

// SQL that differs between engines, kept in one place.
std::string likeEscape(std::string_view text);  // escapes % _ and \ for LIKE ... ESCAPE '\'

}  // namespace fx::db
