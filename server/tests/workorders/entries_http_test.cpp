// Lines of work orders and vehicles: the validity rule and statuses, prices taken from the catalogue or
// of their own, the products a service brings, stock taken and given back, the lock of billed lines,
// the totals, the list's summary, vehicles' recommendations, roles and isolation.
#include "db/database.h"
#include "workorders/worksheet_fixture.h"

#include <cmath>

namespace fx::test {
namespace {

// Whole and decimal JSON numbers both come out as double, so a quantity of 2 compares the same
// however it was stored. Null reads as 0, which means that a comparison with 0 also passes for
// null; where the difference matters, check `is_null` or `contains` instead.
double num(const json::value& v) { return v.is_null() ? 0 : v.to_number<double>(); }

// Takes the first status listed under the group's key in the reply. A group that is absent or
// empty makes `at` throw, which fails the calling test.
std::int64_t entryStatus(HttpClient& h, const Session& s, const char* group) {
  return h.get("/status", s.auth()).json().at(group).as_array().at(0).at("id").as_int64();
}

struct Shop {
  TestServer s;
  HttpClient& h = s.http();
  Session jo = s.newAccount("jo@example.com");
  std::int64_t todo = statusId(h, jo, "TODO");
  Owned owned = customerWithVehicle(h, jo, "Ann Smith", "5145551234", "1HGCM82633A004352");

  std::string worksheet() {
    return text(newWorksheet(h, jo, {{"statusId", todo}, {"mech", {{"uuid", owned.mech}}}}), "uuid");
  }
  // The status is checked with EXPECT because ASSERT can only be used in functions returning void.
  // A wrong status is therefore reported and the test goes on; a reply that is no object becomes
  // an empty one, and the caller's next `at` throws.
  json::object line(const std::string& ws, const json::value& body, int status = 201) {
    const auto r = h.post("/worksheets/" + ws + "/entries", body, jo.auth());
    EXPECT_EQ(r.status, status) << r.body;
    return r.json().is_object() ? r.json().as_object() : json::object{};
  }
  // The opening quantity is booked as a movement of type ADJUSTMENT, so `ledger` starts out equal
  // to `stock`. With `tracked` false, lines using the product leave its quantity alone.
  json::object product(const std::string& name, double quantity, double price, bool tracked = true) {
    const auto r = h.post("/products",
                          {{"name", name}, {"quantity", quantity}, {"tracked", tracked}, {"price", {{"valuePerUnit", price}}}},
                          jo.auth());
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json().as_object();
  }
  double stock(std::int64_t productId) {
    return num(h.get("/products/" + std::to_string(productId), jo.auth()).json().at("quantity"));
  }
  // The product's quantity is the sum of its movements.
  double ledger(std::int64_t productId) {
    // Adds up the signed quantities of a single request, without paging. The result equals the
    // stock only while the product has no more than 100 movements.
    double sum = 0;
    const auto list = h.get("/inventory/" + std::to_string(productId) + "/movements?limit=100", jo.auth()).json();
    for (const auto& m : list.at("list").as_array()) sum += num(m.at("quantity"));
    return sum;
  }
  json::object totals(const std::string& ws) { return h.get("/worksheets/" + ws + "/totals", jo.auth()).json().as_object(); }
};

// The id comes from a line as the server returned it, and the tail brings its own slash: id 7 with
// `/price` gives `/entries/7/price`.
std::string entryPath(const json::object& e, const std::string& tail = "") {
  return "/entries/" + std::to_string(e.at("id").as_int64()) + tail;
}

TEST(Entries, NeedANameOrAContentAndOnlyTasksCarryAStatus) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  // Blanks count as no text: a name of two spaces with an empty content is refused just like a
  // body that has neither field.
  for (const auto& body : {json::object{{"type", "SERVICE"}}, json::object{{"name", "  "}, {"content", ""}}}) {
    const auto r = h.post("/worksheets/" + ws + "/entries", body, shop.jo.auth());
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.json().at("message").as_string(), "Either content or name must be provided");
    EXPECT_EQ(r.json().at("details").at(0).at("field").as_string(), "content");
  }
  // A task without status gets the default one; a part's status is dropped, and its quantity is 1.
  const auto task = shop.line(ws, {{"type", "SERVICE"}, {"content", "Brake inspection\nfront and rear"}});
  EXPECT_TRUE(task.at("status").at("isDefault").as_bool());
  EXPECT_EQ(task.at("worksheetUuid").as_string(), ws);
  EXPECT_EQ(task.at("mechUuid").as_string(), shop.owned.mech);
  EXPECT_TRUE(task.at("autoCreatedEntries").as_array().empty());
  const auto done = entryStatus(h, shop.jo, "DONE");
  const auto part = shop.line(ws, {{"type", "PRODUCT"}, {"content", "Wiper"}, {"statusId", done}, {"value_measured", nullptr}});
  // The two fields differ in the reply: `status` is left out altogether, while `statusId` is
  // present and null. The checks cannot be swapped, as `at` throws on a missing key.
  EXPECT_FALSE(part.contains("status"));
  EXPECT_TRUE(part.at("statusId").is_null());
  EXPECT_EQ(num(part.at("value_measured")), 1);
  EXPECT_FALSE(part.contains("price"));

