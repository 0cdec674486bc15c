#pragma once
// List queries as the interface sends them: page, limit, sort, order, and filters written
// field=OPERATOR=value (the second "=" plain or %3D; list values joined by commas). Each list declares
// the fields it may be filtered and sorted by; nothing else reaches SQL, and values are bound.
#include "core/json.h"
#include "db/database.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fx::db {

enum class Op { IS, IS_NOT, EQUALS, NOT_EQUALS, CONTAINS, NOT_CONTAINS, ENDS_WITH, GREATER_THAN, LESS_THAN, BETWEEN, IN, NOT_IN, BEFORE };
std::optional<Op> parseOp(std::string_view s);

enum class Kind { text, integer, number, boolean, instant /* ms since 1970 */, date /* YYYY-MM-DD */, uuid };

struct Condition {
  std::string field;
  Op op = Op::IS;
  std::vector<std::string> values;  // one, or several for lists and BETWEEN
  // The values as the text that was typed (commas put back).
  std::string text() const;
};

class SqlFilter;

struct FilterField {
  std::string name;
  std::string sql;  // the column or expression compared
  Kind kind = Kind::text;
  // A filter that is more than a comparison (a search over several columns, a join...).
  std::function<void(const Condition&, SqlFilter&)> custom;
};

struct ListSpec {
  std::vector<FilterField> filters;
  std::vector<std::pair<std::string, std::string>> sorts;  // sort key -> SQL expression
  std::string defaultSort;                                 // SQL, e.g. "w.created_at DESC"
  std::string tieBreak;                                    // SQL, e.g. "w.id"
  // Sort keys whose expression is never NULL: sorted without the nulls-last term, so that an index
  // can give the order.
  std::set<std::string> notNullSorts;
  std::set<std::string> plainParams;                       // read by the list itself, skipped here
  int defaultLimit = 30;
  int maxLimit = 500;
};

struct ListQuery {
  int page = 1;
  int limit = 30;
  std::optional<std::string> sort;
  std::string order = "asc";
  std::vector<Condition> filters;
};

// Checks every parameter against the list's declaration; unknown fields, operators, sort keys and
// values of the wrong kind are refused with VALIDATION.
ListQuery parseListQuery(const std::vector<std::pair<std::string, std::string>>& query, const ListSpec& spec);

// Builds the WHERE fragments and bound values of a parsed query.
class SqlFilter {
 public:
  explicit SqlFilter(Dialect d) : dialect_(d) {}
  // A bound name for a value (":lq3").
  std::string bind(Value v);
  void add(std::string fragment) { fragments_.push_back(std::move(fragment)); }
  // Case-insensitive LIKE over an expression ("%text%" style pattern built by the caller).
  std::string like(const std::string& expr, const std::string& pattern);
  // "(one of the expressions contains the text)", case aside; `%` and `_` in the text match themselves.
  std::string containsAny(const std::vector<std::string>& exprs, const std::string& text);
  // " AND a AND b" (empty when nothing was added).
  std::string where() const;
  const Params& params() const { return params_; }
  Dialect dialect() const { return dialect_; }

 private:
  Dialect dialect_;
  std::vector<std::string> fragments_;
  Params params_;
};

SqlFilter compileFilters(const ListQuery& q, const ListSpec& spec, Dialect d);
std::string orderBy(const ListQuery& q, const ListSpec& spec);

// One page of a list: `from` is everything after SELECT ... up to the WHERE clause's own conditions
// ("FROM x WHERE x.account_id = :account"). listItems answers the page's items alone (no count: for
// lookups that show the first few); pagedList answers {items, total, page, limit, totalPages}.
// `countFrom`, when given, is counted instead of `from`: the same rows with only the joins that the
// query's filters read (a list that joins its rows' related records for their columns need not join
// them to count every row of a large workspace). `total`, when given, is the count already known
// (see keptTotal) and nothing is counted.
// `pageColumns`, when given, are columns computed for the rows of the page only, after the sort and the
// paging (look-ups of each row's own records, which the rows an offset skips or a sort discards must not
// pay for): they read the page's columns through the alias `p` ("(SELECT COUNT(*) FROM x WHERE
// x.owner_id = p.id) AS n"). The page's columns need distinct names.
json::array listItems(Conn& c, const std::string& select, const std::string& from, Params base, const ListQuery& q,
                      const ListSpec& spec, const std::function<json::value(const Row&)>& toJson,
                      const std::string& pageColumns = {});
json::object pagedList(Conn& c, const std::string& select, const std::string& from, Params base,
                       const ListQuery& q, const ListSpec& spec, const std::function<json::value(const Row&)>& toJson,
                       const std::string& countFrom = {}, const std::string& pageColumns = {},
                       std::optional<std::int64_t> total = std::nullopt);

// The number of rows in the plain form of a large list (no filter but the list's own), kept by the
// database in `list_totals` (triggers on the list's table keep it in the same transaction as every
// change), so that opening the list needs no count of the whole workspace. Nothing when the workspace
// has no row there: the caller counts.
std::optional<std::int64_t> keptTotal(Conn& c, std::int64_t accountId, std::string_view list);

// A page in the {list, pagination} form some lists answer: `list` the page's rows (its items, often
// completed with related records), `pagination` {page, limit, total, totalPages, hasNext, hasPrev}.
json::object listWithPagination(const json::object& page, json::array list);

}  // namespace fx::db
