/*
 * Tests the path from a list's query parameters to a page of rows, in two layers. The first tests
 * only parse, and look at the parsed fields or at the refusal. The fixture then runs the same
 * parser and specification through pagedList on a real table of five people, so that the generated
 * SQL is judged by the rows it returns. Both layers share spec(), which must agree with the
 * columns created in SetUp and with the alias p used in the FROM clause.
 */
#include "db/list_query.h"

#include "core/error.h"
#include "db/database.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::db {
namespace {
using Query = std::vector<std::pair<std::string, std::string>>;

// Maps each public parameter name to a column and a kind. Names outside these lists are refused,
// except plainParams, which are let through without becoming filters.
ListSpec spec() {
  ListSpec s;
  s.filters = {{"name", "p.name", Kind::text},       {"mobile", "p.mobile", Kind::text},
               {"qty", "p.qty", Kind::integer},      {"active", "p.active", Kind::boolean},
               {"seen", "p.seen_at", Kind::instant}, {"owner", "p.owner", Kind::uuid}};
  s.sorts = {{"name", "p.name"}, {"qty", "p.qty"}};
  s.defaultSort = "p.id";
  s.tieBreak = "p.id";
  s.plainParams = {"q"};
  return s;
}

// Turns the outcome into one comparable string, the error type followed by its message. Only
// ApiError is caught, so another exception fails the test instead of passing for a refusal.
std::string refusal(const Query& q) {
  try {
    parseListQuery(q, spec());
  } catch (const ApiError& e) {
    return std::string(toString(e.type())) + " " + e.what();
  }
  return "accepted";
}

TEST(ListQuery, ParsesPagingSortAndFilters) {
  const auto q = parseListQuery({{"page", "2"}, {"limit", "10"}, {"sort", "qty"}, {"order", "DESC"},
                                 {"name", "CONTAINS=bo"}, {"mobile", "ENDS_WITH=1234"}, {"qty", "IN=1,2,3"},
                                 {"active", "true"}, {"q", "ignored"}},
                                spec());
  EXPECT_EQ(q.page, 2);
  EXPECT_EQ(q.limit, 10);
  EXPECT_EQ(q.sort, "qty");
  EXPECT_EQ(q.order, "desc");
  // Nine parameters leave four filters, in the order they were given: page, limit, sort and order
  // are taken out, and q is a plain parameter.
  ASSERT_EQ(q.filters.size(), 4u);
  EXPECT_EQ(q.filters[0].op, Op::CONTAINS);
  EXPECT_EQ(q.filters[2].values, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(q.filters[3].op, Op::IS);  // a plain parameter is an equality

  // An order without a sort counts for nothing.
  EXPECT_EQ(parseListQuery({{"order", "desc"}}, spec()).order, "asc");
  // A limit that is too large is lowered to 500, not refused, unlike the page of 0 in the next
  // test.
  EXPECT_EQ(parseListQuery({{"limit", "100000"}}, spec()).limit, 500);
}

TEST(ListQuery, RefusesWhatTheListDoesNotDeclare) {
  // Sort names become part of the SQL, so they must match a declared one exactly. The last case
  // passes because hostile text in a filter's value is only data.
  const std::pair<Query, std::string> cases[] = {
      {{{"password", "IS=x"}}, "VALIDATION ERR_FILTER_FIELD_INVALID"},
      {{{"name", "LIKE=x"}}, "VALIDATION ERR_FILTER_OPERATOR_INVALID"},
      {{{"sort", "name; DROP TABLE people"}}, "VALIDATION ERR_SORT_INVALID"},
      {{{"sort", "password"}}, "VALIDATION ERR_SORT_INVALID"},
      {{{"order", "sideways"}}, "VALIDATION ERR_ORDER_INVALID_ENUM"},
      {{{"page", "0"}}, "VALIDATION ERR_PAGE_MIN_VALUE"},
      {{{"limit", "ten"}}, "VALIDATION ERR_LIMIT_INVALID_TYPE_NUMBER"},
      {{{"name", "IS=Robert'); DROP TABLE people;--"}}, "accepted"},
  };
  for (const auto& [q, expected] : cases) EXPECT_EQ(refusal(q), expected) << q[0].first << "=" << q[0].second;
}

// The same lists against the real engine: filters bound as values, hostile text matched literally.
class ListQuerySql : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::tempDir("fx-lq");
    tdb_ = std::make_unique<test::TestDatabase>(dir_);
    db_ = std::make_unique<Database>(tdb_->url(), 1);
    auto c = db_->lease();
    c.exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, mobile TEXT, qty INTEGER, active INTEGER, "
           "seen_at BIGINT, owner TEXT)");
    // The instants are in milliseconds: Bob is at midnight UTC on 2026-12-16, Carl 100 seconds
    // later, bobby and Alice at the next two midnights, and the last row at 1970. The expected
    // results below depend on these values and on the row order, which sets the ids.
    const std::tuple<const char*, const char*, int, int, long long, const char*> rows[] = {
        {"Bob", "5145551234", 3, 1, 1797379200000, "01a27deb-3ddd-772c-a97b-0186a13fc3e3"},
        {"bobby", "4385559999", 1, 0, 1797465600000, nullptr},
        {"Alice", "5145550000", 7, 1, 1797552000000, nullptr},
        {"100% Carl_", "15145551234", 2, 1, 1797379300000, nullptr},
        {"Robert'); DROP TABLE people;--", nullptr, 5, 0, 0, nullptr},
    };
    int id = 1;
    // A null pointer is bound as an empty Value, which gives the IS=null filter rows to find.
    for (const auto& [name, mobile, qty, active, seen, owner] : rows)
      c.exec("INSERT INTO people VALUES (:id, :name, :mobile, :qty, :active, :seen, :owner)",
             {{"id", id++}, {"name", name}, {"mobile", mobile ? Value(mobile) : Value()}, {"qty", qty},
              {"active", active}, {"seen", seen}, {"owner", owner ? Value(owner) : Value()}});
  }
  void TearDown() override {
    // The connections are closed before the test database goes, and both before their directory is
    // deleted.
    db_.reset();
    tdb_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Runs a query the way a list endpoint would and returns the names in page order. The total,
  // when asked for, counts the matches on all pages.
  std::vector<std::string> names(const Query& query, std::int64_t* total = nullptr) {
    auto c = db_->lease();
    const auto q = parseListQuery(query, spec());
    // The condition that is always true gives the filters a WHERE clause to add to.
    const auto page = pagedList(c, "SELECT p.name", "FROM people p WHERE 1 = 1", {}, q, spec(),
                                [](const Row& r) { return json::value(r.text("name")); });
    if (total) *total = page.at("total").as_int64();
    std::vector<std::string> out;
    for (const auto& v : page.at("items").as_array()) out.emplace_back(v.as_string());
    return out;
  }
  std::filesystem::path dir_;
  std::unique_ptr<test::TestDatabase> tdb_;
  std::unique_ptr<Database> db_;
};

