// Catalogue services over HTTP: the record with its price and linked products, the list's filters,
// deletion, a linked product's deletion refused unless forced, the walls between workspaces.
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// Builds the body for POST /products. The product is untracked and its price carries just a
// selling value, so a test can look for that number again inside a service's linked products.
json::object product(const std::string& name, const std::string& code, int sell) {
  return {{"name", name}, {"code", code}, {"tracked", false}, {"price", {{"valuePerUnit", sell}}}};
}

// Builds a record's address from its id: {"id": 7} gives "/services/7". The base must end with a
// slash. at() and as_int64() throw when the id is missing or is not an integer, so passing the
// body of a refused request ends the test here instead of asking for a wrong address.
std::string path(const json::value& record, const std::string& base = "/services/") {
  return base + std::to_string(record.at("id").as_int64());
}

// Joins the names with commas, so that one string comparison checks which records came back, how
// many and in what order. An empty list gives "", and a name holding a comma would blur the
// comparison.
std::string names(const json::value& list) {
  std::string out;
  for (const auto& s : list.as_array()) out += (out.empty() ? "" : ",") + std::string(s.at("name").as_string());
  return out;
}

TEST(ServicesHttp, CreateReadUpdateDelete) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto pads = h.post("/products", product("Brake pads", "BP-1", 60), jo.auth()).json();
  const auto fluid = h.post("/products", product("Brake fluid", "BF-1", 12), jo.auth()).json();

  // A new service is its name; options off, no description, no price, no products.
  auto r = h.post("/services", {{"name", "Inspection"}}, jo.auth());
  // ASSERT rather than EXPECT: the lines below read fields of the created record, and at() would
  // throw on an error body. Printing the body shows the server's reason when the status is wrong.
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_TRUE(r.json().at("description").is_null());
  EXPECT_FALSE(r.json().at("isPreset").as_bool());
  EXPECT_FALSE(r.json().at("showPublic").as_bool());
  EXPECT_TRUE(r.json().at("price").is_null());
  EXPECT_TRUE(r.json().at("linkedProducts").as_array().empty());

  // Not const, because the same object is changed step by step for the updates below. The second
  // link leaves out defaultQuantity on purpose.
  json::object body{{"name", "Brake job"},
                    {"description", "Front pads and a bleed"},
                    {"isPreset", true},
                    {"showPublic", true},
                    {"price", {{"valuePerUnit", 89.5}, {"rateType", "FLAT"}, {"priceType", "SELL"}}},
                    {"linkedProductIds", json::array{{{"productId", pads.at("id")}, {"defaultQuantity", 2}},
                                                     {{"productId", fluid.at("id")}}}}};
  r = h.post("/services", body, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  // A copy, since r is overwritten by the next requests while job's ids and the reference linked
  // are still needed further down.
  const auto job = r.json();
  EXPECT_TRUE(job.at("isPreset").as_bool());
  EXPECT_EQ(job.at("price").at("rateType").as_string(), "FLAT");
  // Searches the raw text, which shows that the amount is written as a bare JSON number: a quoted
  // "89.5" would not match.
  EXPECT_NE(r.body.find("\"valuePerUnit\":89.5"), std::string::npos) << r.body;
  const auto& linked = job.at("linkedProducts").as_array();
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_EQ(linked.at(0).at("productId"), pads.at("id"));
  EXPECT_EQ(linked.at(0).at("defaultQuantity").as_int64(), 2);
  EXPECT_EQ(linked.at(0).at("product").at("code").as_string(), "BP-1");
  // The linked product is embedded with its own list of prices, and each entry holds the amount in
  // a nested price object. as_int64() also requires the 60 to be written as a whole number, since
  // it throws on a double.
  EXPECT_EQ(linked.at(0).at("product").at("prices").at(0).at("price").at("valuePerUnit").as_int64(), 60);
  EXPECT_EQ(linked.at(1).at("defaultQuantity").as_int64(), 1);  // a missing quantity is 1

  // Update: links replaced in the order sent (a product named twice counts once), the price keeps its id.
  body["linkedProductIds"] = json::array{{{"productId", fluid.at("id")}, {"defaultQuantity", 3}},
                                         {{"productId", pads.at("id")}, {"defaultQuantity", 1}},
                                         {{"productId", fluid.at("id")}, {"defaultQuantity", 9}}};
  // Sends the existing price's id with a new amount and no rateType or priceType. Getting the same
  // id back below means the price was changed in place, not replaced by a new one.
  body["price"] = {{"id", job.at("price").at("id")}, {"valuePerUnit", 95}};
  body["id"] = job.at("id");
  r = h.put(path(job), body, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("price").at("id"), job.at("price").at("id"));
  EXPECT_EQ(r.json().at("linkedProducts").as_array().size(), 2u);
  // The fluid was sent with 3 and again with 9, and the pads with 1. A 3 in first place therefore
  // shows both that the sent order is kept and that the first mention of a repeated product wins.
  EXPECT_EQ(r.json().at("linkedProducts").at(0).at("defaultQuantity").as_int64(), 3);
  // Price null removes it; the links sent as the record's own linkedProducts are read the same way.
  body.erase("linkedProductIds");
  // The other key was erased just above, so the links in this request can come from linkedProducts
  // alone. The count goes from 1 to 4 to make the change visible.
  body["linkedProducts"] = json::array{{{"productId", pads.at("id")}, {"defaultQuantity", 4}}};
  body["price"] = nullptr;
  r = h.put(path(job), body, jo.auth());
  EXPECT_TRUE(r.json().at("price").is_null()) << r.body;
  EXPECT_EQ(r.json().at("linkedProducts").at(0).at("defaultQuantity").as_int64(), 4);
  // Asks for the old price by its own address: 404 means it can no longer be found there, so it
  // was not merely detached from the service.
  EXPECT_EQ(h.del("/prices/" + std::to_string(job.at("price").at("id").as_int64()), jo.auth()).status, 404);

  // Refusals.
  const struct {
    json::object body;
    int status;
    const char* code;
  } refused[] = {
      {{{"name", ""}}, 400, "ERR_NAME_REQUIRED"},
      {{{"description", "no name"}}, 400, "ERR_NAME_REQUIRED"},
      {{{"name", "X"}, {"linkedProductIds", json::array{{{"productId", 999999}}}}}, 400, "ERR_PRODUCT_NOT_FOUND"},
      {{{"name", "X"}, {"linkedProductIds", json::array{{{"productId", pads.at("id")}, {"defaultQuantity", 0}}}}},
       400, "ERR_DEFAULT_QUANTITY_INVALID"},
      {{{"name", "X"}, {"linkedProductIds", "1,2"}}, 400, "ERR_LINKEDPRODUCTIDS_INVALID_TYPE_ARRAY"},
      {{{"name", "X"}, {"parentId", job.at("id")}, {"id", job.at("id")}}, 400, "ERR_PARENT_INVALID"},
      {{{"name", "X"}, {"categoryId", 999999}}, 400, "ERR_CATEGORY_NOT_FOUND"},
  };
  for (const auto& c : refused) {
    // The one case with an id goes as an update of job, because a service can name itself as
    // parent only once it exists. The others are sent as new services.
    r = c.body.contains("id") ? h.put(path(job), c.body, jo.auth()) : h.post("/services", c.body, jo.auth());
    EXPECT_EQ(r.status, c.status) << r.body;
    // Validation refusals carry their code in message, and the comparison is exact. A case that
    // fails for another reason than the intended one is caught even though the status would still
    // be 400.
    EXPECT_EQ(r.json().at("message").as_string(), c.code) << r.body;
  }

  // The delete must still find the service, so the refused update above has not removed it.
  EXPECT_EQ(h.del(path(job), jo.auth()).status, 204);
  EXPECT_EQ(h.get(path(job), jo.auth()).status, 404);
  EXPECT_EQ(h.get(path(pads, "/products/"), jo.auth()).status, 200);  // its products stay
}

