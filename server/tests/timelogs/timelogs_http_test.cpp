// Time logs: the duration arithmetic, clocking in and out (one open log per user, even when two
// clock-ins race), the rules of adding, editing and deleting, the list's filters and totals, the hours
// they give the tasks and the work order, the labour-time standards they teach, and the walls between
// workspaces.
#include "core/time.h"
#include "db/database.h"
#include "timelogs/timelogs.h"
#include "workorders/worksheet_fixture.h"

#include <thread>

namespace fx::test {
namespace {

// Durations here are in milliseconds, the unit hoursBetween takes and the start_ms column holds.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// Reads whole and fractional JSON numbers alike. Null becomes 0, so a test that must tell an open
// log from an empty one has to check is_null itself.
double num(const json::value& v) { return v.is_null() ? 0 : v.to_number<double>(); }

// Pins the rounding at its edges. A hundredth of an hour is 36,000 ms, so 17,999 ms falls to 0 and
// 18,000 ms rises to 0.01; 100 minutes is 1.666... h and gives 1.67. An end before the start gives
// negative hours, not zero.
TEST(TimelogDuration, HoursBetweenRoundToTwoDecimals) {
  // Starts late in the evening so that the three-hour case crosses midnight.
  const std::int64_t t0 = *parseIso("2026-03-04T22:00:00Z");
  const struct {
    std::int64_t ms;
    double hours;
  } cases[] = {
      {0, 0},
      {90 * kMinute, 1.5},
      {15 * kMinute, 0.25},
      {3 * kHour, 3},                  // 22:00 to 01:00 the next day
      {7'196'400, 2},                  // 1.999 h
      {17'999, 0},                     // just under half a hundredth
      {18'000, 0.01},                  // half a hundredth rounds up
      {100 * kMinute, 1.67},
      {-90 * kMinute, -1.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(timelogs::hoursBetween(t0, t0 + c.ms).json().to_number<double>(), c.hours) << c.ms;
}

// Members are initialised in the order they are declared, and each step needs earlier ones: the
// client comes from the server, the session from a sign-up on it, the status and the customer from
// that session. Reordering them would use a member before it exists.
struct Shop {
  TestServer s;
  HttpClient& h = s.http();
  Session jo = s.newAccount("jo@example.com");
  std::int64_t todo = statusId(h, jo, "TODO");
  Owned owned = customerWithVehicle(h, jo, "Ann Smith", "5145551234", "1HGCM82633A004352", "ABC 123");

  // Each call makes a separate work order for the same customer's vehicle, so a test can hold two
  // and check what crosses between them.
  std::string worksheet() {
    return text(newWorksheet(h, jo, {{"statusId", todo}, {"mech", {{"uuid", owned.mech}}}}), "uuid");
  }
  // Adds a task, of type SERVICE unless the body names another. A failure is recorded and an empty
  // object returned, because ASSERT cannot be used in a function that returns a value; the
  // caller's next at("id") then throws.
  json::object task(const std::string& ws, json::object body) {
    if (!body.contains("type")) body["type"] = "SERVICE";
    const auto r = h.post("/worksheets/" + ws + "/entries", body, jo.auth());
    EXPECT_EQ(r.status, 201) << r.body;
    return r.status == 201 ? r.json().as_object() : json::object{};
  }
  // Hands back the raw answer without checking it, since some tests expect a refusal.
  HttpResult clockIn(const std::string& ws, const json::value& entry, const Session& who) {
    return h.post("/worksheets/" + ws + "/clockin", {{"entryId", entry.at("id")}}, who.auth());
  }
  // Reads the task again through the work order's list, so the totals and logs it carries are the
  // server's current ones and not those from when it was made.
  json::object entry(const std::string& ws, std::int64_t id) {
    const auto answer = h.get("/worksheets/" + ws + "/entries", jo.auth()).json();
    for (const auto& e : answer.at("list").as_array())
      if (e.at("id").as_int64() == id) return e.as_object();
    ADD_FAILURE() << "no entry " << id;
    return {};
  }
  // The query brings its own question mark, and an empty one asks for the unfiltered list. It
  // returns only the items; a test that needs the totals calls the endpoint itself.
  json::array logs(const std::string& query, const Session& who) {
    const auto r = h.get("/timelog" + query, who.auth());
    EXPECT_EQ(r.status, 200) << r.body;
    return r.status == 200 ? r.json().at("items").as_array() : json::array{};
  }
  // Writes past the API, to age a log without waiting or to mark a task as billed. The lease goes
  // back when the function returns.
  void sql(const std::string& statement, const db::Params& params) {
    auto c = s.app().services().db.lease();
    c.exec(statement, params);
  }
};

std::string logPath(const json::value& log, const std::string& tail = "") {
  return "/timelog/" + std::to_string(log.at("id").as_int64()) + tail;
}

// Follows one technician through two tasks. Start times are moved back in the database in place of
// waiting; the moments that really pass do not show, as anything under 18 seconds past an exact
// hundredth is rounded away.
TEST(Timelogs, ClockInAndOutGiveTheTaskItsHours) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  // One task has content and the other only a name, so that both sources of a log's description
  // are checked below.
  const auto brakes = shop.task(ws, {{"content", "Brake pads\nfront"}});
  const auto oil = shop.task(ws, {{"name", "Oil change"}});

  auto r = shop.clockIn(ws, brakes, shop.jo);
  ASSERT_EQ(r.status, 201) << r.body;
  const auto first = r.json();
  // The open log carries what the running clock shows.
  EXPECT_TRUE(first.at("endTime").is_null());
  EXPECT_TRUE(first.at("duration").is_null());
  EXPECT_EQ(first.at("workorderUuid").as_string(), ws);
  EXPECT_TRUE(first.at("worksheetId").is_int64());
  EXPECT_EQ(first.at("vehicle").at("license").as_string(), "ABC 123");
  EXPECT_EQ(first.at("customerName").as_string(), "Ann Smith");
  EXPECT_EQ(first.at("description").as_string(), "Brake pads\nfront");
  EXPECT_EQ(first.at("user").at("uuid").as_string(), shop.jo.userUuid);
  EXPECT_EQ(first.at("entryId"), brakes.at("id"));

  // Clocking in on a second task closes the first log before opening the new one.
  shop.sql("UPDATE time_logs SET start_ms = start_ms - :ms WHERE id = :id",
           {{"ms", 90 * kMinute}, {"id", first.at("id").as_int64()}});
  // The first log now began 90 minutes ago, so closing it here must give the brakes 1.5 h.
  r = shop.clockIn(ws, oil, shop.jo);
  ASSERT_EQ(r.status, 201) << r.body;
  const auto second = r.json();
  EXPECT_EQ(second.at("description").as_string(), "Oil change");
  auto open = shop.logs("?uuid=" + shop.jo.userUuid, shop.jo);
  ASSERT_EQ(open.size(), 2u);
  int stillOpen = 0;
  // Each null end adds one. The list holds both logs, and exactly one of them may still be
  // running.
  for (const auto& l : open) stillOpen += l.at("endTime").is_null();
  EXPECT_EQ(stillOpen, 1);

  auto e = shop.entry(ws, brakes.at("id").as_int64());
  EXPECT_DOUBLE_EQ(num(e.at("totals").at("calculatedTime")), 1.5);
  ASSERT_EQ(e.at("timelogs").as_array().size(), 1u);
  EXPECT_DOUBLE_EQ(num(e.at("timelogs").at(0).at("duration")), 1.5);

  // Clocking out sets the end and the duration; a second clock-out changes nothing.
  shop.sql("UPDATE time_logs SET start_ms = start_ms - :ms WHERE id = :id",
           {{"ms", 45 * kMinute}, {"id", second.at("id").as_int64()}});
  // Sends the whole log back as the body, although only the id in the path says which log to
  // close.
  r = h.post(logPath(second, "/out"), second, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().at("endTime").is_null());
  EXPECT_DOUBLE_EQ(num(r.json().at("duration")), 0.75);
  // Kept before r is assigned again, so the second clock-out can be compared with the first.
  const auto endTime = r.json().at("endTime");
  r = h.post(logPath(second, "/out"), second, shop.jo.auth());
  EXPECT_EQ(r.json().at("endTime"), endTime);
  EXPECT_DOUBLE_EQ(num(shop.entry(ws, oil.at("id").as_int64()).at("totals").at("calculatedTime")), 0.75);

  // The work order's labour comes from the logged hours at the workspace's rate.
  ASSERT_EQ(h.put("/account/preferences", json::parse(R"({"hourlyRates":{"rateType":"STANDARD","valuePerUnit":"80"}})"),
                  shop.jo.auth()).status, 200);
  // 1.5 h on the brakes and 0.75 h on the oil make 2.25 h, and at 80 an hour that is 180.
  EXPECT_DOUBLE_EQ(num(h.get("/worksheets/" + ws + "/totals", shop.jo.auth()).json().at("services")), 180);  // 2.25 h
}

// Two threads clock the same user in on different tasks at the same time. Whatever order the
// server takes the requests in, one open log must be left: two would mean that both saw no open
// log, none that a clock-in lost its own.
TEST(Timelogs, TwoClockInsAtOnceLeaveOneOpenLog) {
  Shop shop;
  const auto ws = shop.worksheet();
  const auto a = shop.task(ws, {{"content", "A"}});
  const auto b = shop.task(ws, {{"content", "B"}});
  constexpr int kRounds = 6;
  auto clock = [&](const json::object& task) {
    // Each thread has a client of its own, so the requests can overlap and the two share no
    // connection state.
    HttpClient own(shop.s.base() + "/api");
    for (int i = 0; i < kRounds; ++i) {
      const auto r = own.post("/worksheets/" + ws + "/clockin", {{"entryId", task.at("id")}}, shop.jo.auth());
      // A clock-in that loses the race may be refused with 409; any other answer, such as a server
      // error from a database conflict, fails the test.
      EXPECT_TRUE(r.status == 201 || r.status == 409) << r.body;
    }
  };
  // std::thread copies the lambda and the task, but the lambda refers to locals of this test, so
  // both threads must be joined before they go out of scope.
  std::thread one(clock, a), two(clock, b);
  one.join();
  two.join();
  int open = 0;
  // Twelve clock-ins at most can have made logs, so a limit of 100 keeps paging from hiding an
  // open one.
  const auto logs = shop.logs("?limit=100&userUuid=" + shop.jo.userUuid, shop.jo);
  for (const auto& l : logs) open += l.at("endTime").is_null();
  EXPECT_EQ(open, 1);

  // A log made open by hand while another is open is refused, and so is reopening a closed one.
  auto r = shop.h.post("/timelog", {{"startTime", "2026-03-04T08:00:00Z"}, {"endTime", nullptr}}, shop.jo.auth());
  // Depends on the log the race left open; without it this post would be a valid first open log.
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_UNCLOSED_TIMELOG");
  // A log with both times is accepted while another is open, as only open ones are limited to one
  // per user. Taking its end away would make a second open log, hence the 409 below.
  r = shop.h.post("/timelog", {{"startTime", "2026-03-04T08:00:00Z"}, {"endTime", "2026-03-04T09:00:00Z"}}, shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  r = shop.h.put(logPath(r.json()), {{"endTime", nullptr}}, shop.jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
}

// Steps build on each other: the logs made here are edited, moved and deleted further down, and
// the task can go only once both have left it. Changing one step changes the totals and refusals
// expected later.
TEST(Timelogs, AddEditAndDeleteRules) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  const auto other = shop.worksheet();
  const auto task = shop.task(ws, {{"content", "Alignment"}});
  const auto part = shop.task(ws, {{"type", "PRODUCT"}, {"content", "Wiper"}});
  const auto elsewhere = shop.task(other, {{"content", "Tyres"}});
  const auto id = [](const json::object& e) { return e.at("id"); };

  // A missing start and a null one get the same code. The two ERR_ENTRYID_INVALID rows differ in
  // cause: the wiper is on the right work order but is a product, while the tyres are a service on
  // another work order. An id that exists nowhere gives 404 instead of 400.
  const struct {
    json::object body;
    int status;
    const char* code;
  } refused[] = {
      {{{"endTime", "2026-03-04T09:00:00Z"}}, 400, "ERR_STARTTIME_REQUIRED"},
      {{{"startTime", nullptr}, {"duration", 1}}, 400, "ERR_STARTTIME_REQUIRED"},
      {{{"startTime", "yesterday"}}, 400, "ERR_STARTTIME_INVALID_TYPE_DATE"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"endTime", "2026-03-04T08:00:00Z"}}, 400, "ERR_ENDTIME_BEFORE_STARTTIME"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"duration", -1}}, 400, "ERR_DURATION_MIN_VALUE"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"duration", "an hour"}}, 400, "ERR_DURATION_INVALID_TYPE_NUMBER"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"workorderUuid", ws}, {"entryId", id(part)}}, 400, "ERR_ENTRYID_INVALID"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"workorderUuid", ws}, {"entryId", id(elsewhere)}}, 400, "ERR_ENTRYID_INVALID"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"entryId", 999999}}, 404, "ERR_ENTRY_NOT_FOUND"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"workorderUuid", "00000000-0000-4000-8000-000000000000"}}, 404,
       "ERR_WORKSHEET_NOT_FOUND"},
      {{{"startTime", "2026-03-04T09:00:00Z"}, {"user", {{"uuid", "00000000-0000-4000-8000-000000000000"}}}}, 404,
       "ERR_USER_NOT_FOUND"},
  };
  // The message is checked as well as the status, since several rows share 400 and could otherwise
  // pass for the wrong reason.
  for (const auto& c : refused) {
    const auto r = h.post("/timelog", c.body, shop.jo.auth());
    EXPECT_EQ(r.status, c.status) << json::serialize(c.body) << " " << r.body;
    EXPECT_EQ(r.json().at("message").as_string(), c.code) << json::serialize(c.body);
  }

  // The drawer's body: a technician, the task, both times (the duration comes from them).
  const auto mo = shop.s.addMember(shop.jo, "mo@example.com");
  auto r = h.post("/timelog", {{"startTime", "2026-03-04T22:00:00.000Z"}, {"endTime", "2026-03-05T01:00:00.000Z"},
                               {"workorderUuid", ws}, {"entryId", id(task)}, {"duration", 3}, {"notes", "Night shift"},
                               {"user", {{"uuid", mo.userUuid}, {"fullname", nullptr}}}},
                  shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto night = r.json();
  // 22:00 to 01:00 the next day is 3 h, so the end's own date must be used and not just the time
  // of day.
  EXPECT_DOUBLE_EQ(num(night.at("duration")), 3);
  EXPECT_EQ(night.at("user").at("uuid").as_string(), mo.userUuid);
  EXPECT_EQ(night.at("startTime").as_string(), "2026-03-04T22:00:00.000Z");

  // The record's own body: a day and a duration give the end; the task alone gives the work order.
  r = h.post("/timelog", {{"name", nullptr}, {"startTime", "2026-03-06"}, {"endTime", nullptr}, {"duration", 1.5},
                          {"entryId", id(task)}, {"notes", nullptr}, {"user", nullptr}},
             shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto day = r.json();
  // A bare date starts at midnight UTC, and 1.5 h later is 01:30. The null end does not leave the
  // log open here, because the duration supplies one.
  EXPECT_EQ(day.at("endTime").as_string(), "2026-03-06T01:30:00.000Z");
  EXPECT_EQ(day.at("workorderUuid").as_string(), ws);
  // With a null user the log belongs to whoever sent the request.
  EXPECT_EQ(day.at("user").at("uuid").as_string(), shop.jo.userUuid);

  // An edit keeps what it does not name; new times give a new duration.
  r = h.put(logPath(night), {{"id", night.at("id")}, {"startTime", "2026-03-04T23:00:00Z"},
                             {"endTime", "2026-03-05T01:00:00Z"}, {"workorderUuid", ws}, {"entryId", id(task)},
                             {"user", {{"uuid", mo.userUuid}}}},
            shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  // 23:00 to 01:00 is now 2 h, replacing the earlier 3. The body has no notes, so the old ones
  // must survive.
  EXPECT_DOUBLE_EQ(num(r.json().at("duration")), 2);
  EXPECT_EQ(r.json().at("notes").as_string(), "Night shift");
  // The night log's 2 h and the day log's 1.5 h, both still on this task.
  EXPECT_DOUBLE_EQ(num(shop.entry(ws, id(task).as_int64()).at("totals").at("calculatedTime")), 3.5);
  // Moved to the other work order, the log leaves the task.
  r = h.put(logPath(day), {{"workorderUuid", other}}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  // The task belongs to the first work order, so a log moved to the second cannot keep it. This
  // also leaves the night log as the only one on the task, which the deletions below rely on.
  EXPECT_TRUE(r.json().at("entryId").is_null());
  EXPECT_EQ(r.json().at("workorderUuid").as_string(), other);

  // A task with logs stays; without them it goes.
  r = h.del("/entries/" + std::to_string(id(task).as_int64()), shop.jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_ENTRY_HAS_TIMELOGS");
  // The order matters: the task's own delete succeeds only after its last log is gone. Deleting
  // the log twice gives 404 the second time.
  EXPECT_EQ(h.del(logPath(night), shop.jo.auth()).status, 204);
  EXPECT_EQ(h.del(logPath(night), shop.jo.auth()).status, 404);
  EXPECT_EQ(h.del("/entries/" + std::to_string(id(task).as_int64()), shop.jo.auth()).status, 204);

  // A billed task takes no new log, and its logs stay as they were billed.
  const auto billed = shop.task(other, {{"content", "Billed"}});
  // The log must be made before the task is billed, since afterwards a clock-in is refused.
  r = shop.clockIn(other, billed, shop.jo);
  ASSERT_EQ(r.status, 201) << r.body;
  const auto onBilled = r.json();
  shop.sql("UPDATE entries SET invoice_id = 77 WHERE id = :id", {{"id", id(billed).as_int64()}});
  // The five requests all run, in this order, before the first answer is checked. They cover a
  // clock-in, a new log, an edit, moving a log from elsewhere onto the task, and a delete. Jo's
  // log on the task is still open, yet the refusal must name the invoice and not the unclosed log.
  for (const auto& res : {shop.clockIn(other, billed, shop.jo),
                          h.post("/timelog", {{"startTime", "2026-03-04T09:00:00Z"}, {"entryId", id(billed)}}, shop.jo.auth()),
                          h.put(logPath(onBilled), {{"notes", "changed"}}, shop.jo.auth()),
                          h.put(logPath(day), {{"entryId", id(billed)}}, shop.jo.auth()),
                          h.del(logPath(onBilled), shop.jo.auth())}) {
    EXPECT_EQ(res.status, 409) << res.body;
    EXPECT_EQ(res.json().at("message").as_string(), "ERR_ENTRY_INVOICED");
  }

  // Deleting a work order takes its logs with it.
  r = h.del("/worksheets/" + ws, shop.jo.auth());
  ASSERT_EQ(r.status, 204) << r.body;
  EXPECT_TRUE(shop.logs("?workorder=" + ws, shop.jo).empty());
}

// Three logs, two technicians and two work orders, laid out so that each filter keeps a different
// and known part of them.
TEST(Timelogs, ListFiltersTotalsAndIsolation) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  const auto other = shop.worksheet();
  const auto mo = shop.s.addMember(shop.jo, "mo@example.com");
  // Jo makes all the logs, also those of the other technician, and the new id is returned for the
  // expected lists below.
  const auto add = [&](const std::string& start, const std::string& end, const std::string& w, const Session& who) {
    const auto r = h.post("/timelog", {{"startTime", start}, {"endTime", end}, {"workorderUuid", w},
                                       {"user", {{"uuid", who.userUuid}}}},
                          shop.jo.auth());
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json().at("id").as_int64();
  };
  const auto a = add("2026-03-01T08:00:00Z", "2026-03-01T09:15:00Z", ws, shop.jo);     // 1.25
  const auto b = add("2026-03-02T08:00:00Z", "2026-03-02T10:30:00Z", other, shop.jo);  // 2.5
  // Runs past midnight, so it shows which day a log counts for.
  const auto c = add("2026-03-03T23:30:00Z", "2026-03-04T00:30:00Z", ws, mo);          // 1
  const auto ids = [](const json::array& items) {
    std::vector<std::int64_t> out;
    for (const auto& i : items) out.push_back(i.at("id").as_int64());
    // The cases compare which logs are kept, not their order. The expected lists are in order of
    // creation, so they match as long as newer logs get higher ids.
    std::sort(out.begin(), out.end());
    return out;
  };
  using Ids = std::vector<std::int64_t>;
  // Several spellings of one filter must work alike: uuid and userUuid, the three names for the
  // work order, a comma list, and the "IS=" prefix. The end date is included and a log counts by
  // its start: the one from 23:30 on March 3 is kept by endDate=2026-03-03 although it ends on the
  // 4th.
  const struct {
    std::string query;
    Ids expected;
  } cases[] = {
      {"", {a, b, c}},
      {"?userUuid=" + shop.jo.userUuid, {a, b}},
      {"?uuid=" + mo.userUuid, {c}},
      {"?userUuid=" + shop.jo.userUuid + "," + mo.userUuid, {a, b, c}},
      {"?userUuid=IS=" + mo.userUuid, {c}},
      {"?workorder=" + ws, {a, c}},
      {"?worksheetUuid=" + other + "&worksheetId=2", {b}},
      {"?workorderUuid=IS=" + ws, {a, c}},
      {"?startDate=2026-03-02&endDate=2026-03-03", {b, c}},
      {"?startDate=2026-03-03", {c}},
      {"?ids=" + std::to_string(a) + "," + std::to_string(c), {a, c}},
      {"?page=1&limit=999&sort=startTime&order=asc&userUuid=" + shop.jo.userUuid + "&startDate=2026-03-01&endDate=2026-03-01",
       {a}},
  };
  for (const auto& cs : cases) EXPECT_EQ(ids(shop.logs(cs.query, shop.jo)), cs.expected) << cs.query;

  // Sorted by duration; the totals are over every log the filters keep, by technician.
  auto r = h.get("/timelog?sort=duration&order=desc&limit=1", shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const auto answer = r.json();
  EXPECT_EQ(answer.at("items").at(0).at("id").as_int64(), b);
  EXPECT_EQ(answer.at("total").as_int64(), 3);
  // 1.25 + 2.5 + 1 hours.
  EXPECT_DOUBLE_EQ(num(answer.at("totals").at("duration")), 4.75);
  const auto& byTech = answer.at("totals").at("technicians").as_array();
  ASSERT_EQ(byTech.size(), 2u);
  EXPECT_EQ(byTech.at(0).at("user").at("uuid").as_string(), shop.jo.userUuid);
  // Jo's two logs, 1.25 + 2.5 hours, on different work orders; the other technician has the
  // remaining hour.
  EXPECT_DOUBLE_EQ(num(byTech.at(0).at("duration")), 3.75);
  EXPECT_DOUBLE_EQ(num(byTech.at(1).at("duration")), 1);

  // A filter that cannot be read is refused. Ignoring it would return a longer list than was asked
  // for, with totals to match.
  for (const auto* bad : {"?startDate=03/01/2026", "?userUuid=nobody", "?sort=notes", "?ids=1,x"})
    EXPECT_EQ(h.get(std::string("/timelog") + bad, shop.jo.auth()).status, 400) << bad;

  // Another workspace sees none of it and reaches none of it.
  const auto al = shop.s.newAccount("al@example.com");
  // Lists come back empty, even when the log's id is given, and direct requests get 404, the same
  // answer as for something that does not exist.
  EXPECT_TRUE(shop.logs("", al).empty());
  EXPECT_TRUE(shop.logs("?ids=" + std::to_string(a), al).empty());
  const auto path = "/timelog/" + std::to_string(a);
  EXPECT_EQ(h.put(path, {{"notes", "mine"}}, al.auth()).status, 404);
  EXPECT_EQ(h.del(path, al.auth()).status, 404);
  EXPECT_EQ(h.post(path + "/out", json::object{}, al.auth()).status, 404);
  // The null entry leaves the foreign work order as the thing that cannot be found.
  EXPECT_EQ(h.post("/worksheets/" + ws + "/clockin", {{"entryId", nullptr}}, al.auth()).status, 404);
  EXPECT_EQ(h.post("/timelog", {{"startTime", "2026-03-01T08:00:00Z"}, {"workorderUuid", ws}}, al.auth()).status, 404);
  // A user of another workspace cannot be given a log either, even with a known uuid.
  EXPECT_EQ(h.post("/timelog", {{"startTime", "2026-03-01T08:00:00Z"}, {"user", {{"uuid", shop.jo.userUuid}}}},
                   al.auth()).status, 404);
  // No session at all is a different case from a foreign one: 401, not 404.
  EXPECT_EQ(h.get("/timelog", {}).status, 401);
}

// Finishing a task linked to a catalogue service records how long it took. The test finishes the
// same task more than once, to show that its time is learned once.
TEST(Timelogs, FinishedServiceTasksTeachTheLabourTime) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  const auto service = h.post("/services", {{"name", "Brake job"}}, shop.jo.auth()).json();
  // The related item ties the task to the service.
  const auto task = shop.task(ws, {{"content", "Brake job"}, {"related_item", {{"id", service.at("id")}, {"type", "SERVICE"}}}});
  // Two separate logs, of 60 and 30 minutes, so that the learned time has to be their sum.
  for (const auto& [start, end] : {std::pair{"2026-03-01T08:00:00Z", "2026-03-01T09:00:00Z"},
                                   std::pair{"2026-03-01T10:00:00Z", "2026-03-01T10:30:00Z"}})
    ASSERT_EQ(h.post("/timelog", {{"startTime", start}, {"endTime", end}, {"entryId", task.at("id")}}, shop.jo.auth()).status, 201);
  // Status ids are looked up from the workspace's own list, taking the first one in the DONE
  // group.
  const auto done = h.get("/status", shop.jo.auth()).json().at("DONE").at(0).at("id");
  const auto entry = "/entries/" + std::to_string(task.at("id").as_int64());
  ASSERT_EQ(h.patch(entry, {{"statusId", done}}, shop.jo.auth()).status, 200);
  // Saved again while done, or taken back to work and finished again, it is still one job.
  ASSERT_EQ(h.patch(entry, {{"statusId", done}, {"content", "Brake job, front"}}, shop.jo.auth()).status, 200);
  const auto todo = h.get("/status", shop.jo.auth()).json().at("TODO").at(0).at("id");
  // Leaving DONE and coming back is a real change of status, unlike the repeated save above, so it
  // must be recognised as the same job in another way.
  ASSERT_EQ(h.patch(entry, {{"statusId", todo}}, shop.jo.auth()).status, 200);
  ASSERT_EQ(h.patch(entry, {{"statusId", done}}, shop.jo.auth()).status, 200);
  const auto list = h.get("/labor-times", shop.jo.auth()).json().at("list").as_array();
  // A second row would mean that the repeated finish was stored as a standard of its own.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.at(0).at("source").as_string(), "HISTORICAL");
  // 60 + 30 minutes: the job's whole time, not the average of its logs, which would be 45.
  EXPECT_EQ(list.at(0).at("standardMinutes").as_int64(), 90);
  // Stays 1 although the task entered DONE twice; counting it again would give one job the weight
  // of two.
  EXPECT_EQ(list.at(0).at("timesCompleted").as_int64(), 1);
}

}  // namespace
}  // namespace fx::test