TEST_F(ListQuerySql, FiltersSortsAndPages) {
  using V = std::vector<std::string>;
  // Without a sort, rows come by p.id, so in the order of insertion.
  EXPECT_EQ(names({{"name", "CONTAINS=BOB"}}), (V{"Bob", "bobby"}));                        // case-insensitive
  EXPECT_EQ(names({{"name", "NOT_CONTAINS=bob"}, {"sort", "name"}}), (V{"100% Carl_", "Alice", "Robert'); DROP TABLE people;--"}));
  EXPECT_EQ(names({{"mobile", "ENDS_WITH=1234"}}), (V{"Bob", "100% Carl_"}));
  EXPECT_EQ(names({{"name", "CONTAINS=0% C"}}), (V{"100% Carl_"}));                        // % matched literally
  // As a wildcard, the underscore would also match the "li" in Alice.
  EXPECT_EQ(names({{"name", "CONTAINS=l_"}}), (V{"100% Carl_"}));                          // _ matched literally
  EXPECT_EQ(names({{"qty", "IN=1,7"}}), (V{"bobby", "Alice"}));
  EXPECT_EQ(names({{"qty", "NOT_IN=1,7"}}), (V{"Bob", "100% Carl_", "Robert'); DROP TABLE people;--"}));
  EXPECT_EQ(names({{"qty", "GREATER_THAN=4"}}), (V{"Alice", "Robert'); DROP TABLE people;--"}));
  EXPECT_EQ(names({{"qty", "BETWEEN=2,3"}}), (V{"Bob", "100% Carl_"}));
  EXPECT_EQ(names({{"active", "IS=false"}}), (V{"bobby", "Robert'); DROP TABLE people;--"}));
  // A bare date as the upper bound covers its whole day: Carl at 00:01:40 is in, bobby at the next
  // midnight is out.
  EXPECT_EQ(names({{"seen", "BETWEEN=2026-12-16,2026-12-16"}}), (V{"Bob", "100% Carl_"}));
  EXPECT_EQ(names({{"seen", "BEFORE=2026-12-16T00:00:01Z"}}), (V{"Bob", "Robert'); DROP TABLE people;--"}));
  // The id is stored in lower case and asked for in upper case.
  EXPECT_EQ(names({{"owner", "IS=01A27DEB-3DDD-772C-A97B-0186A13FC3E3"}}), (V{"Bob"}));
  // Here null means a missing value, not the text, and several filters must all hold.
  EXPECT_EQ(names({{"owner", "IS=null"}, {"qty", "LESS_THAN=3"}}), (V{"bobby", "100% Carl_"}));
  EXPECT_EQ(names({{"mobile", "IS_NOT=5145550000"}, {"qty", "LESS_THAN=4"}}), (V{"Bob", "bobby", "100% Carl_"}));
  // By falling quantity the rows are 7, 5, 3, 2, 1, so the second page of two holds 3 and 2.
  EXPECT_EQ(names({{"sort", "qty"}, {"order", "desc"}, {"limit", "2"}, {"page", "2"}}), (V{"Bob", "100% Carl_"}));
  std::int64_t total = 0;
  EXPECT_EQ(names({{"name", "IS=Robert'); DROP TABLE people;--"}}, &total), (V{"Robert'); DROP TABLE people;--"}));
  EXPECT_EQ(total, 1);
  EXPECT_EQ(names({}).size(), 5u);  // the table is still there
}

TEST_F(ListQuerySql, AnswersThePagedShape) {
  auto c = db_->lease();
  const auto page = pagedList(c, "SELECT p.name", "FROM people p WHERE 1 = 1", {},
                              parseListQuery({{"limit", "2"}, {"page", "3"}}, spec()), spec(),
                              [](const Row& r) { return json::value(r.text("name")); });
  // Five rows in pages of two make three pages, the last with one row. Comparing the serialized
  // text also fixes the order of the keys.
  EXPECT_EQ(json::serialize(page),
            R"({"items":["Robert'); DROP TABLE people;--"],"total":5,"page":3,"limit":2,"totalPages":3})");
}

}  // namespace
}  // namespace fx::db
