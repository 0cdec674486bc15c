// List queries as the server receives them: a query string decoded like any request target, checked
// against a list that declares a field of every kind, then turned into SQL for both engines. Besides
// refusing cleanly, the SQL must never carry a value from the query: values are bound, never written in.
#include "db/list_query.h"
#include "fuzz_support.h"
#include "http/message.h"

#include <cstdint>

using namespace fx;
using namespace fx::db;

namespace {

const ListSpec& spec() {
  static const ListSpec s = [] {
    ListSpec l;
    l.filters = {{"name", "v.name", Kind::text, {}},          {"count", "v.count", Kind::integer, {}},
                 {"price", "v.price", Kind::number, {}},      {"active", "v.active", Kind::boolean, {}},
                 {"createdAt", "v.created_at", Kind::instant, {}}, {"day", "v.day", Kind::date, {}},
                 {"ownerUuid", "u.uuid", Kind::uuid, {}}};
    l.filters.push_back({"search", "", Kind::text, [](const Condition& c, SqlFilter& out) {
                           out.add("(" + out.like("v.name", "%" + c.values.front() + "%") + " OR " +
                                   out.like("v.note", "%" + c.values.front() + "%") + ")");
                         }});
    l.sorts = {{"name", "v.name"}, {"createdAt", "v.created_at"}, {"price", "v.price"}};
    l.defaultSort = "v.created_at DESC";
    l.tieBreak = "v.id";
    l.plainParams = {"q"};
    l.maxLimit = 100;
    return l;
  }();
  return s;
}

// The SQL may hold the declared columns, operators and bound names only: once the one literal the
// builder writes (the LIKE escape character) is removed, no quote, comment or statement end remains.
void checkSql(std::string sql) {
  const std::string_view escape = " ESCAPE '\\'";
  for (auto p = sql.find(escape); p != std::string::npos; p = sql.find(escape)) sql.erase(p, escape.size());
  fuzz::check(sql.find_first_of("'\";") == std::string::npos && sql.find("--") == std::string::npos &&
                  sql.find("/*") == std::string::npos,
              "input reached the SQL: " + sql);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::Request req;
  if (!req.setTarget("/items?" + std::string(reinterpret_cast<const char*>(data), size))) return 0;
  fuzz::refusalsOnly([&] {
    const auto q = parseListQuery(req.query, spec());
    fuzz::check(q.page >= 1 && q.limit >= 1 && q.limit <= spec().maxLimit, "page or limit out of range");
    for (const auto d : {Dialect::sqlite, Dialect::postgresql}) {
      const auto filter = compileFilters(q, spec(), d);
      checkSql(filter.where() + orderBy(q, spec()));
    }
  });
  return 0;
}
