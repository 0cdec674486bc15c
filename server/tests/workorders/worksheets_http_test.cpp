// Work orders over HTTP: creation with new customers and vehicles, the snapshot of the vehicle,
// archiving, the board's positions, the list's filters, search, roles and the walls between workspaces.
#include "workorders/worksheet_fixture.h"

#include <algorithm>

namespace fx::test {
namespace {

// Drives the work-order routes end to end, each test on its own server with a fresh workspace, so
// numbers start at 1 and totals can be compared exactly. Records are made through the fixture's
// helpers, changed over HTTP and read back by a separate request, through the list, the board
// column, the search or the record itself. Refusals are checked by status and often by message
// code, and several tests then confirm that nothing was left behind or altered. Steps inside a
// test build on one another, so their order matters.
TEST(WorksheetsHttp, CreatedWithItsNewCustomerAndVehicleWhichItRemembersAsTheyWere) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto todo = statusId(h, jo, "TODO");
  auto w = newWorksheet(h, jo, {{"statusId", todo},
                                {"customer", {{"fullname", "Julie Gagnon"}, {"mobile", "(418) 555-0199"}}},
                                {"mech", {{"serialNumber", "1hgcm82633a004352"}, {"type", 1}, {"fields", json::array{}}}},
                                {"poNumber", ""},
                                {"dueAt", "2030-05-01"}});
  const auto uuid = text(w, "uuid");
  // The body was sent in a loose form and comes back settled: the empty poNumber is null, the bare
  // date is midnight UTC, and the serial number is in capitals.
  EXPECT_EQ(w.at("worksheetId").as_int64(), 1);
  EXPECT_TRUE(w.at("poNumber").is_null());
  EXPECT_EQ(text(w, "dueAt"), "2030-05-01T00:00:00.000Z");
  EXPECT_EQ(text(w.at("mech"), "serialNumber"), "1HGCM82633A004352");
  EXPECT_EQ(text(w.at("customer"), "fullname"), "Julie Gagnon");
  // The vehicle was sent without an owner; it must belong to the customer made by the same
  // request.
  EXPECT_EQ(text(w.at("mech").at("customer"), "uuid"), text(w.at("customer"), "uuid"));
  const auto mech = text(w.at("mech"), "uuid");

  // The vehicle changes afterwards; the work order's snapshot does not.
  ASSERT_EQ(h.put("/mechs/" + mech, {{"serialNumber", "2T1BURHE2JC014572"}}, jo.auth()).status, 200);
  // Two readings of the same vehicle: this route gives it as it was when the work order was made,
  // while the mech inside the work order follows the live record.
  const auto snap = h.get("/worksheets/" + uuid + "/mech-snapshot", jo.auth());
  ASSERT_EQ(snap.status, 200) << snap.body;
  EXPECT_EQ(text(snap.json().at("mechSnapshot"), "serialNumber"), "1HGCM82633A004352");
  EXPECT_TRUE(snap.json().at("mechSnapshot").at("fieldValues").is_array());
  EXPECT_EQ(text(h.get("/worksheets/" + uuid, jo.auth()).json().at("mech"), "serialNumber"), "2T1BURHE2JC014572");

