// Customers over HTTP: the mobile rule and its uniqueness, the main address, lists, search and the
// walls between workspaces.
#include "customers/customer_service.h"
#include "customers/deletion_blockers.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// A complete customer body with a nested billing address. It is returned by value, so a test can
// edit its own copy, as the update below does, without touching the next caller's.
json::object quebecCustomer(const std::string& mobile = "(418) 555-0199") {
  return {{"fullname", "Julie Gagnon"}, {"email", "julie@example.com"}, {"mobile", mobile}, {"taxId", nullptr},
          {"type", "BUSINESS"},
          {"address", {{"name", "Transport Gagnon"}, {"street_number", "120"}, {"address_line_1", "Rue Principale"},
                       {"address_line_2", ""}, {"city", "Saint-Sylvestre"}, {"region", "Quebec"}, {"postcode", "G0S 3C0"},
                       {"country", "CA"}, {"type", "BILLING"}}}};
}

TEST(CustomersHttp, CreateReadUpdateDelete) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  auto r = h.post("/customers", quebecCustomer(), jo.auth());
  // The checks that follow read the uuid and the address out of this body, so a refused creation
  // has to end the test here.
  ASSERT_EQ(r.status, 201) << r.body;
  const auto created = r.json().as_object();
  const std::string uuid(created.at("uuid").as_string());
  // The number is answered as it was typed, punctuation included, even though
  // MobileRuleAndUniqueness shows that two spellings of the same number collide.
  EXPECT_EQ(created.at("mobile").as_string(), "(418) 555-0199");
  EXPECT_EQ(created.at("address").at("city").as_string(), "Saint-Sylvestre");
  EXPECT_EQ(created.at("address").at("name").as_string(), "Transport Gagnon");

  auto changed = quebecCustomer("418-555-0200");
  changed["fullname"] = "Julie Gagnon-Roy";
  // The address goes back with the id it got at creation. That makes the save an edit of the same
  // address: the city changes to Lyster and the address list still has one entry, not two.
  changed["address"].as_object()["id"] = created.at("address").at("id");
  changed["address"].as_object()["city"] = "Lyster";
  r = h.put("/customers/" + uuid, changed, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("address").at("city").as_string(), "Lyster");
  EXPECT_EQ(h.get("/customers/" + uuid + "/addresses", jo.auth()).json().as_array().size(), 1u);
  EXPECT_EQ(h.get("/customers/" + uuid, jo.auth()).json().at("fullname").as_string(), "Julie Gagnon-Roy");

  // A customer without an address gets an empty billing one.
  r = h.post("/customers", {{"fullname", "Walk-in"}, {"mobile", "5145550000"}}, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(r.json().at("address").at("type").as_string(), "BILLING");
  // An email that was not sent is answered as an explicit null. The key has to be there, because
  // at() throws on an absent one.
  EXPECT_TRUE(r.json().at("email").is_null());

  EXPECT_EQ(h.del("/customers/" + uuid, jo.auth()).status, 204);
  EXPECT_EQ(h.get("/customers/" + uuid, jo.auth()).status, 404);
}

