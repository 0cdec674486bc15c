#include "db/list_query.h"

#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"

#include <charconv>
#include <cmath>

namespace fx::db {
namespace {

constexpr std::pair<std::string_view, Op> kOps[] = {
    {"IS", Op::IS}, {"IS_NOT", Op::IS_NOT}, {"EQUALS", Op::EQUALS}, {"NOT_EQUALS", Op::NOT_EQUALS},
    {"CONTAINS", Op::CONTAINS}, {"NOT_CONTAINS", Op::NOT_CONTAINS}, {"ENDS_WITH", Op::ENDS_WITH},
    {"GREATER_THAN", Op::GREATER_THAN}, {"LESS_THAN", Op::LESS_THAN}, {"BETWEEN", Op::BETWEEN}, {"IN", Op::IN},
    {"NOT_IN", Op::NOT_IN}, {"BEFORE", Op::BEFORE}};

std::vector<std::string> splitList(std::string_view v) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = v.find(',', start);
    out.emplace_back(v.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

bool isUpperWord(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
  return true;
}

int readInt(std::string_view field, const std::string& v, int min, int max) {
  int n = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size()) invalid(std::string(field), "ERR_" + codePath(field) + "_INVALID_TYPE_NUMBER");
  if (n < min) invalid(std::string(field), "ERR_" + codePath(field) + "_MIN_VALUE");
  return std::min(n, max);
}

// A filter value converted for its column, or a VALIDATION refusal.
Value typed(const FilterField& f, const std::string& v) {
  const auto code = [&](std::string_view suffix) { return "ERR_" + codePath(f.name) + std::string(suffix); };
  switch (f.kind) {
    case Kind::text: return Value(v);
    case Kind::uuid: {
      if (!isUuid(v)) invalid(f.name, "ERR_INVALID_" + codePath(f.name));
      return Value(lower(v));
    }
    case Kind::integer: {
      long long n = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || p != v.data() + v.size()) invalid(f.name, code("_INVALID_TYPE_NUMBER"));
      return Value(n);
    }
    case Kind::number: {
      try {
        std::size_t pos = 0;
        const double d = std::stod(v, &pos);
        if (pos != v.size() || !std::isfinite(d)) throw std::invalid_argument(v);
        return Value(d);
      } catch (const std::exception&) {
        invalid(f.name, code("_INVALID_TYPE_NUMBER"));
      }
    }
    case Kind::boolean:
      if (v == "true" || v == "1") return Value(1);
      if (v == "false" || v == "0") return Value(0);
      invalid(f.name, code("_INVALID_TYPE_BOOLEAN"));
    case Kind::instant: {
      const auto ms = parseIso(v);
      if (!ms) invalid(f.name, code("_INVALID_TYPE_DATE"));
      return Value(*ms);
    }
    case Kind::date:
      if (!isDate(v.substr(0, 10))) invalid(f.name, code("_INVALID_TYPE_DATE"));
      return Value(v.substr(0, 10));
  }
  return Value(v);
}

void compileOne(const Condition& c, const FilterField& f, SqlFilter& out) {
  if (f.custom) return f.custom(c, out);
  const auto& col = f.sql;
  const bool isNull = c.values.size() == 1 && c.values[0] == "null";
  auto list = [&](bool negate) {
    std::string in;
    for (const auto& v : c.values) in += (in.empty() ? "" : ", ") + out.bind(typed(f, v));
    out.add(col + (negate ? " NOT IN (" : " IN (") + in + ")");
  };
  switch (c.op) {
    case Op::IS:
    case Op::EQUALS:
    case Op::IN:
      if (isNull) return out.add(col + " IS NULL");
      if (c.values.size() > 1 || c.op == Op::IN) return list(false);
      return out.add(col + " = " + out.bind(typed(f, c.values[0])));
    case Op::IS_NOT:
    case Op::NOT_EQUALS:
    case Op::NOT_IN:
      if (isNull) return out.add(col + " IS NOT NULL");
      if (c.values.size() > 1 || c.op == Op::NOT_IN) {
        list(true);
        return;
      }
      return out.add("(" + col + " IS NULL OR " + col + " <> " + out.bind(typed(f, c.values[0])) + ")");
    case Op::CONTAINS:
    case Op::NOT_CONTAINS:
    case Op::ENDS_WITH: {
      const auto pattern = "%" + likeEscape(c.text()) + (c.op == Op::ENDS_WITH ? "" : "%");
      const auto expr = out.like(col, pattern);
      return out.add(c.op == Op::NOT_CONTAINS ? "(" + col + " IS NULL OR NOT " + expr + ")" : expr);
    }
    case Op::GREATER_THAN: return out.add(col + " > " + out.bind(typed(f, c.values[0])));
    case Op::LESS_THAN:
    case Op::BEFORE: return out.add(col + " < " + out.bind(typed(f, c.values[0])));
    case Op::BETWEEN: {
      if (c.values.size() != 2) invalid(f.name, "ERR_" + codePath(f.name) + "_INVALID");
      auto upper = c.values[1];
      // A date-only upper bound on an instant column includes that whole day.
      Value hi = typed(f, upper);
      if (f.kind == Kind::instant && upper.size() == 10) hi = Value(hi.asInt() + 86'400'000 - 1);
      return out.add(col + " BETWEEN " + out.bind(typed(f, c.values[0])) + " AND " + out.bind(hi));
    }
  }
}

}  // namespace