  // PUT with the whole editable set; an existing customer and vehicle by uuid.
  auto record = h.get("/worksheets/" + uuid, jo.auth()).json().as_object();
  // The record just read is sent back with two changes, so PUT has to accept the fields that GET
  // adds. A null dueAt clears the date.
  record["poNumber"] = "PO-7";
  record["dueAt"] = nullptr;
  auto r = h.put("/worksheets/" + uuid, record, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(text(r.json(), "poNumber"), "PO-7");
  EXPECT_TRUE(r.json().at("dueAt").is_null());
  // Same uuid as before: sending the vehicle back refers to the existing one and does not make
  // another.
  EXPECT_EQ(text(r.json().at("mech"), "uuid"), mech);

  // Without a customer or vehicle at all, and an empty customer record as the drawer sends it.
  w = newWorksheet(h, jo, {{"statusId", todo}, {"customer", {{"fullname", ""}, {"mobile", ""}}}, {"mech", nullptr}});
  // The blank customer record is accepted and not refused for its empty name, and the work order
  // takes the next number.
  EXPECT_EQ(w.at("worksheetId").as_int64(), 2);
  EXPECT_TRUE(w.at("mech").is_null());

  // Refusals of the body, and the work order gone once deleted.
  r = h.post("/worksheets", {{"poNumber", "x"}}, jo.auth());
  // Three different faults follow, each with its own code: the status missing, a status that is
  // not a number, and a date that cannot be read.
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(text(r.json(), "message"), "ERR_STATUSID_REQUIRED");
  r = h.post("/worksheets", {{"statusId", "two"}}, jo.auth());
  EXPECT_EQ(text(r.json(), "message"), "ERR_STATUSID_INVALID_TYPE_NUMBER");
  r = h.post("/worksheets", {{"statusId", todo}, {"dueAt", "soon"}}, jo.auth());
  EXPECT_EQ(text(r.json(), "message"), "ERR_DUEAT_INVALID_TYPE_DATE");
  // w now holds the second work order, so the first is reached through the uuid kept from the
  // start.
  EXPECT_EQ(h.del("/worksheets/" + uuid, jo.auth()).status, 204);
  EXPECT_EQ(h.get("/worksheets/" + uuid, jo.auth()).status, 404);
}

// The new customer is made first; the vehicle's refusal must take it back with the rest.
TEST(WorksheetsHttp, ARefusedVehicleLeavesNoCustomerBehind) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // The customer is valid and would be stored if sent alone; the mileage is the one wrong value,
  // and it sits inside the vehicle.
  const auto r = h.post("/worksheets",
                        {{"statusId", statusId(h, jo, "TODO")},
                         {"customer", {{"fullname", "Marc Tremblay"}, {"mobile", "5815550142"}}},
                         {"mech", {{"serialNumber", "TRACTOR-7"}, {"metric", {{"mileage_in", "lots"}}}}}},
                        jo.auth());
  EXPECT_EQ(r.status, 400) << r.body;
  // The code names the mileage, so the request got past the customer before it was refused.
  EXPECT_EQ(text(r.json(), "message"), "ERR_MILEAGE_INVALID_TYPE_NUMBER");
  // Customers, vehicles and work orders are counted separately, since a rollback covering just one
  // of them would leave the others at 1.
  EXPECT_EQ(h.get("/customers?page=1&limit=10", jo.auth()).json().at("total").as_int64(), 0);
  EXPECT_EQ(h.get("/mechs?page=1&limit=10", jo.auth()).json().at("total").as_int64(), 0);
  EXPECT_EQ(h.get("/worksheets", jo.auth()).json().at("total").as_int64(), 0);
  // The next work order still gets the first number.
  EXPECT_EQ(newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}}).at("worksheetId").as_int64(), 1);
}

