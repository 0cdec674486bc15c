// The stock ledger: adjustments with their reasons, the history, the low-stock list, and the
// quantity staying the sum of the movements under concurrent changes (on both engines).
#include "catalogue/stock.h"
#include "core/error.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <thread>

namespace fx::test {
namespace {

// The quantity goes 1, 7.5, 2. An update sends the new count, and the ledger stores the
// difference: 1 on creation, then 7.5 - 1 = 6.5, then 2 - 7.5 = -5.5.
TEST(Stock, AdjustmentsNeedAReasonAndBecomeMovements) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  json::object body{{"name", "Wiper blade"}, {"tracked", true}, {"quantity", 1}, {"minQuantity", 2}, {"maxQuantity", 10}};
  const auto product = h.post("/products", body, jo.auth()).json();
  const auto id = std::to_string(product.at("id").as_int64());

  // The first attempt has no reason and must change nothing. Had it been applied, the accepted
  // update below would have recorded a difference of 0 instead of 6.5.
  body["quantity"] = 7.5;
  auto r = h.put("/products/" + id, body, jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_STOCK_ADJUSTMENT_REASON_REQUIRED");
  // The spaces around the reason are there to be trimmed; the history below expects the bare
  // words.
  body["stockAdjustmentReason"] = "  Physical count  ";
  r = h.put("/products/" + id, body, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  // as_double() fits because 7.5 is written with a fraction. Whole quantities are read with
  // as_int64(), and Boost.JSON throws if the wrong one of the two is used.
  EXPECT_EQ(r.json().at("quantity").as_double(), 7.5);

  // An untracked product changes without a reason.
  body.erase("stockAdjustmentReason");
  body["tracked"] = false;
  body["quantity"] = 2;
  ASSERT_EQ(h.put("/products/" + id, body, jo.auth()).status, 200);

  // The newest movement comes first. Three entries for four requests: the refused update left
  // none, while the change made as untracked is still recorded, with a null reason.
  const auto list = h.get("/inventory/" + id + "/movements?limit=25", jo.auth()).json().at("list").as_array();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].at("quantity").as_double(), -5.5);
  EXPECT_TRUE(list[0].at("reason").is_null());
  EXPECT_EQ(list[1].at("quantity").as_double(), 6.5);
  EXPECT_EQ(list[1].at("reason").as_string(), "Physical count");
  EXPECT_EQ(list[1].at("type").as_string(), "ADJUSTMENT");
  // An adjustment also records who made it, and the history gives that user's name.
  EXPECT_FALSE(list[1].at("user").at("username").as_string().empty());
  EXPECT_EQ(list[2].at("quantity").as_int64(), 1);  // the quantity it was created with
  EXPECT_EQ(h.get("/inventory/" + id + "/movements?limit=1", jo.auth()).json().at("list").as_array().size(), 1u);
}

TEST(Stock, LowStockSuggestsReachingTheMaximum) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // The numbers are json::value so that a row can hold a whole number, a fraction or null, where
  // null means that no minimum or maximum is set.
  struct P { const char* name; json::value quantity, min, max; bool tracked; };
  const P products[] = {
      {"At minimum", 2, 2, 2, true},          // red in the list: ordered up to the maximum, at least one
      {"Under, with maximum", 1, 3, 10, true},
      {"Under, no maximum", 0.5, 3, nullptr, true},
      {"Above minimum", 5, 3, 10, true},
      {"Not tracked", 0, 3, 10, false},
      {"No minimum", 0, nullptr, 10, true},
  };
  for (const auto& p : products)
    ASSERT_EQ(h.post("/products", {{"name", p.name}, {"quantity", p.quantity}, {"minQuantity", p.min},
                                   {"maxQuantity", p.max}, {"tracked", p.tracked},
                                   {"price", {{"valuePerUnit", 20}, {"costPerUnit", 12.5}}}},
                     jo.auth()).status, 201);
  // The answer is a bare array, not an object with a list. A product is listed when it is tracked,
  // has a minimum and is at or below it, which leaves out the last three rows of the table.
  const auto low = h.get("/inventory/low-stock", jo.auth()).json().as_array();
  ASSERT_EQ(low.size(), 3u);
  // The result is in name order, not creation order: "Under, no maximum" comes before "Under, with
  // maximum", though it was created after it.
  EXPECT_EQ(low[0].at("name").as_string(), "At minimum");
  // Filling up to the maximum would be 2 - 2 = 0, so this row tests the lower bound of one.
  EXPECT_EQ(low[0].at("suggestedOrderQuantity").as_int64(), 1);
  // With no maximum the minimum becomes the target: 3 - 0.5 = 2.5, ordered as 3.
  EXPECT_EQ(low[1].at("suggestedOrderQuantity").as_int64(), 3);  // 0.5 -> 3, rounded up to whole units
  // Quantity 1 with a maximum of 10: the order aims for the maximum, 10 - 1 = 9, and not for the
  // minimum of 3.
  EXPECT_EQ(low[2].at("suggestedOrderQuantity").as_int64(), 9);
  // Nothing has been purchased yet, so the last cost is the costPerUnit given when the product was
  // created.
  EXPECT_EQ(low[2].at("lastCost").as_double(), 12.5);
}

