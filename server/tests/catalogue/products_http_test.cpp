// Products over HTTP: the record and its price, code and barcode unique per workspace, the walls
// between workspaces, deletion while services link a product, categories and manufacturers.
#include "catalogue/product_service.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// A tracked product whose sell price is sent as 0 next to a cost of 80 and 25 %, leaving the
// server to derive 100. Each call returns a fresh object that a test may change. Code and barcode
// are fixed, so a workspace can take this body only once while the product exists.
json::object brakePads() {
  return {{"name", "Brake pads"},
          {"description", "Front, ceramic"},
          {"code", "BP-100"},
          {"barcode", "0123456789012"},
          {"manufacturerCode", "D1234"},
          {"tracked", true},
          {"quantity", 4},
          {"minQuantity", 2},
          {"maxQuantity", nullptr},
          {"categoryId", nullptr},
          {"manufacturerId", nullptr},
          {"price", {{"valuePerUnit", 0}, {"rateType", "STANDARD"}, {"priceType", "SELL"}, {"costPerUnit", 80},
                     {"markupPercent", 25}, {"markupAmount", nullptr}}},
          {"suppliers", json::array{}}};
}

// Takes a product as the API returned it. An error answer has no id, and at() would throw on it.
std::string path(const json::value& product) { return "/products/" + std::to_string(product.at("id").as_int64()); }

// One product goes through its whole life: created with every kind of link, updated, stripped of
// its price and deleted. Later steps use the ids from the first answer, hence the ASSERT on its
// status.
TEST(ProductsHttp, CreateReadUpdateDelete) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto category = h.post("/categories", {{"name", "Brakes"}}, jo.auth());
  ASSERT_EQ(category.status, 201) << category.body;
  const auto makers = h.get("/manufacturers", jo.auth()).json().as_array();
  // Nothing has been added to this new workspace, so the makers listed come with the system. The
  // list must not be empty before front() is read.
  ASSERT_FALSE(makers.empty());
  EXPECT_EQ(makers.front().at("source").as_string(), "SYSTEM");

  auto body = brakePads();
  body["categoryId"] = category.json().at("id");
  body["manufacturerId"] = makers.front().at("id");
  // Two links claim to be preferred and the third has an empty supplier id. The first preferred
  // one keeps the mark, the second is stored without it, and the third is not stored.
  body["suppliers"] = json::array{
      {{"supplierUuid", "0190aaaa-0000-7000-8000-000000000001"}, {"supplierName", "Parts Plus"}, {"isPreferred", true}},
      {{"supplierUuid", "0190aaaa-0000-7000-8000-000000000002"}, {"supplierName", "Auto Depot"}, {"isPreferred", true}},
      {{"supplierUuid", ""}, {"supplierName", "not chosen yet"}}};
  auto r = h.post("/products", body, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto created = r.json();
  EXPECT_EQ(created.at("category").at("name").as_string(), "Brakes");
  EXPECT_EQ(created.at("manufacturer").at("source").as_string(), "SYSTEM");
  EXPECT_EQ(created.at("quantity").as_int64(), 4);
  EXPECT_EQ(created.at("minQuantity").as_int64(), 2);
  EXPECT_TRUE(created.at("maxQuantity").is_null());
  // The sell price is derived from the cost and the markup, in cents.
  EXPECT_EQ(json::serialize(created.at("price").at("valuePerUnit")), "100");
  EXPECT_EQ(json::serialize(created.at("price").at("markupAmount")), "20");
  // The prices list wraps the same price record that the product shows directly; the ids must
  // agree.
  EXPECT_EQ(created.at("prices").at(0).at("price").at("id"), created.at("price").at("id"));
  // One preferred supplier; a link without a supplier is dropped.
  ASSERT_EQ(created.at("suppliers").as_array().size(), 2u);
  EXPECT_TRUE(created.at("suppliers").at(0).at("isPreferred").as_bool());
  EXPECT_FALSE(created.at("suppliers").at(1).at("isPreferred").as_bool());
  // Amounts travel as plain numbers.
  EXPECT_NE(r.body.find("\"valuePerUnit\":100"), std::string::npos) << r.body;

  // Update: a sell price with four decimals, the price keeping its id.
  auto changed = body;
  changed["name"] = "Brake pads (front)";
  // The whole price object is replaced. Its id makes this an update of the stored price, and the
  // null percent and amount leave both to be derived from the new sell price: (90.1234 - 80) / 80
  // is 12.654 %, kept as 12.65.
  changed["price"] = {{"id", created.at("price").at("id")}, {"valuePerUnit", 90.1234}, {"costPerUnit", 80},
                      {"markupPercent", nullptr}, {"markupAmount", nullptr}};
  changed["quantity"] = 4;
  r = h.put(path(created), changed, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("price").at("id"), created.at("price").at("id"));
  // The raw body is searched because only the text shows that the amount is unquoted and has kept
  // its four decimals. The comma in the next search ends the number, so 12.654 would not match.
  EXPECT_NE(r.body.find("\"valuePerUnit\":90.1234"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"markupPercent\":12.65,"), std::string::npos) << r.body;
  EXPECT_EQ(h.get(path(created), jo.auth()).json().at("name").as_string(), "Brake pads (front)");

  // The price deleted alone leaves the product without one.
  const auto priceId = std::to_string(created.at("price").at("id").as_int64());
  r = h.del("/prices/" + priceId, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().at("copiedForInvoices").as_bool());
  // A product without a price has no "price" key at all, so a reader must test for the key and not
  // for null.
  EXPECT_FALSE(h.get(path(created), jo.auth()).json().as_object().contains("price"));
  EXPECT_EQ(h.del("/prices/" + priceId, jo.auth()).status, 404);

  // The product can be deleted after its price has already gone.
  EXPECT_EQ(h.del(path(created), jo.auth()).status, 204);
  EXPECT_EQ(h.get(path(created), jo.auth()).status, 404);
}

