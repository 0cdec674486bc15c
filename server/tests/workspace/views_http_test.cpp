// Saved views: own and shared views, who may change them, validation, ordering, workspace walls.
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// Builds a complete, valid body for a saved view. The params nest an array inside an object inside
// an object, so reading back "B" from it later shows that the whole structure survives storage.
json::object view(const std::string& name, bool shared = false) {
  return {{"name", name}, {"route", "/worksheets"}, {"params", {{"sort", "createdAt"}, {"filters", {{"status", {"A", "B"}}}}}},
          {"pinned", false}, {"isShared", shared}};
}

// Keeps the order of the answer, which the ordering checks rely on. The list is held in a local so
// that it outlives the loop whatever json() returns.
std::vector<std::string> names(const HttpResult& r) {
  std::vector<std::string> out;
  const auto list = r.json();
  for (const auto& v : list.as_array()) out.emplace_back(v.at("name").as_string());
  return out;
}

TEST(ViewsHttp, CreateUpdatePinReorderDelete) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  auto r = h.post("/views", view("Overdue"), jo.auth());
  // An assertion rather than an expectation: the fields read next, above all the uuid, exist only
  // in a successful answer.
  ASSERT_EQ(r.status, 201) << r.body;
  const auto created = r.json().as_object();
  const std::string uuid(created.at("uuid").as_string());
  EXPECT_EQ(created.at("params").at("filters").at("status").at(1).as_string(), "B");
  EXPECT_FALSE(created.at("pinned").as_bool());
  EXPECT_EQ(created.at("userId").as_string(), jo.userUuid);

  // The update sends a full body with a new name and a new route; the route is checked at once,
  // the name in the listing further down.
  auto changed = view("Overdue work orders");
  changed["route"] = "/invoices";
  r = h.put("/views/" + uuid, changed, jo.auth());
  EXPECT_EQ(r.json().at("route").as_string(), "/invoices");
  r = h.patch("/views/" + uuid + "/pin", {{"pinned", true}}, jo.auth());
  EXPECT_TRUE(r.json().at("pinned").as_bool());

  const std::string second(h.post("/views", view("Second"), jo.auth()).json().at("uuid").as_string());
  // Before any reordering the views are listed as they were created. That makes the swap below a
  // real change rather than a repeat of the default order.
  EXPECT_EQ(names(h.get("/views", jo.auth())), (std::vector<std::string>{"Overdue work orders", "Second"}));
  // The new positions run against creation order: the second view gets 0 and the first gets 1. The
  // answer is itself the reordered list, so no further read is needed.
  r = h.put("/views/reorder", json::array{{{"uuid", second}, {"order", 0}}, {{"uuid", uuid}, {"order", 1}}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(names(r), (std::vector<std::string>{"Second", "Overdue work orders"}));

  EXPECT_EQ(h.del("/views/" + uuid, jo.auth()).status, 204);
  // Deleting the same view again answers 404, not a second 204.
  EXPECT_EQ(h.del("/views/" + uuid, jo.auth()).status, 404);
  EXPECT_EQ(names(h.get("/views", jo.auth())), (std::vector<std::string>{"Second"}));
}

TEST(ViewsHttp, Validation) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // Each body pairs with the message its refusal must carry. A name of three spaces counts as
  // missing, and the overlong strings have 101, 256 and 51 characters.
  const std::pair<json::object, std::string> cases[] = {
      {{{"route", "/"}}, "ERR_NAME_REQUIRED"},
      {{{"name", "   "}, {"route", "/"}}, "ERR_NAME_REQUIRED"},
      {{{"name", std::string(101, 'x')}, {"route", "/"}}, "ERR_NAME_TOO_LONG"},
      {{{"name", "x"}}, "ERR_ROUTE_REQUIRED"},
      {{{"name", "x"}, {"route", std::string(256, 'r')}}, "ERR_ROUTE_MAX_LENGTH"},
      {{{"name", "x"}, {"route", "/"}, {"icon", std::string(51, 'i')}}, "ERR_ICON_MAX_LENGTH"},
      {{{"name", "x"}, {"route", "/"}, {"params", "sort=name"}}, "ERR_PARAMS_INVALID_TYPE_OBJECT"},
      {{{"name", "x"}, {"route", "/"}, {"pinned", "yes"}}, "ERR_PINNED_INVALID_TYPE_BOOLEAN"},
  };
  for (const auto& [body, code] : cases) {
    const auto r = h.post("/views", body, jo.auth());
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.json().at("message").as_string(), code) << r.body;
  }
  // With the 101-character refusal above, this pins the name limit from both sides: 100 characters
  // are still accepted.
  EXPECT_EQ(h.post("/views", {{"name", std::string(100, 'x')}, {"route", "/"}}, jo.auth()).status, 201);
  // Both the uuid and the negative order are invalid here, so the test shows only that the entry
  // is refused, not which field caused it.
  const auto r = h.put("/views/reorder", json::array{{{"uuid", "nope"}, {"order", -1}}}, jo.auth());
  EXPECT_EQ(r.status, 400);
}