TEST(ServicesHttp, ListFiltersAndSearch) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto category = h.post("/categories", {{"name", "Brakes"}}, jo.auth()).json();
  // Kept for its id, which serves as the parent below. The three services differ in category,
  // preset, public and parent, so each of those filters has exactly one match.
  const auto brakes = h.post("/services", {{"name", "Brake job"}, {"categoryId", category.at("id")}}, jo.auth()).json();
  h.post("/services", {{"name", "Oil change"}, {"isPreset", true}, {"description", "Drain, filter and 5 litres"}}, jo.auth());
  h.post("/services", {{"name", "Brake bleed"}, {"showPublic", true}, {"parentId", brakes.at("id")}}, jo.auth());
  // The query is passed with its leading question mark, or empty for the whole list. The status is
  // checked with EXPECT because a gtest ASSERT returns without a value and cannot be used in a
  // lambda that returns a string.
  auto list = [&](const std::string& query) {
    const auto r = h.get("/services" + query, jo.auth());
    EXPECT_EQ(r.status, 200) << r.body;
    return names(r.json().at("list"));
  };
  EXPECT_EQ(list(""), "Brake job,Oil change,Brake bleed");  // in creation order
  // By name "Brake bleed" comes before "Brake job", the reverse of creation order, so this result
  // proves that the sort is applied and not just the search. The lower-case word also has to match
  // the capital B.
  EXPECT_EQ(list("?search=brake&sort=name"), "Brake bleed,Brake job");
  EXPECT_EQ(list("?search=FILTER"), "Oil change");  // the description too
  EXPECT_EQ(list("?isPreset=true"), "Oil change");
  // %3D is an encoded equals sign, so the filter receives "IS=true". This form with an operator
  // has to work alongside the bare "true" used for isPreset.
  EXPECT_EQ(list("?showPublic=IS%3Dtrue"), "Brake bleed");
  // The parameter is category although the field is categoryId. "Brake bleed" is absent: a child
  // is not found through its parent's category.
  EXPECT_EQ(list("?category=" + std::to_string(category.at("id").as_int64())), "Brake job");
  EXPECT_EQ(list("?parentId=" + std::to_string(brakes.at("id").as_int64())), "Brake bleed");
  // A sort key that the list does not offer is refused with 400 and not silently ignored.
  EXPECT_EQ(h.get("/services?sort=account_id", jo.auth()).status, 400);
  // A deleted parent leaves its child on its own.
  EXPECT_EQ(h.del(path(brakes), jo.auth()).status, 204);
  EXPECT_EQ(list("?search=bleed"), "Brake bleed");
}