// The cases run in order against one workspace. The first row stores AB-1 and 111, and the
// conflicts in the next three rows exist only because of it.
TEST(ProductsHttp, CodesAndBarcodesAreUniquePerWorkspace) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  // Starts from the one required field, the name, and lets the given fields replace it, so the row
  // with an empty name really sends an empty one.
  auto with = [](json::object fields) {
    json::object b{{"name", "Part"}};
    for (auto& [k, v] : fields) b[k] = v;
    return b;
  };
  struct Case { json::object body; long status; std::string message; };
  // Codes are compared without regard to case: ab-1 collides with AB-1. Numbers too large to
  // store, 1e20 or the text "1e400", get the maximum-value code and not the wrong-type one that
  // "abc" gets.
  const Case cases[] = {
      {with({{"code", "AB-1"}, {"barcode", "111"}}), 201, ""},
      {with({{"code", "AB-1"}}), 409, "ERR_PRODUCT_CODE_EXISTS"},
      {with({{"code", "ab-1"}}), 409, "ERR_PRODUCT_CODE_EXISTS"},
      {with({{"code", "AB-2"}, {"barcode", "111"}}), 409, "ERR_PRODUCT_BARCODE_EXISTS"},
      {with({{"code", ""}, {"barcode", nullptr}}), 201, ""},  // empty codes are no codes
      {with({{"code", nullptr}}), 201, ""},
      {with({{"name", ""}}), 400, "ERR_NAME_REQUIRED"},
      {with({{"quantity", "abc"}}), 400, "ERR_QUANTITY_INVALID_TYPE_NUMBER"},
      {with({{"quantity", 1e20}}), 400, "ERR_QUANTITY_MAX_VALUE"},
      {with({{"minQuantity", -1}}), 400, "ERR_MINQUANTITY_MIN_VALUE"},
      {with({{"price", {{"valuePerUnit", "1e400"}}}}), 400, "ERR_PRICE_VALUEPERUNIT_MAX_VALUE"},
      {with({{"price", {{"rateType", "HOURLY"}}}}), 400, "ERR_PRICE_RATETYPE_INVALID_ENUM"},
      {with({{"categoryId", 999999}}), 400, "ERR_CATEGORY_NOT_FOUND"},
      {with({{"suppliers", json::array{{{"supplierUuid", "nope"}}}}}), 400, "ERR_INVALID_SUPPLIERUUID"},
  };
  for (const auto& c : cases) {
    const auto r = h.post("/products", c.body, jo.auth());
    EXPECT_EQ(r.status, c.status) << json::serialize(c.body) << " " << r.body;
    // An empty message marks a row that should succeed, where there is no error code to compare.
    if (!c.message.empty()) EXPECT_EQ(r.json().at("message").as_string(), c.message) << r.body;
  }
  // Another workspace may use the same code and barcode.
  EXPECT_EQ(h.post("/products", with({{"code", "AB-1"}, {"barcode", "111"}}), other.auth()).status, 201);
  // A product keeps its own code on update; it may not take another's.
  const auto second = h.post("/products", with({{"code", "AB-3"}}), jo.auth()).json();
  // The uniqueness check must leave out the product being updated; otherwise sending its unchanged
  // code AB-3 would count as a conflict with itself.
  EXPECT_EQ(h.put(path(second), with({{"code", "AB-3"}, {"name", "Renamed"}}), jo.auth()).status, 200);
  EXPECT_EQ(h.put(path(second), with({{"code", "AB-1"}}), jo.auth()).json().at("message").as_string(),
            "ERR_PRODUCT_CODE_EXISTS");
}