TEST(WorksheetsHttp, ArchivingNeedsADoneStatusAndHidesTheWorkOrderFromLists) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto uuid = text(newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}}), "uuid");
  auto r = h.post("/worksheets/" + uuid + "/archive", json::object{}, jo.auth());
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(text(r.json(), "message"), "ERR_WORKSHEET_NOT_COMPLETED");
  // Neither through the whole record.
  auto record = h.get("/worksheets/" + uuid, jo.auth()).json().as_object();
  // Setting archivedAt through PUT must meet the same rule as the archive route, or it would be a
  // way round it.
  record["archivedAt"] = "2030-01-01T00:00:00Z";
  EXPECT_EQ(h.put("/worksheets/" + uuid, record, jo.auth()).status, 409);

  // Nothing but the status changes here, and the same archive request then succeeds.
  ASSERT_EQ(h.patch("/worksheets/" + uuid, {{"statusId", statusId(h, jo, "DONE")}}, jo.auth()).status, 200);
  r = h.post("/worksheets/" + uuid + "/archive", json::object{}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().at("archivedAt").is_null());
  // An archived work order drops out of the plain list and out of its status's count, but can
  // still be listed on request.
  EXPECT_EQ(h.get("/worksheets", jo.auth()).json().at("total").as_int64(), 0);
  EXPECT_EQ(h.get("/worksheets?archived=IS=true", jo.auth()).json().at("total").as_int64(), 1);
  EXPECT_EQ(h.get("/worksheet-status", jo.auth()).json().at("DONE").at(0).at("count").as_int64(), 0);

  // DELETE on the archive path brings the work order back; the work order itself is deleted
  // further down by its own path.
  r = h.del("/worksheets/" + uuid + "/archive", jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json().at("archivedAt").is_null());
  EXPECT_EQ(h.get("/worksheets", jo.auth()).json().at("total").as_int64(), 1);
  ASSERT_EQ(h.del("/worksheets/" + uuid, jo.auth()).status, 204);
  EXPECT_EQ(h.get("/worksheets", jo.auth()).json().at("total").as_int64(), 0);
}

// The board's column as the list answers it, by board position.
std::vector<std::string> column(HttpClient& h, const Session& s, std::int64_t status) {
  std::vector<std::string> out;
  // The limit of 100 keeps the column on one page; the columns built here have four cards at most.
  const auto list = h.get("/worksheets?sort=order&order=asc&limit=100&statusId=IS=" + std::to_string(status), s.auth()).json();
  for (const auto& w : list.at("items").as_array()) out.push_back(text(w, "uuid"));
  return out;
}