std::optional<Op> parseOp(std::string_view s) {
  for (const auto& [name, op] : kOps)
    if (name == s) return op;
  return std::nullopt;
}

ListQuery parseListQuery(const std::vector<std::pair<std::string, std::string>>& query, const ListSpec& spec) {
  ListQuery q;
  q.limit = spec.defaultLimit;
  std::optional<std::string> order;
  for (const auto& [key, value] : query) {
    if (key == "page") {
      q.page = readInt("page", value, 1, 1'000'000);
    } else if (key == "limit") {
      q.limit = readInt("limit", value, 1, spec.maxLimit);
    } else if (key == "sort") {
      if (value.empty()) continue;
      bool known = false;
      for (const auto& [k, sql] : spec.sorts) known = known || k == value;
      if (!known) invalid("sort", "ERR_SORT_INVALID");
      q.sort = value;
    } else if (key == "order") {
      const auto o = lower(value);
      if (o.empty()) continue;
      if (o != "asc" && o != "desc") invalid("order", "ERR_ORDER_INVALID_ENUM");
      order = o;
    } else if (spec.plainParams.contains(key)) {
      continue;
    } else {
      const FilterField* field = nullptr;
      for (const auto& f : spec.filters)
        if (f.name == key) field = &f;
      if (!field) invalid(key, "ERR_FILTER_FIELD_INVALID");
      Condition c{key, Op::IS, {}};
      std::string_view rest = value;
      if (const auto eq = rest.find('='); eq != std::string_view::npos && isUpperWord(rest.substr(0, eq))) {
        const auto op = parseOp(rest.substr(0, eq));
        if (!op) invalid(key, "ERR_FILTER_OPERATOR_INVALID");
        c.op = *op;
        rest.remove_prefix(eq + 1);
      }
      c.values = splitList(rest);
      q.filters.push_back(std::move(c));
    }
  }
  // An order only counts together with a sort.
  if (q.sort && order) q.order = *order;
  return q;
}

std::string SqlFilter::bind(Value v) {
  const auto name = "lq" + std::to_string(params_.size());
  params_.emplace_back(name, std::move(v));
  return ":" + name;
}

std::string SqlFilter::like(const std::string& expr, const std::string& pattern) {
  const auto lowered = lower(pattern);
  // SQLite's LIKE already ignores the case of ASCII letters, as its LOWER() does; leaving LOWER() out
  // spares a string for every row the filter reads.
  if (dialect_ == Dialect::sqlite) return expr + " LIKE " + bind(Value(lowered)) + " ESCAPE '\\'";
  return "LOWER(" + expr + ") LIKE " + bind(Value(lowered)) + " ESCAPE '\\'";
}

std::string SqlFilter::containsAny(const std::vector<std::string>& exprs, const std::string& text) {
  const auto pattern = "%" + likeEscape(text) + "%";
  std::string out;
  for (const auto& e : exprs) out += (out.empty() ? "(" : " OR ") + like(e, pattern);
  return out + ")";
}

std::string Condition::text() const {
  std::string out;
  for (const auto& v : values) out += (out.empty() ? "" : ",") + v;
  return out;
}