// Adjustments and work-order movements from several threads at once: every one lands, and the
// product's quantity is the sum of its movements.
TEST(Stock, QuantityIsTheSumOfItsMovementsUnderConcurrency) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // tracked is left out. The movement count at the end holds only if a product is tracked by
  // default, because work-order movements of untracked products are skipped.
  const auto product = h.post("/products", {{"name", "Oil filter"}, {"quantity", 100}}, jo.auth()).json();
  const auto productId = product.at("id").as_int64();
  auto& db = s.app().services().db;
  // recordMovement needs the account id, which is read straight from the row. The leased
  // connection is a temporary that ends with this statement, so the test does not hold it while
  // the threads run.
  const auto accountId = db.lease().queryOne("SELECT account_id FROM products WHERE id = :id", {{"id", productId}})->integer("account_id");

  constexpr int kThreads = 4, kEach = 25;
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run; its parity
  // decides which movement a thread writes.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Every movement has its own transaction, so the threads and the HTTP updates can interleave
      // between any two of them. A quantity read before another writer's commit and written back
      // after it would lose that movement.
      for (int i = 0; i < kEach; ++i)
        db::inTransaction(db, [&](db::Conn& c) {
          // Odd threads take 1.25 out and even threads put 2.5 in, so both directions compete for
          // the same product row.
          const auto type = t % 2 ? catalogue::Movement::ENTRY_CREATED : catalogue::Movement::PURCHASE_ORDER_RECEIVED;
          return catalogue::recordMovement(c, accountId, productId, type,
                                           Money::parse(t % 2 ? "-1.25" : "2.5").value(), std::nullopt, std::nullopt);
        });
    });
  // Meanwhile, adjustments over HTTP set counts with a reason.
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(h.put("/products/" + std::to_string(productId),
                    {{"name", "Oil filter"}, {"quantity", 50 + i}, {"stockAdjustmentReason", "count"}}, jo.auth()).status,
              200);
  // The totals below are final only once every thread has finished.
  for (auto& t : threads) t.join();

  auto c = db.lease();
  const auto row = c.queryOne("SELECT quantity FROM products WHERE id = :id", {{"id", productId}});
  // Some engines widen the sum of big integers to a decimal type. The cast brings it back to an
  // integer, which integer("total") can read.
  const auto sum = c.queryOne(
      "SELECT CAST(SUM(quantity) AS BIGINT) AS total, COUNT(*) AS n FROM stock_movements WHERE product_id = :id",
      {{"id", productId}});
  // Both sides are the stored integers, so the comparison is exact and no rounding can hide a lost
  // update.
  EXPECT_EQ(row->integer("quantity"), sum->integer("total"));
  // One movement from creation, 4 x 25 = 100 from the threads and 10 from the HTTP updates: 111 in
  // total.
  EXPECT_EQ(sum->integer("n"), 1 + kThreads * kEach + 10);
  // Without the adjustments' counts, the threads' movements alone would add 2 x 25 x (2.5 - 1.25).
  EXPECT_GE(h.get("/inventory/" + std::to_string(productId) + "/movements?limit=500", jo.auth())
                .json().at("list").as_array().size(), 100u);
}

TEST(Stock, MovementsOfUntrackedProductsAreSkippedAndTheRangeHolds) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // No quantity is sent, so the product starts at 0 and the final check can add up the accepted
  // movements alone.
  const auto id = h.post("/products", {{"name", "Rag"}, {"tracked", false}}, jo.auth()).json().at("id").as_int64();
  auto& db = s.app().services().db;
  auto c = db.lease();
  const auto accountId = c.queryOne("SELECT account_id FROM products WHERE id = :id", {{"id", id}})->integer("account_id");
  // recordMovement returns false when it skips a movement. An untracked product ignores work-order
  // entries, and this is no error.
  EXPECT_FALSE(catalogue::recordMovement(c, accountId, id, catalogue::Movement::ENTRY_CREATED, Money::whole(-1),
                                         std::nullopt, std::nullopt));
  // An explicit adjustment is recorded even for an untracked product, so the type of the movement
  // matters as well as the tracked flag.
  EXPECT_TRUE(catalogue::recordMovement(c, accountId, id, catalogue::Movement::ADJUSTMENT, Money::whole(3),
                                        std::string("found"), std::nullopt));
  // The limit applies to the resulting quantity: kMaxQuantity on its own would be allowed, but
  // added to the 3 already there it goes over.
  EXPECT_THROW(catalogue::recordMovement(c, accountId, id, catalogue::Movement::ADJUSTMENT, catalogue::kMaxQuantity,
                                         std::nullopt, std::nullopt), ApiError);
  // The product exists but not under this account id, so the call must refuse it and not change
  // another account's stock.
  EXPECT_THROW(catalogue::recordMovement(c, accountId + 1000, id, catalogue::Movement::ADJUSTMENT, Money::whole(1),
                                         std::nullopt, std::nullopt), ApiError);
  // 0 + 3: the skipped movement and the two refused ones have left no trace in the quantity.
  EXPECT_EQ(h.get("/products/" + std::to_string(id), jo.auth()).json().at("quantity").as_int64(), 3);
}

}  // namespace
}  // namespace fx::test