// A moved card takes its place between its new neighbours; the others keep theirs until no gap is left.
TEST(WorksheetsHttp, BoardMovesPlaceTheCardWithoutRenumberingTheColumn) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto todo = statusId(h, jo, "TODO");
  const auto doing = statusId(h, jo, "IN_PROGRESS");
  std::vector<std::string> cards;
  std::vector<std::int64_t> orders;
  // The four cards are kept in creation order, with the stored position of each, so later moves
  // can be compared with where they started.
  for (int i = 0; i < 4; ++i) {
    const auto w = newWorksheet(h, jo, {{"statusId", todo}});
    cards.push_back(text(w, "uuid"));
    orders.push_back(w.at("order").as_int64());
  }
  EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));  // each new card at the end

  // The last card to the top: only it changes.
  auto r = h.patch("/worksheets/" + cards[3], {{"statusId", todo}, {"order", 0}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  // The order sent and the order answered are different things. The request gives a place counted
  // from 0; the answer gives the stored position, which for place 0 must be below that of the
  // former first card.
  EXPECT_LT(r.json().at("order").as_int64(), orders[0]);
  EXPECT_EQ(h.get("/worksheets/" + cards[0], jo.auth()).json().at("order").as_int64(), orders[0]);
  // From here on expected mirrors the column and is changed in step with each move.
  std::vector<std::string> expected{cards[3], cards[0], cards[1], cards[2]};
  EXPECT_EQ(column(h, jo, todo), expected);

  // Cards dropped again and again into the same gap: the order stays right when the gap runs out.
  for (int i = 0; i < 24; ++i) {
    // Taking the last card and the next to last in turn keeps the moves real. From 3, 0, 1, 2 the
    // first move puts card 2 at place 1, giving 3, 2, 0, 1; the second takes card 0 from index 2,
    // giving 3, 0, 2, 1.
    const auto& moved = expected[i % 2 == 0 ? 3 : 2];
    // A copy is needed: moved refers to a slot of expected, and after the erase below that slot
    // holds another card or none.
    const auto card = moved;
    ASSERT_EQ(h.patch("/worksheets/" + card, {{"order", 1}}, jo.auth()).status, 200);
    expected.erase(std::find(expected.begin(), expected.end(), card));
    expected.insert(expected.begin() + 1, card);
    // Checked after each move and stopped at the first wrong one, since later moves would start
    // from a column that expected no longer describes.
    ASSERT_EQ(column(h, jo, todo), expected) << "after move " << i;
  }

  // Into another column at a place, and to the end of a column without a place.
  ASSERT_EQ(h.patch("/worksheets/" + expected[0], {{"statusId", doing}, {"order", 5}}, jo.auth()).status, 200);
  // Without an order, the card goes to the end of the column it enters.
  ASSERT_EQ(h.patch("/worksheets/" + expected[1], {{"statusId", doing}}, jo.auth()).status, 200);
  ASSERT_EQ(h.patch("/worksheets/" + expected[2], {{"statusId", doing}, {"order", 0}}, jo.auth()).status, 200);
  // The first card was sent to place 5 of an empty column and simply became its only one. The
  // second went after it, and the third, sent to place 0, before both.
  EXPECT_EQ(column(h, jo, doing), (std::vector<std::string>{expected[2], expected[0], expected[1]}));
  EXPECT_EQ(column(h, jo, todo), (std::vector<std::string>{expected[3]}));
  // The last card sent past the end stays where it is.
  const auto orderOf = [&](const std::string& uuid) { return h.get("/worksheets/" + uuid, jo.auth()).json().at("order").as_int64(); };
  // Place 9 in a column of three means the end, where this card already is, so its stored position
  // must not change at all.
  const auto last = orderOf(expected[1]);
  ASSERT_EQ(h.patch("/worksheets/" + expected[1], {{"order", 9}}, jo.auth()).status, 200);
  EXPECT_EQ(orderOf(expected[1]), last);
  // A negative place and a status that does not exist are faults of the body, answered 400 and not
  // 404.
  EXPECT_EQ(h.patch("/worksheets/" + expected[3], {{"order", -1}}, jo.auth()).status, 400);
  EXPECT_EQ(h.patch("/worksheets/" + expected[3], {{"statusId", 999999}}, jo.auth()).status, 400);
}

// Writes text for use in a query string, byte by byte: letters, digits and three marks stay, the
// rest becomes a percent sign and two hexadecimal digits. An é in UTF-8 is the bytes C3 A9 and
// comes out as %C3%A9.
std::string urlEncoded(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: where char is signed, C3 would be negative, which isalnum does not
  // allow and which would index outside hex.
  for (unsigned char ch : s)
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') out.push_back(static_cast<char>(ch));
    else out += {'%', hex[ch >> 4], hex[ch & 15]};
  return out;
}

TEST(WorksheetsHttp, ListFilters) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto tech = s.addMember(jo, "tech@example.com");
  const auto x = customerWithVehicle(h, jo, "Julie Gagnon", "4185550199", "1HGCM82633A004352", "ABC 123");
  const auto y = customerWithVehicle(h, jo, "Marc Tremblay", "5815550142", "2T1BURHE2JC014572");
  // Posted directly, since customerWithVehicle would make a new customer, and these second
  // vehicles must belong to the existing ones.
  const auto xSecond = text(h.post("/mechs", {{"mech", {{"customerUuid", x.customer}, {"serialNumber", "TRACTOR-7"}}}},
                                   jo.auth()).json(), "uuid");
  const auto ySecond = text(h.post("/mechs", {{"mech", {{"customerUuid", y.customer}, {"serialNumber", "BOAT-9"}}}},
                                   jo.auth()).json(), "uuid");
  const auto statuses = h.get("/worksheet-status", jo.auth()).json();
  const auto doing = statuses.at("IN_PROGRESS").at(0);
  const auto waiting = statuses.at("IN_PROGRESS").at(1);
  // A: overdue, with a technician; B: due later; C: done, overdue date, archived; D: waiting for parts.
  const auto a = newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}, {"mech", {{"uuid", x.mech}}},
                                      {"technician", {{"uuid", tech.userUuid}}}, {"dueAt", "2020-01-01T08:00:00Z"},
                                      {"poNumber", "PO-555"}});
  // Numbers follow the order of creation, so A to D are 1 to 4 in the table below; moving one of
  // these calls would change the expected lists.
  const auto b = newWorksheet(h, jo, {{"statusId", doing.at("id")}, {"customer", {{"uuid", x.customer}}},
                                      {"mech", {{"uuid", xSecond}}}, {"dueAt", "2099-01-01"}});
  const auto c = newWorksheet(h, jo, {{"statusId", statusId(h, jo, "DONE")}, {"mech", {{"uuid", y.mech}}},
                                      {"dueAt", "2020-01-01"}});
  // C leaves the plain list here, which is why 3 appears only where the query asks for archived
  // ones.
  ASSERT_EQ(h.post("/worksheets/" + text(c, "uuid") + "/archive", json::object{}, jo.auth()).status, 200);
  // D names just its vehicle, yet the table expects it under customer y: the work order takes its
  // customer from the vehicle.
  const auto d = newWorksheet(h, jo, {{"statusId", waiting.at("id")}, {"mech", {{"uuid", ySecond}}}});
  EXPECT_EQ(text(a.at("technician"), "uuid"), tech.userUuid);

  // Each query stands beside the numbers it must give. Values joined by commas are alternatives,
  // and conditions joined by & must all hold. archived=IS=true adds the archived ones to the
  // others. C is past its date but done and archived, so it is not overdue. A lone # (%23) finds
  // nothing, while #2 finds number 2. With two to a page, 4 and 2 fill the first and leave 1 for
  // the second.
  const struct {
    std::string query;
    std::vector<std::int64_t> numbers;  // in the default order: newest first
  } cases[] = {
      {"", {4, 2, 1}},
      {"archived=IS=true", {4, 3, 2, 1}},
      {"archived=IS=false", {4, 2, 1}},
      {"statusGroup=IS=IN_PROGRESS", {4, 2}},
      {"statusGroup=IS=TODO,DONE", {1}},
      {"statusGroup=IS=DONE&archived=IS=true", {3}},
      {"status=IS=" + urlEncoded(text(doing, "name")) + "," + urlEncoded(text(waiting, "name")), {4, 2}},
      {"technician=IS=" + tech.userUuid, {1}},
      {"customer=IS=" + x.customer, {2, 1}},
      {"customer=IS%3D" + y.customer + "&archived=IS=true", {4, 3}},
      {"mechUuid=IS=" + xSecond, {2}},
      {"overdue=IS=true", {1}},
      {"overdue=IS=true&archived=IS=true", {1}},
      {"search=abc%20123", {1}},
      {"search=%23", {}},
      {"search=tremblay&archived=IS=true", {4, 3}},
      {"search=%232", {2}},
      {"sort=worksheetId&order=asc", {1, 2, 4}},
      {"sort=statusId&order=desc", {4, 2, 1}},
      {"page=2&limit=2", {1}},
  };
  // Inside the loop c is a table row and hides the work order of the same name.
  for (const auto& c : cases) {
    const auto r = h.get(c.query.empty() ? "/worksheets" : "/worksheets?" + c.query, jo.auth());
    ASSERT_EQ(r.status, 200) << c.query << ": " << r.body;
    // The answer needs a name of its own: item refers into it and would dangle if taken from a
    // temporary.
    const auto list = r.json();
    const auto& item = list.at("items").as_array();
    std::vector<std::int64_t> got;
    for (const auto& w : item) got.push_back(w.at("worksheetId").as_int64());
    EXPECT_EQ(got, c.numbers) << c.query;
    // The paged query is left out because its numbers are those of one page and not of the whole
    // result.
    if (c.query.find("page=") == std::string::npos)  // the count joins what the filters read, and only that
      EXPECT_EQ(list.at("total").as_int64(), static_cast<std::int64_t>(c.numbers.size())) << c.query;
    if (!item.empty()) {
      // No lines were added to these work orders, so their total is 0, but the fields must still
      // be there.
      EXPECT_EQ(item[0].at("insights").at("total").as_int64(), 0) << c.query;
      EXPECT_TRUE(item[0].at("entries").is_array()) << c.query;
    }
  }
  // An unknown field, a technician that is no uuid, a value that is neither true nor false, an
  // unknown sort and an unknown operator must be refused and not ignored, since ignoring them
  // would show a wider list than was asked for.
  for (const char* bad : {"color=IS=red", "technician=IS=nobody", "overdue=IS=maybe", "sort=fullname", "status=LIKE=x"})
    EXPECT_EQ(h.get(std::string("/worksheets?") + bad, jo.auth()).status, 400) << bad;

  // One customer's work orders, archived too.
  const auto mine = h.get("/customers/" + y.customer + "/worksheets", jo.auth());
  ASSERT_EQ(mine.status, 200) << mine.body;
  // C and D are the two: the archived one counts here without being asked for.
  EXPECT_EQ(mine.json().at("list").as_array().size(), 2u);
  (void)b;
  (void)d;
}

