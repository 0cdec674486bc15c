// Work order numbers: unique and increasing per workspace from its start number, with no gap and no
// duplicate when many are made at once, and a new sequence when the start number changes.
#include "workorders/worksheet_fixture.h"

#include <algorithm>
#include <set>
#include <thread>

namespace fx::test {
namespace {

std::int64_t numberOfNew(HttpClient& h, const Session& s, std::int64_t status) {
  return newWorksheet(h, s, {{"statusId", status}}).at("worksheetId").as_int64();
}

void setStartNumber(HttpClient& h, const Session& s, std::int64_t n) {
  const auto r = h.put("/account/preferences", {{"worksheetStartNumber", n}}, s.auth());
  ASSERT_EQ(r.status, 200) << r.body;
}

TEST(WorksheetNumbering, FiftyParallelCreationsTakeFiftyConsecutiveNumbers) {
  TestServer s;
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");
  const auto joStatus = statusId(s.http(), jo, "TODO");
  const auto otherStatus = statusId(s.http(), other, "TODO");
  setStartNumber(s.http(), jo, 1000);
  constexpr int kEach = 50;
  std::vector<std::int64_t> numbers(kEach), otherNumbers(kEach);
  std::vector<std::thread> threads;
  // Another workspace creating at the same time has its own sequence.
  for (int i = 0; i < kEach; ++i)
    threads.emplace_back([&, i] {
      HttpClient h(s.base() + "/api");
      numbers[i] = numberOfNew(h, jo, joStatus);
      if (i % 5 == 0) otherNumbers[i / 5] = numberOfNew(h, other, otherStatus);
    });
  for (auto& t : threads) t.join();
  std::sort(numbers.begin(), numbers.end());
  for (int i = 0; i < kEach; ++i) EXPECT_EQ(numbers[i], 1000 + i);
  otherNumbers.resize(kEach / 5);
  std::sort(otherNumbers.begin(), otherNumbers.end());
  for (int i = 0; i < kEach / 5; ++i) EXPECT_EQ(otherNumbers[i], 1 + i);
}

TEST(WorksheetNumbering, ANewStartNumberBeginsANewSequenceThatSkipsNumbersInUse) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto todo = statusId(h, jo, "TODO");
  EXPECT_EQ(numberOfNew(h, jo, todo), 1);
  EXPECT_EQ(numberOfNew(h, jo, todo), 2);
  EXPECT_EQ(numberOfNew(h, jo, todo), 3);
  setStartNumber(h, jo, 100);  // higher
  EXPECT_EQ(numberOfNew(h, jo, todo), 100);
  EXPECT_EQ(numberOfNew(h, jo, todo), 101);
  setStartNumber(h, jo, 2);  // lower, among numbers in use: the first free one after them
  EXPECT_EQ(numberOfNew(h, jo, todo), 4);
  EXPECT_EQ(numberOfNew(h, jo, todo), 5);
  setStartNumber(h, jo, 99);  // the new sequence runs into the earlier one and jumps over it
  EXPECT_EQ(numberOfNew(h, jo, todo), 99);
  EXPECT_EQ(numberOfNew(h, jo, todo), 102);
  // Saving the preferences again with the same number goes on with the sequence.
  setStartNumber(h, jo, 99);
  EXPECT_EQ(numberOfNew(h, jo, todo), 103);
  // A number freed by a deletion is not taken again by the running sequence.
  const auto last = newWorksheet(h, jo, {{"statusId", todo}});
  ASSERT_EQ(h.del("/worksheets/" + text(last, "uuid"), jo.auth()).status, 204);
  EXPECT_EQ(numberOfNew(h, jo, todo), last.at("worksheetId").as_int64() + 1);
  setStartNumber(h, jo, 0);
  EXPECT_EQ(numberOfNew(h, jo, todo), 0);
}

}  // namespace
}  // namespace fx::test