TEST(ServicesHttp, LinkedProductIsDeletedOnlyWhenForced) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto pads = h.post("/products", product("Brake pads", "BP-1", 60), jo.auth()).json();
  const auto job = h.post("/services", {{"name", "Brake job"}, {"linkedProductIds", json::array{{{"productId", pads.at("id")}}}}},
                          jo.auth()).json();
  auto r = h.del(path(pads, "/products/"), jo.auth());
  EXPECT_EQ(r.status, 409) << r.body;
  // This refusal puts its code in code, unlike the validation errors, and lists the services in
  // the way under details, so that a caller can name them before forcing the deletion.
  EXPECT_EQ(r.json().at("code").as_string(), "PRODUCT_LINKED_TO_SERVICES");
  EXPECT_EQ(r.json().at("details").at("linkedServices").at(0).at("name").as_string(), "Brake job");
  // The refused deletion must leave the link in place as well as the product.
  EXPECT_EQ(h.get(path(job), jo.auth()).json().at("linkedProducts").as_array().size(), 1u);

  EXPECT_EQ(h.del(path(pads, "/products/") + "?force=true", jo.auth()).status, 204);
  // Forcing removes the link along with the product, while the service itself can still be read.
  EXPECT_TRUE(h.get(path(job), jo.auth()).json().at("linkedProducts").as_array().empty());
}

TEST(ServicesHttp, WorkspacesAndRoles) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto al = s.newAccount("al@example.com");
  // The guest belongs to jo's own workspace, so the answers at the end of this test depend on the
  // role and not on the wall between workspaces.
  const auto guest = s.addMember(jo, "guest@example.com", "GUEST");
  const auto alsPads = h.post("/products", product("Pads", "P", 10), al.auth()).json();
  const auto alsJob = h.post("/services", {{"name", "Al's job"}}, al.auth()).json();

  // 404 and not 403: to jo, a service of another workspace looks just like an id that does not
  // exist. Reading, changing and deleting must agree on this.
  EXPECT_EQ(h.get(path(alsJob), jo.auth()).status, 404);
  EXPECT_EQ(h.put(path(alsJob), {{"name", "Mine"}}, jo.auth()).status, 404);
  EXPECT_EQ(h.del(path(alsJob), jo.auth()).status, 404);
  // Al's workspace holds a service at this point, so an empty list shows that the query is limited
  // to jo's workspace.
  EXPECT_EQ(h.get("/services", jo.auth()).json().at("list").as_array().size(), 0u);
  // Another workspace's product or parent cannot be named.
  EXPECT_EQ(h.post("/services", {{"name", "X"}, {"linkedProductIds", json::array{{{"productId", alsPads.at("id")}}}}},
                   jo.auth()).json().at("message").as_string(), "ERR_PRODUCT_NOT_FOUND");
  EXPECT_EQ(h.post("/services", {{"name", "X"}, {"parentId", alsJob.at("id")}}, jo.auth()).json().at("message").as_string(),
            "ERR_PARENT_NOT_FOUND");
  // Read back as its owner, to prove that the refused update and deletion above had no effect.
  EXPECT_EQ(h.get(path(alsJob), al.auth()).json().at("name").as_string(), "Al's job");

  // A guest may read the list but not create, so the role check must tell the two apart.
  EXPECT_EQ(h.post("/services", {{"name", "X"}}, guest.auth()).status, 403);
  EXPECT_EQ(h.get("/services", guest.auth()).status, 200);
}

}  // namespace
}  // namespace fx::test