TEST(WorksheetsHttp, SearchGroupFindsByNumberReferenceCustomerAndVehicle) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  const auto x = customerWithVehicle(h, jo, "Julie Gagnon", "4185550199", "1HGCM82633A004352", "QC-4411");
  // The model and its make are added so that the last two search words have something to match.
  ASSERT_EQ(h.put("/mechs/" + x.mech, {{"model", {{"name", "Civic"}, {"make", {{"name", "Honda"}}}}}}, jo.auth()).status, 200);
  const auto w = newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}, {"mech", {{"uuid", x.mech}}},
                                      {"poNumber", "FLEET-88"}});
  // The same reference in another workspace: if the search crossed over, fleet-88 would find two.
  newWorksheet(h, other, {{"statusId", statusId(h, other, "TODO")}, {"poNumber", "FLEET-88"}});
  // The words cover the number with and without #, the reference in other capitals, and parts of
  // the name, the plate and the middle of the serial number, then make and model.
  for (const char* q : {"1", "%231", "fleet-88", "gagnon", "qc-44", "HGCM8263", "honda", "civic"}) {
    const auto r = h.get(std::string("/search?q=") + q, jo.auth());
    ASSERT_EQ(r.status, 200) << r.body;
    // Kept in a variable because found is a reference into it.
    const auto answer = r.json();
    const auto& found = answer.at("workorders").as_array();
    ASSERT_EQ(found.size(), 1u) << q;
    EXPECT_EQ(text(found[0], "uuid"), text(w, "uuid")) << q;
    EXPECT_EQ(found[0].at("worksheetId").as_int64(), 1) << q;
  }
  // With no match the list is still present, but empty.
  EXPECT_TRUE(h.get("/search?q=toyota", jo.auth()).json().at("workorders").as_array().empty());
}