TEST(ViewsHttp, SharedViewsAndWorkspaceWalls) {
  TestServer s;
  auto& h = s.http();
  const auto owner = s.newAccount("owner@example.com");
  const auto stranger = s.newAccount("stranger@example.com");
  // Created first, so it holds order 0, which the check after the stranger's attempts depends on.
  const std::string mine(h.post("/views", view("Mine"), owner.auth()).json().at("uuid").as_string());
  const std::string shared(h.post("/views", view("Team", true), owner.auth()).json().at("uuid").as_string());

  // Another workspace sees nothing and touches nothing: its answers are 404, and nothing changes.
  EXPECT_TRUE(h.get("/views", stranger.auth()).json().as_array().empty());
  EXPECT_EQ(h.put("/views/" + shared, view("Hijacked"), stranger.auth()).status, 404);
  EXPECT_EQ(h.patch("/views/" + mine + "/pin", {{"pinned", true}}, stranger.auth()).status, 404);
  EXPECT_EQ(h.del("/views/" + mine, stranger.auth()).status, 404);
  // Had this reorder been applied, the view would carry order 5; the owner's listing below still
  // finds it first, with order 0.
  EXPECT_EQ(h.put("/views/reorder", json::array{{{"uuid", mine}, {"order", 5}}}, stranger.auth()).status, 404);
  EXPECT_EQ(names(h.get("/views", owner.auth())), (std::vector<std::string>{"Mine", "Team"}));
  EXPECT_EQ(h.get("/views", owner.auth()).json().at(0).at("order").as_int64(), 0);

  // A colleague sees the shared view, not the private one, and may not change the owner's view.
  const auto colleague = s.addMember(owner, "mechanic@example.com", "EMPLOYEE");
  EXPECT_EQ(names(h.get("/views", colleague.auth())), (std::vector<std::string>{"Team"}));
  // The colleague can see this view, so the refusal is 403; the private view below answers 404, as
  // if it did not exist.
  EXPECT_EQ(h.put("/views/" + shared, view("Renamed"), colleague.auth()).status, 403);
  EXPECT_EQ(h.del("/views/" + mine, colleague.auth()).status, 404);
  // An administrator of the workspace may.
  const auto admin = s.addMember(owner, "boss@example.com", "ADMINISTRATOR");
  // Sharing is passed explicitly because the helper's default would send isShared as false, and
  // the colleague's listing checked next needs the view to stay shared.
  EXPECT_EQ(h.put("/views/" + shared, view("Renamed", true), admin.auth()).status, 200);
  EXPECT_EQ(names(h.get("/views", colleague.auth())), (std::vector<std::string>{"Renamed"}));
}

}  // namespace
}  // namespace fx::test