// Reading, changing and deleting across workspaces all answer 404, the same as for an id that does
// not exist, so the other side cannot learn that the record is there.
TEST(ProductsHttp, AnotherWorkspacesRecordsAnswerNotFound) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  const auto category = h.post("/categories", {{"name", "Filters"}}, jo.auth()).json();
  const auto product = h.post("/products", brakePads(), jo.auth()).json();
  const auto id = std::to_string(product.at("id").as_int64());
  const auto priceId = std::to_string(product.at("price").at("id").as_int64());

  EXPECT_EQ(h.get("/products/" + id, other.auth()).status, 404);
  EXPECT_EQ(h.put("/products/" + id, {{"name", "Mine now"}}, other.auth()).status, 404);
  EXPECT_EQ(h.del("/products/" + id, other.auth()).status, 404);
  EXPECT_EQ(h.del("/prices/" + priceId, other.auth()).status, 404);
  EXPECT_EQ(h.get("/inventory/" + id + "/movements", other.auth()).status, 404);
  // An id that is not a number is also answered as not found, and not as a bad request.
  EXPECT_EQ(h.get("/products/abc", jo.auth()).status, 404);
  // Their category cannot be given to one of mine; their list holds nothing of mine.
  EXPECT_EQ(h.post("/products", {{"name", "X"}, {"categoryId", category.at("id")}}, other.auth()).status, 400);
  EXPECT_EQ(h.get("/products", other.auth()).json().at("pagination").at("total").as_int64(), 0);
  EXPECT_TRUE(h.get("/categories", other.auth()).json().as_array().empty());
  EXPECT_TRUE(h.get("/inventory/low-stock", other.auth()).json().as_array().empty());
  // The product and its price are still there for their owner.
  EXPECT_EQ(h.get("/products/" + id, jo.auth()).json().at("price").at("id").as_int64(), std::stoll(priceId));
}

// Four products differ in code, category, tracking and quantity, so that each filter or sort order
// gives its own sequence of names.
TEST(ProductsHttp, ListFiltersSortsAndSearches) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto brakes = h.post("/categories", {{"name", "Brakes"}}, jo.auth()).json().at("id").as_int64();
  const auto oil = h.post("/categories", {{"name", "Oil"}}, jo.auth()).json().at("id").as_int64();
  // Adding a name that exists, in any case, gives the existing category.
  EXPECT_EQ(h.post("/categories", {{"name", "oil"}}, jo.auth()).json().at("id").as_int64(), oil);
  const auto maker = h.post("/manufacturers", {{"name", "Shop Brand"}}, jo.auth()).json();
  EXPECT_EQ(maker.at("source").as_string(), "USER");
  // The workspace's own maker comes first in the list, although system makers are listed as well.
  EXPECT_EQ(h.get("/manufacturers", jo.auth()).json().at(0).at("name").as_string(), "Shop Brand");

  struct P { const char* name; const char* code; std::int64_t category; bool tracked; int quantity; };
  for (const auto& p : {P{"Rotor", "R-1", brakes, true, 3}, P{"Caliper", "C-1", brakes, true, 1},
                        P{"5W30 oil", "O-1", oil, false, 0}, P{"Oil filter", "F-1", oil, true, 9}}) {
    const auto r = h.post("/products", {{"name", p.name}, {"code", p.code}, {"categoryId", p.category},
                                        {"tracked", p.tracked}, {"quantity", p.quantity},
                                        {"manufacturerId", maker.at("id")}}, jo.auth());
    ASSERT_EQ(r.status, 201) << r.body;
  }
  // Joins the names in the order the server sent them, so one comparison covers both which
  // products match and how they are sorted.
  auto names = [&](const std::string& query) {
    const auto r = h.get("/products" + query, jo.auth());
    EXPECT_EQ(r.status, 200) << query << " " << r.body;
    std::string out;
    // Kept in a variable for the length of the loop: before C++23, a range-for over part of a
    // temporary does not keep that temporary alive.
    const auto answer = r.json();
    for (const auto& p : answer.at("list").as_array()) out += (out.empty() ? "" : ",") + std::string(p.at("name").as_string());
    return out;
  };
  // Without parameters the list is sorted by name, and the digit in 5W30 comes before the letters.
  EXPECT_EQ(names(""), "5W30 oil,Caliper,Oil filter,Rotor");
  EXPECT_EQ(names("?category=" + std::to_string(brakes)), "Caliper,Rotor");
  // Several categories separated by commas widen the filter, while tracked narrows it: all four
  // products are in the two categories, and the untracked oil drops out.
  EXPECT_EQ(names("?category=" + std::to_string(brakes) + "," + std::to_string(oil) + "&tracked=true"),
            "Caliper,Oil filter,Rotor");
  // %3D is an encoded equals sign, so the server receives "IS=" and the id, and treats it like the
  // bare id.
  EXPECT_EQ(names("?category=IS%3D" + std::to_string(oil)), "5W30 oil,Oil filter");
  // The search ignores case, matching "Oil filter" as well as "5W30 oil"; quantities 9 and 0 then
  // give the descending order.
  EXPECT_EQ(names("?search=oil&sort=quantity&order=desc"), "Oil filter,5W30 oil");
  // The search looks at the code too: no name contains c-1, but Caliper's code is C-1.
  EXPECT_EQ(names("?search=c-1"), "Caliper");
  EXPECT_EQ(names("?sort=code&order=asc"), "Caliper,Oil filter,5W30 oil,Rotor");
  // Descending by category puts Oil before Brakes, and the limit of 2 cuts the list after the oil
  // pair, whose two names still come in ascending order.
  EXPECT_EQ(names("?sort=categoryName&order=desc&page=1&limit=2"), "5W30 oil,Oil filter");
  // With one product a page, page 3 is the third in name order, after 5W30 oil and Caliper.
  EXPECT_EQ(names("?manufacturer=" + std::to_string(maker.at("id").as_int64()) + "&limit=1&page=3"), "Oil filter");
  const auto page = h.get("/products?page=2&limit=3", jo.auth()).json().at("pagination");
  // Four products at three a page make two pages, so the second has a previous page and no next
  // one.
  EXPECT_EQ(json::serialize(page), R"({"page":2,"limit":3,"total":4,"totalPages":2,"hasNext":false,"hasPrev":true})");
  // A sort field outside the accepted ones is refused, not ignored. An excessive limit, in
  // contrast, is lowered to the maximum and still answered.
  EXPECT_EQ(h.get("/products?sort=password", jo.auth()).status, 400);
  // The list for pickers takes up to 1,000 at once.
  EXPECT_EQ(h.get("/products?limit=5000", jo.auth()).json().at("pagination").at("limit").as_int64(), 1000);
}