// A vehicle with an open work order stays; once that work order is archived the vehicle may go, and the
// work order keeps the vehicle as it was.
TEST(WorksheetsHttp, VehicleWithOpenWorkOrdersCannotBeDeleted) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto x = customerWithVehicle(h, jo, "Julie Gagnon", "4185550199", "1HGCM82633A004352");
  // The status is DONE from the start. That lets the work order be archived later, and shows that
  // being done does not free the vehicle; archiving does.
  const auto w = newWorksheet(h, jo, {{"statusId", statusId(h, jo, "DONE")}, {"mech", {{"uuid", x.mech}}}});
  const auto uuid = text(w, "uuid");
  auto r = h.del("/mechs/" + x.mech, jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(text(r.json(), "message"), "ERR_CANNOT_DELETE_VEHICLE_WITH_WORKSHEETS");
  // The refused deletion must have left the vehicle in place.
  ASSERT_EQ(h.get("/mechs/" + x.mech, jo.auth()).status, 200);

  // Division by 100 accepts any status from 200 to 299.
  ASSERT_EQ(h.post("/worksheets/" + uuid + "/archive", json::object{}, jo.auth()).status / 100, 2);
  EXPECT_EQ(h.del("/mechs/" + x.mech, jo.auth()).status, 204);
  // The vehicle is gone by now, so the serial number can come only from what the work order kept.
  const auto snapshot = h.get("/worksheets/" + uuid + "/mech-snapshot", jo.auth());
  ASSERT_EQ(snapshot.status, 200) << snapshot.body;
  EXPECT_NE(snapshot.body.find("1HGCM82633A004352"), std::string::npos) << snapshot.body;
}