std::string SqlFilter::where() const {
  std::string out;
  for (const auto& f : fragments_) out += " AND " + f;
  return out;
}

SqlFilter compileFilters(const ListQuery& q, const ListSpec& spec, Dialect d) {
  SqlFilter out(d);
  for (const auto& c : q.filters)
    for (const auto& f : spec.filters)
      if (f.name == c.field) compileOne(c, f, out);
  return out;
}

std::string orderBy(const ListQuery& q, const ListSpec& spec) {
  std::string out;
  if (q.sort)
    for (const auto& [k, sql] : spec.sorts)
      if (k == *q.sort) out = (spec.notNullSorts.contains(k) ? "" : sql + " IS NULL, ") + sql + (q.order == "desc" ? " DESC" : " ASC");
  if (out.empty()) out = spec.defaultSort;
  if (!spec.tieBreak.empty()) out += (out.empty() ? "" : ", ") + spec.tieBreak;
  return out.empty() ? "" : " ORDER BY " + out;
}

namespace {

// The page's rows; `base` already holds the filter's values.
// The page's rows; `base` already holds the filter's values. With `pageColumns` the page is read as a
// subquery whose rows, in their order, get those columns.
json::array pageItems(Conn& c, const std::string& select, const std::string& from, Params base, const SqlFilter& filter,
                      const ListQuery& q, const ListSpec& spec, const std::function<json::value(const Row&)>& toJson,
                      const std::string& pageColumns) {
  base.emplace_back("lq_limit", q.limit);
  base.emplace_back("lq_offset", static_cast<std::int64_t>(q.page - 1) * q.limit);
  json::array items;
  auto sql = select + " " + from + filter.where() + orderBy(q, spec) + " LIMIT :lq_limit OFFSET :lq_offset";
  if (!pageColumns.empty()) sql = "SELECT p.*, " + pageColumns + " FROM (" + sql + ") p";
  c.each(sql, base, [&](const Row& r) { items.push_back(toJson(r)); });
  return items;
}

}  // namespace

json::array listItems(Conn& c, const std::string& select, const std::string& from, Params base, const ListQuery& q,
                      const ListSpec& spec, const std::function<json::value(const Row&)>& toJson,
                      const std::string& pageColumns) {
  const auto filter = compileFilters(q, spec, c.dialect());
  for (const auto& p : filter.params()) base.push_back(p);
  return pageItems(c, select, from, std::move(base), filter, q, spec, toJson, pageColumns);
}

json::object pagedList(Conn& c, const std::string& select, const std::string& from, Params base, const ListQuery& q,
                       const ListSpec& spec, const std::function<json::value(const Row&)>& toJson,
                       const std::string& countFrom, const std::string& pageColumns,
                       std::optional<std::int64_t> known) {
  const auto filter = compileFilters(q, spec, c.dialect());
  for (const auto& p : filter.params()) base.push_back(p);
  auto items = pageItems(c, select, from, base, filter, q, spec, toJson, pageColumns);
  const auto& counted = countFrom.empty() ? from : countFrom;
  const auto total =
      known ? *known : c.queryOne("SELECT COUNT(*) AS total " + counted + filter.where(), base)->integer("total");
  return json::object{{"items", std::move(items)}, {"total", total}, {"page", q.page}, {"limit", q.limit},
                      {"totalPages", (total + q.limit - 1) / q.limit}};
}

std::optional<std::int64_t> keptTotal(Conn& c, std::int64_t accountId, std::string_view list) {
  const auto r = c.queryOne("SELECT total FROM list_totals WHERE account_id = :account AND list = :list",
                            {{"account", accountId}, {"list", std::string(list)}});
  return r ? std::optional(r->integer("total")) : std::nullopt;
}

json::object listWithPagination(const json::object& page, json::array list) {
  const auto pageNo = page.at("page").as_int64();
  const auto totalPages = page.at("totalPages").as_int64();
  return json::object{
      {"list", std::move(list)},
      {"pagination",
       {{"page", pageNo}, {"limit", page.at("limit").as_int64()}, {"total", page.at("total").as_int64()},
        {"totalPages", totalPages}, {"hasNext", pageNo < totalPages}, {"hasPrev", pageNo > 1}}},
  };
}

}  // namespace fx::db