TEST(ProductsHttp, DeletionWhileServicesLinkTheProduct) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto product = h.post("/products", brakePads(), jo.auth()).json();
  const auto linkedId = product.at("id").as_int64();
  std::int64_t unlinked = 0;
  catalogue::setServiceLinks(
      {[&](db::Conn&, std::int64_t, std::int64_t id) {
         // The value 0 in unlinked means "still linked". Once the second hook has stored the
         // product's id there, this one reports no links, as real services would after letting go.
         return id == linkedId && unlinked == 0 ? json::array{{{"id", 7}, {"name", "Brake job"}}} : json::array{};
       },
       [&](db::Conn&, std::int64_t, std::int64_t id) { unlinked = id; }});
  auto r = h.del(path(product), jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.json().at("message").as_string(), "PRODUCT_LINKED_TO_SERVICES");
  EXPECT_EQ(r.json().at("code").as_string(), "PRODUCT_LINKED_TO_SERVICES");
  EXPECT_EQ(r.json().at("details").at("linkedServices").at(0).at("name").as_string(), "Brake job");
  // The refused deletion must leave the product in place, since the forced one below needs it.
  EXPECT_EQ(h.get(path(product), jo.auth()).status, 200);

  // With force the product is unlinked through the second hook and then deleted; the id it
  // recorded shows that the hook was called for this product.
  EXPECT_EQ(h.del(path(product) + "?force=true", jo.auth()).status, 204);
  EXPECT_EQ(unlinked, linkedId);
  EXPECT_EQ(h.get(path(product), jo.auth()).status, 404);
  // The hooks refer to local variables of this test, so they are replaced with empty ones before
  // those variables go out of scope.
  catalogue::setServiceLinks({});
}

// A guest may read the catalogue but not add to it; an employee may do both here, unlike with the
// pricing matrix, where saving takes an administrator.
TEST(ProductsHttp, ChangingTheCatalogueTakesStaff) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto guest = s.addMember(jo, "guest@example.com", "GUEST");
  const auto employee = s.addMember(jo, "emp@example.com", "EMPLOYEE");
  EXPECT_EQ(h.post("/products", brakePads(), guest.auth()).status, 403);
  EXPECT_EQ(h.post("/categories", {{"name", "X"}}, guest.auth()).status, 403);
  EXPECT_EQ(h.get("/products", guest.auth()).status, 200);
  // The guest sent the same code and barcode before. A 201 here, and not a 409, also shows that
  // the forbidden request stored nothing.
  EXPECT_EQ(h.post("/products", brakePads(), employee.auth()).status, 201);
}

}  // namespace
}  // namespace fx::test