// A customer with work orders stays; the workspace's deletion figures count the work orders.
TEST(WorksheetsHttp, CustomerWithWorkOrdersCannotBeDeleted) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto x = customerWithVehicle(h, jo, "Julie Gagnon", "4185550199", "1HGCM82633A004352");
  // The body names the vehicle alone, and the customer is held all the same, as the vehicle's
  // owner.
  const auto w = newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}, {"mech", {{"uuid", x.mech}}}});
  auto r = h.del("/customers/" + x.customer, jo.auth());
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(text(r.json(), "message"), "ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS");
  // The deletion preview must announce the same code that the deletion itself answers, so the
  // interface can warn beforehand.
  EXPECT_EQ(h.get("/customers/" + x.customer + "/deletion", jo.auth()).json().at("blockers").at(0).as_string(),
            "ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS");
  EXPECT_EQ(h.get("/accounts/deletion-stats", jo.auth()).json().at("worksheets").as_int64(), 1);
  // Once the work order is deleted the customer may go, although the customer still has a vehicle.
  ASSERT_EQ(h.del("/worksheets/" + text(w, "uuid"), jo.auth()).status, 204);
  EXPECT_EQ(h.del("/customers/" + x.customer, jo.auth()).status, 204);

  // The whole workspace goes with its work orders, statuses and customers.
  const auto y = customerWithVehicle(h, jo, "Marc Tremblay", "5815550142", "2T1BURHE2JC014572");
  // Gives the workspace a status and a customer that are in use, which would be refused if deleted
  // one by one; deleting the workspace must not be stopped by them.
  newWorksheet(h, jo, {{"statusId", statusId(h, jo, "DONE")}, {"mech", {{"uuid", y.mech}}}});
  EXPECT_EQ(h.del("/accounts/delete", jo.auth()).status, 204);
}

TEST(WorksheetsHttp, MembersBelowEmployeeReadOnlyAndOnlyAdministratorsChangeStatuses) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto guest = s.addMember(jo, "guest@example.com", "GUEST");
  const auto employee = s.addMember(jo, "employee@example.com", "EMPLOYEE");
  const auto todo = statusId(h, jo, "TODO");
  // Made by the employee, which also shows that this role may create work orders.
  const auto uuid = text(newWorksheet(h, employee, {{"statusId", todo}}), "uuid");
  EXPECT_EQ(h.get("/worksheets/" + uuid, guest.auth()).status, 200);
  EXPECT_EQ(h.get("/worksheets", guest.auth()).status, 200);
  // Creating, moving and deleting are refused to the guest, who could read the same work order and
  // the list just above.
  EXPECT_EQ(h.post("/worksheets", {{"statusId", todo}}, guest.auth()).status, 403);
  EXPECT_EQ(h.patch("/worksheets/" + uuid, {{"order", 0}}, guest.auth()).status, 403);
  EXPECT_EQ(h.del("/worksheets/" + uuid, guest.auth()).status, 403);
  EXPECT_EQ(h.get("/worksheet-status", employee.auth()).status, 200);
  // The id belongs to a work-order status but is used on /status too: what counts here is that the
  // role is refused with 403 on both paths.
  for (const char* path : {"/worksheet-status", "/status"}) {
    EXPECT_EQ(h.post(path, {{"name", "Towed"}, {"group", "TODO"}}, employee.auth()).status, 403) << path;
    EXPECT_EQ(h.patch(std::string(path) + "/" + std::to_string(todo), {{"name", "x"}}, employee.auth()).status, 403) << path;
    EXPECT_EQ(h.del(std::string(path) + "/" + std::to_string(todo), employee.auth()).status, 403) << path;
  }
  // The employee may delete, and the 204 confirms that the guest's attempt had removed nothing.
  EXPECT_EQ(h.del("/worksheets/" + uuid, employee.auth()).status, 204);
}