  // A status of the catalogue; another one is refused, and so is clearing both texts.
  auto r = h.patch(entryPath(task), {{"statusId", done}}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("status").at("group").as_string(), "DONE");
  EXPECT_EQ(h.patch(entryPath(task), {{"statusId", 999999}}, shop.jo.auth()).status, 400);
  // The task was made with a content and no name, so emptying the content would leave it without
  // text. The next request empties it as well but passes, because it brings a name along: the rule
  // is applied to the line as it would be after the change.
  EXPECT_EQ(h.patch(entryPath(task), {{"content", ""}}, shop.jo.auth()).status, 400);
  r = h.patch(entryPath(task), {{"content", ""}, {"name", "Brakes"}}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("name").as_string(), "Brakes");

  const auto list = h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list").as_array();
  ASSERT_EQ(list.size(), 2u);
  // Lines are listed in the order they were made, so the task comes before the part.
  EXPECT_EQ(list[0].at("id"), task.at("id"));
  EXPECT_EQ(num(list[0].at("totals").at("calculatedTime")), 0);
  EXPECT_TRUE(list[0].at("timelogs").as_array().empty());

  ASSERT_EQ(h.del(entryPath(task), shop.jo.auth()).status, 204);
  // The second deletion finds nothing, and the list below still holds the part: only the addressed
  // line went.
  EXPECT_EQ(h.del(entryPath(task), shop.jo.auth()).status, 404);
  EXPECT_EQ(h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list").as_array().size(), 1u);
}

// Each line alone on a work order, in a workspace billing labour at 80 an hour.
TEST(Entries, TotalsRoundEachLineToTheCent) {
  Shop shop;
  auto& h = shop.h;
  // The rate is sent as the string "80", and the figures below depend on it being used as a
  // number: 1.5 hours give 120, and 0.3333 hours give 26.664, rounded to 26.66.
  ASSERT_EQ(h.put("/account/preferences", json::parse(R"({"hourlyRates":{"rateType":"STANDARD","valuePerUnit":"80"}})"),
                  shop.jo.auth()).status, 200);
  const auto oil = shop.product("Oil 5W30", 50, 12.345);
  struct Case {
    const char* what;
    json::object body;
    double products, services;
  };
  // A line's amount is quantity times price, rounded to the cent: 2.5 x 12.345 = 30.8625 becomes
  // 30.86, and the half cent of 0.125 goes up to 0.13. A part sent without quantity counts as 1,
  // but a task priced by the hour without hours counts as 0. A flat price needs no hours, so 49.99
  // is charged whole. A quantity of 0 is kept as 0 and not replaced by 1.
  const Case cases[] = {
      {"part at its catalogue price, decimal quantity", {{"type", "PRODUCT"}, {"content", "Oil"}, {"value_measured", 2.5},
        {"related_item", {{"id", oil.at("id")}}}}, 30.86, 0},  // 30.8625
      {"part with a custom price, a half cent", {{"type", "PRODUCT"}, {"content", "Clip"}, {"price", {{"valuePerUnit", 0.125}}}},
       0.13, 0},
      {"part of quantity zero", {{"type", "PRODUCT"}, {"content", "Free"}, {"value_measured", 0}, {"price", {{"valuePerUnit", 10}}}},
       0, 0},
      {"task without price, at the hourly rate", {{"type", "SERVICE"}, {"content", "Diagnosis"}, {"value_measured", 1.5}}, 0, 120},
      {"task with a negative price", {{"type", "SERVICE"}, {"content", "Goodwill"}, {"value_measured", 1},
        {"price", {{"valuePerUnit", -20}}}}, 0, -20},
      {"task at a flat price", {{"type", "UNCLASSIFIED"}, {"content", "Alignment"},
        {"price", {{"valuePerUnit", 49.99}, {"rateType", "FLAT"}}}}, 0, 49.99},
      {"task priced by the hour with no hours yet", {{"type", "SERVICE"}, {"content", "Tune-up"}, {"price", {{"valuePerUnit", 60}}}},
       0, 0},
      {"task at the hourly rate, a third of an hour", {{"type", "SERVICE"}, {"content", "Check"}, {"value_measured", 0.3333}},
       0, 26.66},  // 26.664
  };
  double products = 0, services = 0;
  // Collects the lines of all cases on one work order, next to the order each case has to itself.
  // Its totals must be the sums of the rounded figures: 30.99 for products, 176.65 for services
  // and 207.64 together.
  const auto all = shop.worksheet();
  for (const auto& c : cases) {
    const auto ws = shop.worksheet();
    shop.line(ws, c.body);
    shop.line(all, c.body);
    const auto t = shop.totals(ws);
    EXPECT_DOUBLE_EQ(num(t.at("products")), c.products) << c.what;
    EXPECT_DOUBLE_EQ(num(t.at("services")), c.services) << c.what;
    EXPECT_DOUBLE_EQ(num(t.at("subtotal")), c.products + c.services) << c.what;
    EXPECT_DOUBLE_EQ(num(t.at("grandtotal")), c.products + c.services) << c.what;
    products += c.products;
    services += c.services;
  }
  const auto t = shop.totals(all);
  // The expected sums are built up by repeated addition of doubles, which can drift in the last
  // digits, hence a tolerance here instead of the stricter comparison used for single lines.
  EXPECT_NEAR(num(t.at("products")), products, 1e-9);
  EXPECT_NEAR(num(t.at("services")), services, 1e-9);
  EXPECT_NEAR(num(t.at("grandtotal")), products + services, 1e-9);
  EXPECT_TRUE(t.at("taxes").as_array().empty());
  // An empty work order totals zero.
  EXPECT_EQ(num(shop.totals(shop.worksheet()).at("grandtotal")), 0);
}

TEST(Entries, PricesComeFromTheCatalogueUntilCustomised) {
  Shop shop;
  auto& h = shop.h;
  const auto pads = shop.product("Brake pads", 10, 80);
  const auto catalogued = pads.at("price");
  const auto ws = shop.worksheet();
  // The price is sent as the catalogue returned it, id included. With its figures untouched the
  // line goes on pointing at the catalogue's record instead of getting a copy.
  auto line = shop.line(ws, {{"type", "PRODUCT"}, {"content", "Pads"}, {"related_item", pads}, {"price", catalogued}});
  EXPECT_EQ(line.at("price").at("id"), catalogued.at("id"));
  EXPECT_EQ(line.at("related_item").at("id"), pads.at("id"));
  EXPECT_EQ(line.at("related_item").at("prices").at(0).at("price").at("id"), catalogued.at("id"));

  // Changing the figures makes a price of the line's own; the catalogue's stays as it was.
  auto changed = catalogued.as_object();
  // Only the figure changes; the object still carries the id of the catalogue's price. The server
  // has to notice the difference and make a new record, since writing to the given id would change
  // the product's price for everyone from 80 to 95.
  changed["valuePerUnit"] = 95;
  auto r = h.patch(entryPath(line), {{"price", changed}}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const auto own = r.json().at("price");
  EXPECT_NE(own.at("id"), catalogued.at("id"));
  EXPECT_EQ(num(own.at("valuePerUnit")), 95);
  EXPECT_EQ(num(h.get("/products/" + std::to_string(pads.at("id").as_int64()), shop.jo.auth()).json().at("price").at("valuePerUnit")), 80);
  // Saved again, the line keeps its one record.
  changed = own.as_object();
  // This time the id sent is that of the line's own price, so 90 is written over 95 in the same
  // record.
  changed["valuePerUnit"] = 90;
  r = h.patch(entryPath(line), {{"price", changed}}, shop.jo.auth());
  EXPECT_EQ(r.json().at("price").at("id"), own.at("id"));

  // Sync: back to the catalogue's record.
  r = h.post(entryPath(line, "/reset-price"), json::object{}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("price").at("id"), catalogued.at("id"));
  // The reply carries the line's price twice, at the top and under `data`, and both must show the
  // catalogue's record. Reading the list afterwards shows that the change was saved and not just
  // answered.
  EXPECT_EQ(r.json().at("data").at("price").at("id"), catalogued.at("id"));
  EXPECT_EQ(h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list").at(0).at("price").at("id"),
            catalogued.at("id"));

  // Pricing switched off: no price at all.
  r = h.del(entryPath(line, "/price"), shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().as_object().contains("price"));
  // The line is still tied to the pads, yet it counts as 0 and does not fall back to their
  // catalogue price of 80.
  EXPECT_EQ(num(shop.totals(ws).at("products")), 0);

  // A line without catalogue item has nothing to go back to.
  const auto plain = shop.line(ws, {{"type", "SERVICE"}, {"content", "Wash"}});
  EXPECT_EQ(h.post(entryPath(plain, "/reset-price"), json::object{}, shop.jo.auth()).status, 409);
}

TEST(Entries, AServiceBringsItsLinkedProductsAndPartsTakeTheirStock) {
  Shop shop;
  auto& h = shop.h;
  const auto filter = shop.product("Oil filter", 10, 15);
  const auto rag = shop.product("Rag", 0, 1, false);
  const auto fid = filter.at("id").as_int64();
  // Each link has its own default quantity. The two products differ on purpose: the filter is
  // tracked with 10 in stock, the rag is untracked with 0, so that one shows stock being taken and
  // the other shows it left alone.
  auto r = h.post("/services",
                  {{"name", "Oil change"}, {"price", {{"valuePerUnit", 40}, {"rateType", "FLAT"}}},
                   {"linkedProductIds", json::array{{{"productId", fid}, {"defaultQuantity", 2}},
                                                    {{"productId", rag.at("id")}, {"defaultQuantity", 1}}}}},
                  shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto service = r.json();
  const auto ws = shop.worksheet();
  const auto job = shop.line(ws, {{"type", "SERVICE"}, {"content", "Oil change"}, {"related_item", service},
                                  {"price", service.at("price")}});
  // This refers into `job`, which must outlive it. The size is asserted before the elements are
  // used, and they come in the order of the service's links: filter, then rag.
  const auto& autos = job.at("autoCreatedEntries").as_array();
  ASSERT_EQ(autos.size(), 2u);
  EXPECT_EQ(autos[0].at("type").as_string(), "PRODUCT");
  EXPECT_EQ(autos[0].at("content").as_string(), "Oil filter");
  EXPECT_EQ(num(autos[0].at("value_measured")), 2);
  EXPECT_EQ(autos[0].at("related_item").at("id").as_int64(), fid);
  EXPECT_EQ(autos[0].at("price").at("id"), filter.at("price").at("id"));
  // One request made three lines: the service itself and its two products.
  EXPECT_EQ(h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list").as_array().size(), 3u);
  EXPECT_EQ(shop.stock(fid), 8);
  EXPECT_EQ(shop.stock(rag.at("id").as_int64()), 0);  // untracked: left alone
  EXPECT_DOUBLE_EQ(num(shop.totals(ws).at("products")), 31);  // 2 x 15 + 1
  EXPECT_DOUBLE_EQ(num(shop.totals(ws).at("services")), 40);

  // The part's quantity goes up and down, its product changes, it is deleted: the stock follows.
  const auto part = autos[0].as_object();
  // An edit books only the difference. From 2 to 5 takes 3 more, so the stock goes from 8 to 5;
  // from 5 down to 0.5 gives back 4.5, making 9.5.
  ASSERT_EQ(h.patch(entryPath(part), {{"value_measured", 5}}, shop.jo.auth()).status, 200);
  EXPECT_EQ(shop.stock(fid), 5);
  ASSERT_EQ(h.patch(entryPath(part), {{"value_measured", 0.5}}, shop.jo.auth()).status, 200);
  EXPECT_EQ(shop.stock(fid), 9.5);
  const auto other = shop.product("Cabin filter", 4, 20);
  // Changing the product touches two stocks with the line's current quantity of 0.5: the oil
  // filter gets it back and returns to 10, the cabin filter gives it and drops from 4 to 3.5.
  // Deleting the line then restores that half to the cabin filter.
  ASSERT_EQ(h.patch(entryPath(part), {{"related_item", other}}, shop.jo.auth()).status, 200);
  EXPECT_EQ(shop.stock(fid), 10);
  EXPECT_EQ(shop.stock(other.at("id").as_int64()), 3.5);
  ASSERT_EQ(h.del(entryPath(part), shop.jo.auth()).status, 204);
  EXPECT_EQ(shop.stock(other.at("id").as_int64()), 4);
  for (const auto id : {fid, other.at("id").as_int64()}) EXPECT_DOUBLE_EQ(shop.ledger(id), shop.stock(id));

  const auto movements = h.get("/inventory/" + std::to_string(fid) + "/movements?limit=25", shop.jo.auth()).json().at("list");
  std::vector<std::pair<std::string, double>> seen;
  for (const auto& m : movements.as_array()) seen.emplace_back(std::string(m.at("type").as_string()), num(m.at("quantity")));
  // Newest first, so read it from the end: opening stock 10, the line made with 2, raised by 3,
  // lowered by 4.5, moved off this product with 0.5. The type follows the direction and not the
  // request: taking stock is ENTRY_CREATED and giving it back is ENTRY_DELETED, even when the line
  // was merely edited. The sum is 10, the stock at this point.
  const std::vector<std::pair<std::string, double>> expected{
      {"ENTRY_DELETED", 0.5}, {"ENTRY_DELETED", 4.5}, {"ENTRY_CREATED", -3}, {"ENTRY_CREATED", -2}, {"ADJUSTMENT", 10}};
  EXPECT_EQ(seen, expected);

  // Deleting the work order gives back what its lines took.
  shop.line(ws, {{"type", "PRODUCT"}, {"content", "Filter"}, {"value_measured", 3}, {"related_item", filter}});
  EXPECT_EQ(shop.stock(fid), 7);
  ASSERT_EQ(h.del("/worksheets/" + ws, shop.jo.auth()).status, 204);
  EXPECT_EQ(shop.stock(fid), 10);
  EXPECT_DOUBLE_EQ(shop.ledger(fid), 10);

  // A vehicle's recommendation takes no stock and brings no products.
  r = h.post("/mechs/" + shop.owned.mech + "/entries",
             {{"type", "service"}, {"content", "Oil change soon"}, {"related_item", service}}, shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  // It is the same service with the same two links that made three lines above. The empty list and
  // the unchanged stock of 10 therefore come from the line being on a vehicle.
  EXPECT_TRUE(r.json().at("autoCreatedEntries").as_array().empty());
  EXPECT_EQ(r.json().at("sourceType").as_string(), "MANUAL");
  EXPECT_EQ(shop.stock(fid), 10);
}

TEST(Entries, BilledLinesCannotChange) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  const auto billed = shop.line(ws, {{"type", "SERVICE"}, {"content", "Timing belt"}});
  const auto open = shop.line(ws, {{"type", "SERVICE"}, {"content", "Coolant"}});
  {
    // The line is marked as billed straight in the database, without making an invoice; the number
    // 77 is only looked for again in the list. The block ends the lease on the connection before
    // the next requests are sent.
    auto c = shop.s.app().services().db.lease();
    c.exec("UPDATE entries SET invoice_id = 77 WHERE id = :id", {{"id", billed.at("id").as_int64()}});
  }
  const auto listed = h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list");
  EXPECT_EQ(listed.at(0).at("invoice").at("invoiceId").as_int64(), 77);
  EXPECT_FALSE(listed.at(1).as_object().contains("invoice"));
  // The three requests are sent, in this order, while the list is built, before the first check
  // runs. Removing the price counts as a change too and is refused like an edit or a deletion.
  for (const auto& r : {h.patch(entryPath(billed), {{"content", "Changed"}}, shop.jo.auth()),
                        h.del(entryPath(billed), shop.jo.auth()),
                        h.del(entryPath(billed, "/price"), shop.jo.auth())}) {
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(r.json().at("message").as_string(), "ERR_ENTRY_INVOICED");
  }
  // One billed line is enough to hold the whole work order. The refusal must come before anything
  // is removed, which is why both lines are counted again below.
  const auto r = h.del("/worksheets/" + ws, shop.jo.auth());
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_WORKSHEET_HAS_INVOICED_ENTRIES");
  EXPECT_EQ(h.get("/worksheets/" + ws + "/entries", shop.jo.auth()).json().at("list").as_array().size(), 2u);
  // The lock belongs to the line and not to the work order: its unbilled neighbour can still be
  // edited.
  EXPECT_EQ(h.patch(entryPath(open), {{"content", "Coolant flush"}}, shop.jo.auth()).status, 200);
}

TEST(Entries, TheListSummarisesTheLinesOfEachWorkOrder) {
  Shop shop;
  auto& h = shop.h;
  const auto done = entryStatus(h, shop.jo, "DONE");
  const auto ws = shop.worksheet();
  shop.worksheet();  // one without lines
  shop.line(ws, {{"type", "SERVICE"}, {"content", "Replace struts"}, {"statusId", done}});
  shop.line(ws, {{"type", "SERVICE"}, {"content", "Check exhaust"}});
  // A SERVICE line by type, but this name keeps it out of the summary. With the part left out as
  // well, `total` is 2 and DONE is 1, while `entries` still lists all 4 lines.
  shop.line(ws, {{"type", "SERVICE"}, {"name", "__TIMELOG__"}});
  shop.line(ws, {{"type", "PRODUCT"}, {"name", "Strut"}});
  const auto page = h.get("/worksheets", shop.jo.auth()).json().at("items").as_array();
  ASSERT_EQ(page.size(), 2u);
  for (const auto& item : page) {
    // The two work orders are told apart by uuid, so the test does not depend on the order of the
    // page. The one without lines must report zeros and an empty list, not lack the fields.
    const bool mine = item.at("uuid").as_string() == ws;
    EXPECT_EQ(item.at("insights").at("DONE").as_int64(), mine ? 1 : 0);
    EXPECT_EQ(item.at("insights").at("total").as_int64(), mine ? 2 : 0);
    EXPECT_EQ(item.at("entries").as_array().size(), mine ? 4u : 0u);
  }
  const auto& entries = (page[0].at("uuid").as_string() == ws ? page[0] : page[1]).at("entries").as_array();
  EXPECT_EQ(entries[0].at("content").as_string(), "Replace struts");
  EXPECT_EQ(entries[3].at("name").as_string(), "Strut");
  // The summary of a single work order must count by the same rule as the list: 2, without the
  // part and the time log line.
  EXPECT_EQ(h.get("/worksheets/" + ws, shop.jo.auth()).json().at("insights").at("total").as_int64(), 2);
}

TEST(Entries, VehicleRecommendationsUntilResolvedOrMoved) {
  Shop shop;
  auto& h = shop.h;
  const auto path = "/mechs/" + shop.owned.mech + "/entries";
  // An array in the body saves several lines at once and is answered with a `list`; a single
  // object, as posted in the stock test, is answered with the line itself. Nulls for quantity and
  // status are accepted here.
  auto r = h.post(path,
                  json::array{{{"type", "service"}, {"content", "Front pads at 3 mm"}, {"sourceType", "DECLINED"},
                               {"sourceSeverity", "URGENT"}, {"value_measured", nullptr}, {"statusId", nullptr}},
                              {{"type", "service"}, {"content", "Tires worn"}}},
                  shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto saved = r.json().at("list").as_array();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].at("sourceSeverity").as_string(), "URGENT");
  // A null work order marks the line as the vehicle's own.
  EXPECT_TRUE(saved[0].at("worksheetUuid").is_null());

  // The drawer sends its whole log again: known lines are saved over, not doubled.
  auto again = saved[1].as_object();
  // The object keeps the id from the first reply, and that is how the line is recognised. With the
  // new text saved over the old one there are still 2 lines; without the match there would be 4.
  again["content"] = "Tires worn, rear";
  r = h.post(path, json::array{saved[0], again}, shop.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  // A lambda, so that each call asks the server again: it gives 2 lines before the resolve and 1
  // after it.
  const auto pending = [&] { return h.get(path + "?suspend=true&unresolved=true", shop.jo.auth()).json().at("list").as_array(); };
  ASSERT_EQ(pending().size(), 2u);

  // Moved onto a work order: resolved there, the vehicle's history keeps every line.
  const auto ws = shop.worksheet();
  // Moving takes two independent requests. The new line carries no reference to the
  // recommendation, so the recommendation has to be resolved by its own id.
  shop.line(ws, {{"type", "SERVICE"}, {"content", "Front pads"}, {"sourceType", "DECLINED"}});
  r = h.patch("/entries/" + std::to_string(saved[0].at("id").as_int64()) + "/resolve", json::object{}, shop.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().at("resolvedAt").is_null());
  const auto left = pending();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].at("content").as_string(), "Tires worn, rear");
  // Without `unresolved` the resolved line is back, making 2. Without `suspend` the line on the
  // work order is counted too, making 3, since that order is for this vehicle.
  EXPECT_EQ(h.get(path + "?suspend=true", shop.jo.auth()).json().at("list").as_array().size(), 2u);
  EXPECT_EQ(h.get(path, shop.jo.auth()).json().at("list").as_array().size(), 3u);

  // The vehicle's own lines go with the vehicle; the work order's stay with the work order.
  ASSERT_EQ(h.del("/mechs/" + shop.owned.mech, shop.jo.auth()).status, 409);  // an open work order holds it
  // The order of deletions matters: the vehicle was just refused with 409, and it can go once the
  // work order is gone.
  ASSERT_EQ(h.del("/worksheets/" + ws, shop.jo.auth()).status, 204);
  ASSERT_EQ(h.del("/mechs/" + shop.owned.mech, shop.jo.auth()).status, 204);
  auto c = shop.s.app().services().db.lease();
  // Counted in the table itself, across all owners: the work order's line and the vehicle's two,
  // resolved or not, must have left no rows behind.
  EXPECT_EQ(c.queryOne("SELECT COUNT(*) AS n FROM entries")->integer("n"), 0);
}

TEST(Entries, OtherWorkspacesSeeNothingAndGuestsOnlyLook) {
  Shop shop;
  auto& h = shop.h;
  const auto ws = shop.worksheet();
  const auto line = shop.line(ws, {{"type", "SERVICE"}, {"content", "Spark plugs"}});
  const auto other = shop.s.newAccount("other@example.com");
  const auto wsPath = "/worksheets/" + ws;
  const auto mechPath = "/mechs/" + shop.owned.mech + "/entries";
  const json::object body{{"content", "Mine now"}};
  // To another workspace the line, the work order and the vehicle look as if they did not exist:
  // the answer is 404, the same as for a deleted line, and not 403. The list covers reading as
  // well as writing, since each route has to check the workspace.
  for (const auto& r : {h.get(wsPath + "/entries", other.auth()), h.post(wsPath + "/entries", body, other.auth()),
                        h.get(wsPath + "/totals", other.auth()), h.get(mechPath, other.auth()),
                        h.post(mechPath, body, other.auth()), h.patch(entryPath(line), body, other.auth()),
                        h.del(entryPath(line), other.auth()), h.post(entryPath(line, "/reset-price"), json::object{}, other.auth()),
                        h.del(entryPath(line, "/price"), other.auth()),
                        h.patch(entryPath(line, "/resolve"), json::object{}, other.auth())})
    EXPECT_EQ(r.status, 404) << r.body;
  // Nor can a line of theirs be put on another workspace's vehicle.
  const auto theirs = text(newWorksheet(h, other, {{"statusId", statusId(h, other, "TODO")}}), "uuid");
  // The work order is their own and valid, so the 404 can only be due to the vehicle named in the
  // query.
  EXPECT_EQ(h.post("/worksheets/" + theirs + "/entries?vehicleUuid=" + shop.owned.mech, body, other.auth()).status, 404);
  // Reading the text back shows that the refused requests changed nothing, whatever status they
  // returned.
  EXPECT_EQ(h.get(wsPath + "/entries", shop.jo.auth()).json().at("list").at(0).at("content").as_string(), "Spark plugs");

  // A guest belongs to the workspace and may see the line, so a refused change is answered with
  // 403 here and not with 404.
  const auto guest = shop.s.addMember(shop.jo, "guest@example.com", "GUEST");
  EXPECT_EQ(h.get(wsPath + "/entries", guest.auth()).status, 200);
  EXPECT_EQ(h.get(wsPath + "/totals", guest.auth()).status, 200);
  EXPECT_EQ(h.post(wsPath + "/entries", body, guest.auth()).status, 403);
  EXPECT_EQ(h.patch(entryPath(line), body, guest.auth()).status, 403);
  EXPECT_EQ(h.del(entryPath(line), guest.auth()).status, 403);
  const auto employee = shop.s.addMember(shop.jo, "employee@example.com", "EMPLOYEE");
  // This edit succeeds and replaces the text with "Mine now", so it has to come after the check
  // that the text was still "Spark plugs".
  EXPECT_EQ(h.patch(entryPath(line), body, employee.auth()).status, 200);
}

TEST(Entries, DictationAnswersThatItIsNotAvailable) {
  Shop shop;
  // The empty body is not what gets refused: the answer is 503 with a fixed message code, which a
  // client can tell apart from a bad request or an unknown route.
  const auto r = shop.h.post("/voice/transcribe", json::object{}, shop.jo.auth());
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_TRANSCRIPTION_NOT_AVAILABLE");
}

}  // namespace
}  // namespace fx::test
