// Labour-time standards over HTTP: whole minutes, bounds, scopes, the system's own sources, completed
// tasks counted by the most specific standard, the walls between workspaces.
#include "catalogue/labor_times.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fx::test {
namespace {

// Checks the labour-time standards from two sides. The first test creates, edits and deletes them
// over HTTP as a person would, with the refusals and the wall between two workspaces. The second
// calls catalogue::recordCompletion directly on the server's database and reads the effect back
// over HTTP, because the figures learned from finished work do not come from a request here.
// path() turns a standard returned by the server into its address, so it needs a record with an
// integer id.
std::string path(const json::value& record) { return "/labor-times/" + std::to_string(record.at("id").as_int64()); }

// Two standards for one service are built up, one for any vehicle and one for a make and years,
// and then used for the rules on scope, order and deletion.
TEST(LaborTimesHttp, StandardsAndTheirRules) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto al = s.newAccount("al@example.com");
  const auto brakes = h.post("/services", {{"name", "Brake job"}}, jo.auth()).json().at("id");
  // A service of the other workspace, used below to show that its id is answered as not found and
  // not as forbidden.
  const auto alsJob = h.post("/services", {{"name", "Al's job"}}, al.auth()).json().at("id");

  // As the editor sends it: 1.25 hours as 75 minutes, a minimum of 0 as null.
  auto r = h.post("/labor-times", {{"serviceId", brakes}, {"standardMinutes", 75}, {"minMinutes", nullptr},
                                   {"maxMinutes", 120}, {"source", "MANUAL"}}, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto standard = r.json();
  EXPECT_EQ(standard.at("service").at("name").as_string(), "Brake job");
  EXPECT_EQ(standard.at("standardMinutes").as_int64(), 75);
  EXPECT_TRUE(standard.at("minMinutes").is_null());
  EXPECT_EQ(standard.at("maxMinutes").as_int64(), 120);
  EXPECT_EQ(standard.at("source").as_string(), "MANUAL");
  EXPECT_EQ(standard.at("timesCompleted").as_int64(), 0);
  EXPECT_TRUE(standard.at("make").is_null());

  // A scope of its own for one make and years; the same scope twice is refused.
  const json::object fordBody{{"serviceId", brakes}, {"standardMinutes", "90"}, {"make", {{"name", "Ford"}}},
                              {"yearStart", 2015}, {"yearEnd", 2020}};
  r = h.post("/labor-times", fordBody, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto ford = r.json();
  EXPECT_EQ(ford.at("make").at("name").as_string(), "Ford");
  EXPECT_EQ(h.post("/labor-times", fordBody, jo.auth()).status, 409);

  // Each body has one thing wrong. Zero, missing and unreadable minutes all count as no standard
  // time. HISTORICAL is a source the system gives itself, so a person may not send it.
  const struct {
    json::object body;
    int status;
    const char* code;
  } refused[] = {
      {{{"standardMinutes", 60}}, 400, "ERR_SERVICE_REQUIRED"},
      {{{"serviceId", brakes}, {"standardMinutes", 0}}, 400, "ERR_STANDARD_TIME_REQUIRED"},
      {{{"serviceId", brakes}}, 400, "ERR_STANDARD_TIME_REQUIRED"},
      {{{"serviceId", brakes}, {"standardMinutes", "an hour"}}, 400, "ERR_STANDARD_TIME_REQUIRED"},
      {{{"serviceId", brakes}, {"standardMinutes", 60}, {"minMinutes", 50}, {"maxMinutes", 40}}, 400, "ERR_MAX_MINUTES_BELOW_MIN"},
      {{{"serviceId", brakes}, {"standardMinutes", 60}, {"source", "HISTORICAL"}}, 400, "ERR_SOURCE_INVALID"},
      {{{"serviceId", brakes}, {"standardMinutes", 60}, {"yearStart", 2020}, {"yearEnd", 2010}}, 400, "ERR_YEAR_END_BEFORE_START"},
      {{{"serviceId", alsJob}, {"standardMinutes", 60}}, 404, "ERR_SERVICE_NOT_FOUND"},
  };
  for (const auto& c : refused) {
    r = h.post("/labor-times", c.body, jo.auth());
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(r.json().at("message").as_string(), c.code) << r.body;
  }

  // Update: the figures only; the service stays.
  r = h.put(path(standard), {{"standardMinutes", 80.4}, {"minMinutes", 0}, {"maxMinutes", 0}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("standardMinutes").as_int64(), 80);
  EXPECT_TRUE(r.json().at("maxMinutes").is_null());
  // A service id in an update is refused, not ignored, so a caller cannot believe that the
  // standard has moved.
  EXPECT_EQ(h.put(path(standard), {{"standardMinutes", 80}, {"serviceId", 999}}, jo.auth()).json().at("message").as_string(),
            "ERR_SERVICE_CANNOT_CHANGE");

  // Another workspace sees none of it.
  EXPECT_EQ(h.get(path(standard), al.auth()).status, 404);
  EXPECT_EQ(h.put(path(standard), {{"standardMinutes", 10}}, al.auth()).status, 404);
  EXPECT_EQ(h.del(path(standard), al.auth()).status, 404);
  EXPECT_TRUE(h.get("/labor-times", al.auth()).json().at("list").as_array().empty());

  const auto list = h.get("/labor-times", jo.auth()).json().at("list").as_array();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(0).at("id"), ford.at("id"));  // the scoped standard before the service-wide one
  // Only the service-wide standard is deleted by hand. The Ford one is left, so that deleting the
  // service has something to take along.
  EXPECT_EQ(h.del(path(standard), jo.auth()).status, 204);
  EXPECT_EQ(h.get(path(standard), jo.auth()).status, 404);
  // Deleting the service takes its standards along.
  EXPECT_EQ(h.del("/services/" + std::to_string(brakes.as_int64()), jo.auth()).status, 204);
  EXPECT_EQ(h.get(path(ford), jo.auth()).status, 404);
}

// One completion is counted by one standard, the most specific that fits the vehicle. The figures
// checked are running totals, so the order of the calls matters.
TEST(LaborTimesHttp, CompletedTasksTeachTheStandards) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto brakes = h.post("/services", {{"name", "Brake job"}}, jo.auth()).json().at("id").as_int64();
  const auto oil = h.post("/services", {{"name", "Oil change"}}, jo.auth()).json().at("id").as_int64();
  const auto any = h.post("/labor-times", {{"serviceId", brakes}, {"standardMinutes", 60}}, jo.auth()).json();
  // The make is sent as plain text this time, and the years have a start and no end: 2015 and
  // later.
  const auto ford = h.post("/labor-times", {{"serviceId", brakes}, {"standardMinutes", 90}, {"make", "Ford"}, {"yearStart", 2015}},
                           jo.auth()).json();
  // Called at once, so the connection is given back before the lambdas below take their own.
  const auto accountId = [&] {
    auto c = s.app().services().db.lease();
    return c.queryOne("SELECT account_id FROM services WHERE id = :id", {{"id", brakes}})->integer("account_id");
  }();
  auto complete = [&](std::int64_t service, catalogue::CompletedVehicle v, std::int64_t minutes) {
    auto c = s.app().services().db.lease();
    catalogue::recordCompletion(c, accountId, service, v, minutes);
  };
  auto get = [&](const json::value& standard) { return h.get(path(standard), jo.auth()).json(); };

  // Capitals in the make do not matter and 2018 lies within the years, so the Ford standard counts
  // it and the general one stays at 0.
  complete(brakes, {.make = "FORD", .year = 2018}, 100);
  auto f = get(ford);
  EXPECT_EQ(f.at("timesCompleted").as_int64(), 1);
  EXPECT_EQ(f.at("standardMinutes").as_int64(), 90);  // a person's figure stays
  EXPECT_EQ(f.at("maxMinutes").as_int64(), 100);
  // 0.1667 is 1/6, and the 0.2857 after two completions further down is 2/7: both fit n / (n + 5),
  // rounded to four decimals.
  EXPECT_DOUBLE_EQ(f.at("confidence").as_double(), 0.1667);
  EXPECT_EQ(get(any).at("timesCompleted").as_int64(), 0);

  complete(brakes, {.make = "Ford", .year = 2012}, 50);  // before the Ford standard's years
  // No make and no year at all fits only the general standard. Together with the Ford of 2012 that
  // makes two completions, with bounds of 40 and 50.
  complete(brakes, {}, 40);
  auto a = get(any);
  EXPECT_EQ(a.at("timesCompleted").as_int64(), 2);
  EXPECT_EQ(a.at("minMinutes").as_int64(), 40);
  EXPECT_EQ(a.at("maxMinutes").as_int64(), 50);

  // A service without a standard starts a HISTORICAL one, which follows the mean.
  complete(oil, {}, 30);
  complete(oil, {}, 45);
  const auto list = h.get("/labor-times", jo.auth()).json().at("list").as_array();
  // Found by its service, since nobody created it and its id is not known. The check that follows
  // must stop the test when it is missing, because the iterator is used right after.
  const auto learned = std::find_if(list.begin(), list.end(), [&](const json::value& l) { return l.at("serviceId").as_int64() == oil; });
  ASSERT_NE(learned, list.end());
  EXPECT_EQ(learned->at("source").as_string(), "HISTORICAL");
  EXPECT_EQ(learned->at("timesCompleted").as_int64(), 2);
  // The mean of 30 and 45. Unlike the Ford standard set by a person, this one moves with the work
  // done.
  EXPECT_EQ(learned->at("standardMinutes").as_int64(), 38);  // 37.5 to the nearest minute
  EXPECT_DOUBLE_EQ(learned->at("confidence").as_double(), 0.2857);
}

}  // namespace
}  // namespace fx::test