// Every route answers 404 for another workspace's records, by path or in a body.
TEST(WorksheetsHttp, AnotherWorkspacesRecordsAreNotFound) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto eve = s.newAccount("eve@example.com");
  const auto x = customerWithVehicle(h, jo, "Julie Gagnon", "4185550199", "1HGCM82633A004352");
  // A DONE status matters for the archive route: the work order could be archived by its owner, so
  // a 404 there comes from the wall and not from the status.
  const auto joStatus = statusId(h, jo, "DONE");
  const auto uuid = text(newWorksheet(h, jo, {{"statusId", joStatus}, {"mech", {{"uuid", x.mech}}}}), "uuid");
  const auto joEntryStatus = h.get("/status", jo.auth()).json().at("TODO").at(0).at("id").as_int64();
  // A valid status of the second workspace, so that the bodies using it can fail only through the
  // foreign work order, customer or vehicle.
  const auto eveStatus = statusId(h, eve, "TODO");
  const auto base = "/worksheets/" + uuid;
  // The first routes name the foreign record in the path, the last two in the body. Both must give
  // the same 404, so the answer does not tell that the record exists elsewhere.
  const struct {
    std::string method, path;
    json::value body;
  } routes[] = {
      {"GET", base, nullptr},
      {"PUT", base, json::object{{"poNumber", "mine"}}},
      {"PATCH", base, json::object{{"statusId", eveStatus}, {"order", 0}}},
      {"DELETE", base, nullptr},
      {"POST", base + "/archive", json::object{}},
      {"DELETE", base + "/archive", nullptr},
      {"GET", base + "/mech-snapshot", nullptr},
      {"GET", "/customers/" + x.customer + "/worksheets", nullptr},
      {"PATCH", "/worksheet-status/" + std::to_string(joStatus), json::object{{"name", "Mine"}}},
      {"DELETE", "/worksheet-status/" + std::to_string(joStatus), nullptr},
      {"PATCH", "/status/" + std::to_string(joEntryStatus), json::object{{"name", "Mine"}}},
      {"DELETE", "/status/" + std::to_string(joEntryStatus), nullptr},
      {"POST", "/worksheets", json::object{{"statusId", eveStatus}, {"customer", {{"uuid", x.customer}}}}},
      {"POST", "/worksheets", json::object{{"statusId", eveStatus}, {"mech", {{"uuid", x.mech}}}}},
  };
  for (const auto& r : routes) {
    // A null body stands for no body at all; serialised, it would be sent as the word null.
    const auto body = r.body.is_null() ? std::string() : json::serialize(r.body);
    // The method varies from row to row, so the general request is used, with the token and
    // content type written out as header lines.
    const auto answer = h.request(r.method, r.path, body, {"Authorization: Bearer " + eve.access, "Content-Type: application/json"});
    EXPECT_EQ(answer.status, 404) << r.method << " " << r.path << ": " << answer.body;
  }
  // Another workspace's status is not one of this workspace's.
  EXPECT_EQ(h.post("/worksheets", {{"statusId", joStatus}}, eve.auth()).status, 400);
  // None of the refused creations left a work order behind.
  EXPECT_EQ(h.get("/worksheets", eve.auth()).json().at("total").as_int64(), 0);
  // On the owner's side the reference is still empty and the work order still counts under its
  // DONE status, so the refused changes and deletions had no effect.
  EXPECT_EQ(h.get(base, jo.auth()).json().at("poNumber").is_null(), true);
  EXPECT_EQ(h.get("/worksheet-status", jo.auth()).json().at("DONE").at(0).at("count").as_int64(), 1);
}

}  // namespace
}  // namespace fx::test
