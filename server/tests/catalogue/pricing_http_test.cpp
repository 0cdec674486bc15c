// The pricing matrix over HTTP: saving and reading it, suggestions, the simulation's figures on a
// small catalogue with known answers, the batch re-pricing (twice: the second changes nothing), roles
// and the walls between workspaces.
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// Builds the body of an untracked product. The rate type is set last and replaces whatever the
// caller put in price; without a category the product is sent with null.
json::object priced(const std::string& name, json::object price, json::value category = nullptr) {
  price["rateType"] = "STANDARD";
  return {{"name", name}, {"tracked", false}, {"categoryId", category}, {"price", std::move(price)}};
}

// The two brackets meet at 100 and the second has no upper limit, so every cost from 0 up finds a
// markup: 80 gets 40 %, 200 gets 20 %.
const json::array kBrackets{{{"costFrom", 0}, {"costTo", 100}, {"markupPercent", 40}, {"sortOrder", 0}},
                            {{"costFrom", 100}, {"costTo", nullptr}, {"markupPercent", 20}, {"sortOrder", 1}}};

// The steps build on each other and cannot be reordered: an empty matrix, a first save, the
// products, a simulation, the batch, then suggestions. Each expected figure depends on what the
// earlier requests left stored.
TEST(PricingHttp, SimulationAndBatchOnAKnownCatalogue) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto al = s.newAccount("al@example.com");
  const auto tires = h.post("/categories", {{"name", "Tires"}}, jo.auth()).json().at("id");

  // Before any save: no brackets, nothing to suggest.
  auto r = h.get("/pricing-matrix", jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json().at("brackets").as_array().empty());
  // With neither brackets nor a floor stored, a suggestion still answers, with the source "none";
  // the batch below is refused instead.
  EXPECT_EQ(h.post("/pricing-matrix/suggest", {{"cost", 80}}, jo.auth()).json().at("source").as_string(), "none");
  EXPECT_EQ(h.post("/pricing-matrix/apply-batch", json::object{}, jo.auth()).json().at("message").as_string(),
            "ERR_BRACKETS_REQUIRED");

  // Tires carry their own 100 % markup; the brackets are saved later.
  r = h.put("/pricing-matrix",
            {{"brackets", json::array{{{"costFrom", 0}, {"costTo", nullptr}, {"markupPercent", 30}}}},
             {"categoryMarkups", json::array{{{"categoryId", tires}, {"markupPercent", 100}}}}},
            jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_FALSE(r.json().at("uuid").is_null());

  //            cost  sell   projected  margin now -> then
  // A           80   100    112        20 -> 32
  // B          200   240    240        40 -> 40 (unchanged)
  // C           50    80     70        30 -> 20
  // F (tires)   10    12     20         2 -> 10
  // D without cost and E without price are left out; so is Al's product.
  const auto a = h.post("/products", priced("A", {{"costPerUnit", 80}, {"markupPercent", 25}}), jo.auth()).json();
  // 200 * 1.20 = 240 is already what the second bracket gives, so B counts in the margin totals
  // but not among the affected products.
  h.post("/products", priced("B", {{"costPerUnit", 200}, {"markupPercent", 20}}), jo.auth());
  h.post("/products", priced("C", {{"costPerUnit", 50}, {"valuePerUnit", 80}}), jo.auth());
  h.post("/products", priced("F", {{"costPerUnit", 10}, {"valuePerUnit", 12}}, tires), jo.auth());
  h.post("/products", priced("D", {{"valuePerUnit", 10}}), jo.auth());
  h.post("/products", {{"name", "E"}}, jo.auth());
  // The same name and figures as Jo's A, so that a batch reaching past Jo's workspace would show
  // up as a changed price here.
  const auto alsA = h.post("/products", priced("A", {{"costPerUnit", 80}, {"markupPercent", 25}}), al.auth()).json();

  // Only brackets are sent, yet F is projected at 20 and not at 14, the price its bracket would
  // give: the category markup saved earlier still applies to a simulation.
  r = h.post("/pricing-matrix/simulate", {{"brackets", kBrackets}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  auto sim = r.json();
  EXPECT_EQ(sim.at("affectedCount").as_int64(), 3);
  // The totals cover unaffected B too: 20 + 40 + 30 + 2 = 92 now and 32 + 40 + 20 + 10 = 102
  // afterwards.
  EXPECT_EQ(sim.at("currentTotalMargin").as_int64(), 92);
  EXPECT_EQ(sim.at("projectedTotalMargin").as_int64(), 102);
  EXPECT_EQ(sim.at("delta").as_int64(), 10);
  const auto& top = sim.at("topImpacted").as_array();
  ASSERT_EQ(top.size(), 3u);
  // The order is by size of the margin change, whatever its sign: 12 for A, 10 for C, 8 for F.
  // Comparing the whole text also fixes the field names, their order and the plain number format.
  EXPECT_EQ(json::serialize(top.at(0)),
            R"({"id":)" + std::to_string(a.at("id").as_int64()) +
                R"(,"name":"A","costPerUnit":80,"currentSell":100,"projectedSell":112,"currentMargin":20,"projectedMargin":32})");
  EXPECT_EQ(top.at(1).at("name").as_string(), "C");  // 10 down
  EXPECT_EQ(top.at(2).at("name").as_string(), "F");  // 8 up
  // The simulation wrote nothing.
  EXPECT_EQ(h.get("/products/" + std::to_string(a.at("id").as_int64()), jo.auth()).json().at("price").at("valuePerUnit").as_int64(), 100);

  // Save the simulated brackets and apply them: the three move; the second run finds nothing to do.
  r = h.put("/pricing-matrix", {{"brackets", kBrackets}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("categoryMarkups").as_array().size(), 1u);  // kept when not sent
  // The body is empty because the batch works from the saved matrix, which is why the PUT has to
  // come before it.
  EXPECT_EQ(h.post("/pricing-matrix/apply-batch", json::object{}, jo.auth()).json().at("updated").as_int64(), 3);
  EXPECT_EQ(h.post("/pricing-matrix/apply-batch", json::object{}, jo.auth()).json().at("updated").as_int64(), 0);
  const auto price = h.get("/products/" + std::to_string(a.at("id").as_int64()), jo.auth()).json().at("price");
  // All three figures move together: the percent sent at creation, 25, is replaced by the
  // bracket's 40, and the amount goes from 20 to 32.
  EXPECT_EQ(json::serialize(price.at("valuePerUnit")), "112");
  EXPECT_EQ(json::serialize(price.at("markupPercent")), "40");
  EXPECT_EQ(json::serialize(price.at("markupAmount")), "32");
  // After the batch the current margin equals the earlier projection of 102, so simulating the
  // same brackets again finds no difference.
  sim = h.post("/pricing-matrix/simulate", {{"brackets", kBrackets}}, jo.auth()).json();
  EXPECT_EQ(sim.at("affectedCount").as_int64(), 0);
  EXPECT_EQ(sim.at("delta").as_int64(), 0);
  EXPECT_EQ(sim.at("currentTotalMargin").as_int64(), 102);
  // Al's catalogue and matrix are his own.
  EXPECT_EQ(h.get("/products/" + std::to_string(alsA.at("id").as_int64()), al.auth()).json().at("price").at("valuePerUnit").as_int64(), 100);
  EXPECT_TRUE(h.get("/pricing-matrix", al.auth()).json().at("brackets").as_array().empty());

  // Suggestions: the matrix, the category, and a floor under both.
  auto suggest = [&](json::object body) {
    // EXPECT is used because a lambda that returns a value cannot hold a gtest ASSERT, which
    // returns without one.
    const auto res = h.post("/pricing-matrix/suggest", body, jo.auth());
    EXPECT_EQ(res.status, 200) << res.body;
    return json::serialize(res.json());
  };
  // The cost is accepted as text as well as a number, and the answer carries plain numbers either
  // way: 80 * 1.40 = 112.
  EXPECT_EQ(suggest({{"cost", "80"}}), R"({"markupPercent":40,"sellPrice":112,"source":"matrix"})");
  EXPECT_EQ(suggest({{"cost", 150}, {"categoryId", nullptr}}), R"({"markupPercent":20,"sellPrice":180,"source":"matrix"})");
  EXPECT_EQ(suggest({{"cost", 10}, {"categoryId", tires}}), R"({"markupPercent":100,"sellPrice":20,"source":"category"})");
  // A cost of 150 falls in the 20 % bracket, below the new floor of 30, so the floor decides: 150
  // * 1.30 = 195.
  h.put("/pricing-matrix", {{"brackets", kBrackets}, {"floorMarkupPercent", 30}}, jo.auth());
  EXPECT_EQ(suggest({{"cost", 150}}), R"({"markupPercent":30,"sellPrice":195,"source":"floor"})");
  // A missing, a negative and a non-numeric cost all get the same code.
  for (const auto& bad : {json::object{}, json::object{{"cost", -1}}, json::object{{"cost", "abc"}}}) {
    const auto res = h.post("/pricing-matrix/suggest", bad, jo.auth());
    EXPECT_EQ(res.status, 400);
    EXPECT_EQ(res.json().at("message").as_string(), "ERR_COST_REQUIRED");
  }
  // Another workspace's category gives nothing of its own.
  const auto alsTires = h.post("/categories", {{"name", "Tires"}}, al.auth()).json().at("id");
  // The category exists, but in Al's workspace, and for Jo that is answered as not found.
  EXPECT_EQ(h.put("/pricing-matrix", {{"brackets", kBrackets}, {"categoryMarkups", json::array{{{"categoryId", alsTires}, {"markupPercent", 5}}}}},
                  jo.auth()).json().at("message").as_string(), "ERR_CATEGORY_NOT_FOUND");
}

// Three levels show here: the account's owner saves, an employee may simulate and ask for
// suggestions but not save or apply, and a guest may only read the matrix.
TEST(PricingHttp, SavingAndApplyingAreForAdministrators) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto employee = s.addMember(jo, "emp@example.com", "EMPLOYEE");
  const auto guest = s.addMember(jo, "guest@example.com", "GUEST");
  EXPECT_EQ(h.put("/pricing-matrix", {{"brackets", kBrackets}}, employee.auth()).status, 403);
  EXPECT_EQ(h.post("/pricing-matrix/apply-batch", json::object{}, employee.auth()).status, 403);
  EXPECT_EQ(h.post("/pricing-matrix/simulate", {{"brackets", kBrackets}}, employee.auth()).status, 200);
  EXPECT_EQ(h.post("/pricing-matrix/suggest", {{"cost", 1}}, employee.auth()).status, 200);
  EXPECT_EQ(h.post("/pricing-matrix/simulate", {{"brackets", kBrackets}}, guest.auth()).status, 403);
  EXPECT_EQ(h.get("/pricing-matrix", guest.auth()).status, 200);
  // A refused matrix changes nothing.
  auto r = h.put("/pricing-matrix", {{"brackets", json::array{{{"costFrom", 10}, {"costTo", 5}, {"markupPercent", 1}}}}}, jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_COST_TO_MUST_EXCEED_COST_FROM");
  // Nothing has been saved in this workspace so far, so an empty list shows that neither this
  // refused matrix nor the employee's forbidden one was stored.
  EXPECT_TRUE(h.get("/pricing-matrix", jo.auth()).json().at("brackets").as_array().empty());
}

}  // namespace
}  // namespace fx::test