// Deleting a customer takes their vehicles: the figures say how many first. A subsystem that keeps
// customers in its records refuses the deletion through a blocker, and then nothing goes.
TEST(CustomersHttp, DeletionNamesTheVehiclesAndHonoursBlockers) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  const std::string uuid(h.post("/customers", quebecCustomer(), jo.auth()).json().at("uuid").as_string());
  std::vector<std::string> vehicles;
  // One serial is a VIN and the other free text; both are accepted as serial numbers. Together
  // they make the count of 2 expected from the deletion figures.
  for (const char* serial : {"1HGCM82633A004352", "TRACTOR-7"}) {
    auto r = h.post("/mechs", {{"mech", {{"customerUuid", uuid}, {"serialNumber", serial}}}}, jo.auth());
    ASSERT_EQ(r.status, 201) << r.body;
    vehicles.emplace_back(r.json().at("uuid").as_string());
  }
  // A customer without vehicles, to show a count of 0 and, at the end, that deleting the first
  // customer leaves the others alone.
  const std::string walkIn(
      h.post("/customers", {{"fullname", "Walk-in"}, {"mobile", "5145550000"}}, jo.auth()).json().at("uuid").as_string());

  auto figures = [&](const std::string& who) { return h.get("/customers/" + who + "/deletion", jo.auth()); };
  // The whole serialized answer is compared, so the order of the keys and the absence of further
  // ones are checked as well.
  EXPECT_EQ(json::serialize(figures(uuid).json()), R"({"vehicles":2,"blockers":[]})");
  EXPECT_EQ(figures(walkIn).json().at("vehicles").as_int64(), 0);
  EXPECT_EQ(h.get("/customers/" + uuid + "/deletion", other.auth()).status, 404);

  // The registration takes no server or session, so the test has to undo it itself. The checks up
  // to the removal are EXPECTs, so one that fails still lets the test go on to it.
  customers::addDeletionBlocker(customers::Deletion::customer, "test-work-orders", [](db::Conn&, std::int64_t, std::int64_t) {
    return std::optional<std::string>("ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS");
  });
  // The text the blocker returns is passed through as it stands: listed under "blockers" in the
  // figures, and used as the message of the 409 when the deletion is tried.
  EXPECT_EQ(figures(uuid).json().at("blockers").at(0).as_string(), "ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS");
  auto r = h.del("/customers/" + uuid, jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS");
  // Read after the refusal: the blocker must be consulted before the vehicles are removed, or this
  // one would already be gone.
  EXPECT_EQ(h.get("/mechs/" + vehicles[1], jo.auth()).status, 200);
  // Registering nullptr under the same name takes the blocker away, which is why the same deletion
  // goes through on the next call.
  customers::addDeletionBlocker(customers::Deletion::customer, "test-work-orders", nullptr);

  EXPECT_EQ(h.del("/customers/" + uuid, jo.auth()).status, 204);
  for (const auto& v : vehicles) EXPECT_EQ(h.get("/mechs/" + v, jo.auth()).status, 404);
  EXPECT_EQ(h.get("/customers/" + walkIn, jo.auth()).status, 200);
}

// The cases share one workspace and run in order. The two refused bodies that carry 4185550199
// must leave nothing behind, or the 201 case would collide with them; and the 201 case must come
// before the two 409 cases, which need its number to be taken.
TEST(CustomersHttp, MobileRuleAndUniqueness) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  // An empty message marks a case whose answer is not checked for one, here the accepted creation.
  struct Case { json::object body; long status; std::string message; };
  // The first number has 16 digits and the second 5, too long and too short. The last three are
  // one number in different dress: punctuation, spaces and the leading +1 do not count when
  // numbers are compared.
  const Case cases[] = {
      {{{"fullname", "A"}, {"mobile", "1234567890123456"}}, 400, "ERR_MOBILE_INVALID_FORMAT"},
      {{{"fullname", "A"}, {"mobile", "555-12"}}, 400, "ERR_MOBILE_INVALID_FORMAT"},
      {{{"fullname", "A"}}, 400, "ERR_MOBILE_REQUIRED"},
      {{{"mobile", "4185550199"}}, 400, "ERR_FULLNAME_REQUIRED"},
      {{{"fullname", "A"}, {"mobile", "4185550199"}, {"email", "nope"}}, 400, "ERR_INVALID_EMAIL"},
      {{{"fullname", "A"}, {"mobile", "4185550199"}, {"type", "ROBOT"}}, 400, "ERR_TYPE_INVALID_ENUM"},
      {{{"fullname", "A"}, {"mobile", "(418) 555-0199"}}, 201, ""},
      {{{"fullname", "B"}, {"mobile", "418 555 0199"}}, 409, "ERR_MOBILE_ALREADY_EXISTS"},
      {{{"fullname", "C"}, {"mobile", "+1 (418) 555-0199"}}, 409, "ERR_MOBILE_ALREADY_EXISTS"},
  };
  for (const auto& c : cases) {
    const auto r = h.post("/customers", c.body, jo.auth());
    EXPECT_EQ(r.status, c.status) << r.body;
    if (!c.message.empty()) EXPECT_EQ(r.json().at("message").as_string(), c.message);
  }
  // Another workspace may hold the same number.
  EXPECT_EQ(h.post("/customers", {{"fullname", "D"}, {"mobile", "4185550199"}}, other.auth()).status, 201);
  // Changing a customer to a number another holds is refused; keeping its own is not.
  const std::string second(h.post("/customers", {{"fullname", "E"}, {"mobile", "4185551111"}}, jo.auth()).json().at("uuid").as_string());
  // The number belongs to the customer created by the 201 case, so moving this one onto it is a
  // conflict, just as at creation.
  EXPECT_EQ(h.put("/customers/" + second, {{"fullname", "E"}, {"mobile", "4185550199"}}, jo.auth()).status, 409);
  // 418-555-1111 is this customer's own 4185551111 typed another way. The uniqueness check has to
  // leave out the record being saved, or no customer could be saved again with an unchanged
  // number.
  EXPECT_EQ(h.put("/customers/" + second, {{"fullname", "E2"}, {"mobile", "418-555-1111"}}, jo.auth()).status, 200);
}

