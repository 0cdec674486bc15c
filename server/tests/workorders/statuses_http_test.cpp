// The two status catalogues: keyed by group in display order, one default, positions inside a group,
// and the deletions they refuse.
#include "workorders/worksheet_fixture.h"

namespace fx::test {
namespace {

// Checks the rules of the work-order statuses and of the line statuses by changing them over HTTP
// and reading the whole catalogue back. The names of one group, in the order the server sends
// them, show the positions; the names of the defaults, gathered over the groups, show that there
// is one. The two longer tests run the same steps on both paths, with a new server for each, so
// the second path starts from an untouched catalogue.
std::vector<std::string> names(const json::value& catalogue, const char* group) {
  std::vector<std::string> out;
  for (const auto& st : catalogue.at(group).as_array()) out.push_back(text(st, "name"));
  return out;
}

// Goes through the groups together, so a result of one name proves a single default for the
// catalogue and not one per group.
std::vector<std::string> defaults(const json::value& catalogue) {
  std::vector<std::string> out;
  for (const auto& [group, list] : catalogue.as_object())
    for (const auto& st : list.as_array())
      if (st.at("isDefault").as_bool()) out.push_back(text(st, "name"));
  return out;
}

TEST(StatusCatalogues, NewWorkspaceStartsWithBothCataloguesInItsLanguage) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto work = h.get("/worksheet-status", jo.auth()).json();
  std::vector<std::string> keys;
  for (const auto& [k, v] : work.as_object()) keys.emplace_back(k);
  // Comparing vectors checks the order too: the same three keys in another sequence would fail.
  EXPECT_EQ(keys, (std::vector<std::string>{"TODO", "IN_PROGRESS", "DONE"}));
  EXPECT_EQ(names(work, "TODO"), std::vector<std::string>{"À faire"});
  EXPECT_EQ(defaults(work), std::vector<std::string>{"À faire"});
  const auto first = work.at("IN_PROGRESS").at(0).as_object();
  for (const char* field : {"id", "name", "color", "group", "isDefault", "order", "count"})
    EXPECT_TRUE(first.contains(field)) << field;
  const auto entries = h.get("/status", jo.auth()).json();
  EXPECT_EQ(names(entries, "DONE"), std::vector<std::string>{"Fait"});
  EXPECT_FALSE(entries.at("TODO").at(0).as_object().contains("color"));
}

// Both catalogues follow the same rules; only work-order statuses have a colour.
TEST(StatusCatalogues, OneDefaultPositionsInsideAGroupAndValidation) {
  for (const std::string path : {"/worksheet-status", "/status"}) {
    SCOPED_TRACE(path);
    TestServer s;
    auto& h = s.http();
    const auto jo = s.newAccount("jo@example.com");
    // The colour goes to both paths: /status must accept the body as well, but the colour is read
    // back for work-order statuses alone, with its mixed case unchanged.
    auto r = h.post(path, {{"name", "Towed in"}, {"group", "TODO"}, {"isDefault", true}, {"color", "#A1b2C3"}}, jo.auth());
    ASSERT_EQ(r.status, 201) << r.body;
    const auto towed = r.json().at("id").as_int64();
    if (path == "/worksheet-status") EXPECT_EQ(text(r.json(), "color"), "#A1b2C3");
    auto catalogue = h.get(path, jo.auth()).json();
    EXPECT_EQ(names(catalogue, "TODO"), (std::vector<std::string>{"À faire", "Towed in"}));
    // The group did not have to lose its first status for this: it keeps its place and gives up
    // the default.
    EXPECT_EQ(defaults(catalogue), std::vector<std::string>{"Towed in"});

    // Making another one the default clears this one.
    const auto first = catalogue.at("TODO").at(0).at("id").as_int64();
    ASSERT_EQ(h.patch(path + "/" + std::to_string(first), {{"isDefault", true}}, jo.auth()).status, 200);
    EXPECT_EQ(defaults(h.get(path, jo.auth()).json()), std::vector<std::string>{"À faire"});

    // Dragging the third row of a group to the top: the interface sends 0, 1, 2 in the new order.
    for (const char* name : {"Road test", "Paint"})
      ASSERT_EQ(h.post(path, {{"name", name}, {"group", "TODO"}}, jo.auth()).status, 201);
    catalogue = h.get(path, jo.auth()).json();
    const auto& todo = catalogue.at("TODO").as_array();
    // The group reads À faire, Towed in, Road test, Paint, so indexes 2, 0, 1, 3 put Road test
    // first and leave the others in their old sequence.
    const std::vector<std::int64_t> newOrder{todo[2].at("id").as_int64(), todo[0].at("id").as_int64(),
                                             todo[1].at("id").as_int64(), todo[3].at("id").as_int64()};
    // The requests are applied one after another. The first already lifts Road test to the top;
    // the later ones must confirm the places and not disturb them.
    for (std::size_t i = 0; i < newOrder.size(); ++i)
      ASSERT_EQ(h.patch(path + "/" + std::to_string(newOrder[i]), {{"order", static_cast<std::int64_t>(i)}}, jo.auth()).status, 200);
    EXPECT_EQ(names(h.get(path, jo.auth()).json(), "TODO"),
              (std::vector<std::string>{"Road test", "À faire", "Towed in", "Paint"}));
    // A rename keeps the place.
    ASSERT_EQ(h.patch(path + "/" + std::to_string(towed), {{"name", "Towed"}}, jo.auth()).status, 200);
    // Index 2 is where Towed in stood after the move.
    EXPECT_EQ(names(h.get(path, jo.auth()).json(), "TODO").at(2), "Towed");

    // Each body breaks one rule: no name, a name of spaces, 101 characters, no group, an unknown
    // group, a negative position. The code must name that rule, not merely come with a 400.
    const struct {
      json::object body;
      std::string code;
    } refusals[] = {
        {{{"group", "TODO"}}, "ERR_NAME_REQUIRED"},
        {{{"name", "   "}, {"group", "TODO"}}, "ERR_NAME_REQUIRED"},
        {{{"name", std::string(101, 'x')}, {"group", "TODO"}}, "ERR_NAME_MAX_LENGTH"},
        {{{"name", "x"}}, "ERR_GROUP_REQUIRED"},
        {{{"name", "x"}, {"group", "LATER"}}, "ERR_GROUP_INVALID_ENUM"},
        {{{"name", "x"}, {"group", "DONE"}, {"order", -1}}, "ERR_ORDER_MIN_VALUE"},
    };
    for (const auto& bad : refusals) {
      r = h.post(path, bad.body, jo.auth());
      EXPECT_EQ(r.status, 400) << json::serialize(bad.body);
      EXPECT_EQ(text(r.json(), "message"), bad.code) << json::serialize(bad.body);
    }
    if (path == "/worksheet-status")
      for (const char* color : {"red", "#12345", "#1234567", "#12345g"}) {
        // A word, five digits, seven digits, and six characters of which the last is not
        // hexadecimal.
        r = h.patch(path + "/" + std::to_string(towed), {{"color", color}}, jo.auth());
        EXPECT_EQ(text(r.json(), "message"), "ERR_COLOR_INVALID_FORMAT") << color;
      }
    // An id nobody has and a text that is no number are both answered as not found.
    EXPECT_EQ(h.patch(path + "/999999", {{"name", "x"}}, jo.auth()).status, 404);
    EXPECT_EQ(h.patch(path + "/abc", {{"name", "x"}}, jo.auth()).status, 404);
  }
}

TEST(StatusCatalogues, DeletionRefusals) {
  for (const std::string path : {"/worksheet-status", "/status"}) {
    SCOPED_TRACE(path);
    TestServer s;
    auto& h = s.http();
    const auto jo = s.newAccount("jo@example.com");
    const auto catalogue = h.get(path, jo.auth()).json();
    // A new workspace has a single status in DONE, which is what makes both refusals below apply.
    const auto done = catalogue.at("DONE").at(0).at("id").as_int64();
    auto r = h.del(path + "/" + std::to_string(done), jo.auth());
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(text(r.json(), "message"), "ERR_CANNOT_DELETE_ONLY_STATUS_IN_GROUP");
    // Nor may it leave its group empty by moving.
    r = h.patch(path + "/" + std::to_string(done), {{"group", "TODO"}}, jo.auth());
    EXPECT_EQ(r.status, 409);
    // With a second status in the group, the deletion refused above goes through.
    const auto spare = h.post(path, {{"name", "Delivered"}, {"group", "DONE"}}, jo.auth()).json().at("id").as_int64();
    EXPECT_EQ(h.del(path + "/" + std::to_string(done), jo.auth()).status, 204);
    EXPECT_EQ(names(h.get(path, jo.auth()).json(), "DONE"), std::vector<std::string>{"Delivered"});
    // The rest concerns statuses carried by work orders, which come from /worksheet-status.
    if (path != "/worksheet-status") continue;
    // A status some work order has, archived or not, stays.
    const auto extra = h.post(path, {{"name", "Invoiced"}, {"group", "DONE"}}, jo.auth()).json().at("id").as_int64();
    // Delivered is still in the group, so the refusal below cannot be the one about the only
    // status. Starting in a DONE status lets the work order be archived at once.
    const auto w = newWorksheet(h, jo, {{"statusId", extra}});
    ASSERT_EQ(h.post("/worksheets/" + text(w, "uuid") + "/archive", json::object{}, jo.auth()).status, 200);
    r = h.del(path + "/" + std::to_string(extra), jo.auth());
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(text(r.json(), "message"), "ERR_CANNOT_DELETE_STATUS_WITH_WORKSHEETS");
    (void)spare;
  }
}

}  // namespace
}  // namespace fx::test