TEST(CustomersHttp, ListsSearchAndWorkspaceWalls) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  // Compared byte by byte, the lower-case "alain" would sort after both "Bruno" and "Zoé", so
  // finding it first proves that the order ignores case.
  const char* names[] = {"Zoé Martin", "alain Roy", "Bruno Côté"};
  std::string uuid;
  // The mobiles come out as 5145550010, 5145550011 and 5145550012. After the loop uuid holds the
  // last customer made, Bruno Côté, whom the rest of the test uses.
  for (int i = 0; i < 3; ++i) {
    const auto r = h.post("/customers", {{"fullname", names[i]}, {"mobile", "51455500" + std::to_string(10 + i)}}, jo.auth());
    uuid = r.json().at("uuid").as_string().c_str();
  }
  // This customer has the same mobile as Bruno but lives in the other workspace; the counts of 3
  // below would be off if it leaked in.
  h.post("/customers", {{"fullname", "Stranger"}, {"mobile", "5145550012"}}, other.auth());

  auto all = h.get("/customers", jo.auth()).json().as_object();
  ASSERT_EQ(all.at("items").as_array().size(), 3u);
  EXPECT_EQ(all.at("items").at(0).at("fullname").as_string(), "alain Roy");  // by name, case aside

  // Three customers at two to a page: total stays 3, there are 2 pages, and the second holds the
  // one left over.
  auto page = h.get("/customers?page=2&limit=2", jo.auth()).json().as_object();
  EXPECT_EQ(page.at("total").as_int64(), 3);
  EXPECT_EQ(page.at("totalPages").as_int64(), 2);
  EXPECT_EQ(page.at("items").as_array().size(), 1u);

  // The filter is an operator and an operand joined by '='. That inner '=' is sent here as %3D and
  // further down bare; both must be read alike and find 5145550011, which is alain Roy's.
  auto byPhone = h.get("/customers?mobile=ENDS_WITH%3D550011", jo.auth()).json().as_object();
  ASSERT_EQ(byPhone.at("items").as_array().size(), 1u);
  EXPECT_EQ(byPhone.at("items").at(0).at("fullname").as_string(), "alain Roy");
  EXPECT_EQ(h.get("/customers?mobile=ENDS_WITH=550011", jo.auth()).json().at("total").as_int64(), 1);

  auto found = h.get("/search?q=bruno", jo.auth()).json();
  ASSERT_EQ(found.at("clients").as_array().size(), 1u);
  EXPECT_EQ(found.at("clients").at(0).at("uuid").as_string(), uuid);
  EXPECT_TRUE(h.get("/search?q=stranger", jo.auth()).json().at("clients").as_array().empty());

  // The other workspace gets 404 on each route, the same answer as for a customer that does not
  // exist. The DELETE is really sent, so the later read of the name also shows that nothing was
  // removed or renamed.
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/customers/" + uuid}, {"GET", "/customers/" + uuid + "/addresses"},
           {"GET", "/customers/" + uuid + "/mech"}, {"DELETE", "/customers/" + uuid}})
    EXPECT_EQ(h.request(method, path, "", other.auth()).status, 404) << method << " " << path;
  EXPECT_EQ(h.put("/customers/" + uuid, {{"fullname", "Hijack"}, {"mobile", "5145559999"}}, other.auth()).status, 404);
  EXPECT_EQ(h.get("/customers/" + uuid, jo.auth()).json().at("fullname").as_string(), "Bruno Côté");
  // A sort key the list does not offer is refused instead of being ignored.
  EXPECT_EQ(h.get("/customers?sort=password", jo.auth()).status, 400);

  // The list as it opens keeps its total through a deletion, workspace by workspace.
  ASSERT_EQ(h.del("/customers/" + uuid, jo.auth()).status, 204);
  // Three customers less the deleted one. The other workspace still counts its own single
  // customer, so the deletion must not lower its total.
  EXPECT_EQ(h.get("/customers?page=1", jo.auth()).json().at("total").as_int64(), 2);
  EXPECT_EQ(h.get("/customers?page=1", other.auth()).json().at("total").as_int64(), 1);
}

}  // namespace
}  // namespace fx::test
