#pragma once
// SQL for the lines of work orders, invoices and vehicles. Every statement is scoped to one workspace
// (a line is found by its workspace and id; what follows works on that line). A line's answer reads its
// status, its price, the catalogue item it came from (with that item's price) and its owners in the
// same query.
#include "core/json.h"
#include "core/money.h"
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::workorders {

// What owns a line: a work order, an invoice, a vehicle (a recommendation when it is the only owner).
struct EntryOwner {
  std::optional<std::int64_t> worksheetId, invoiceId, mechId;
};

struct EntryFields {
  std::string type = "SERVICE";
  std::optional<std::string> name, content, description;
  std::optional<std::int64_t> statusId;
  std::optional<Money> valueMeasured;
  std::optional<std::int64_t> serviceId, productId;  // the catalogue item the line came from
  std::optional<std::string> sourceType, sourceInspectionUuid, sourceItemLabel, sourceSeverity;
};

// The line's price: the catalogue item's record (own false) or a record of its own.
struct EntryPrice {
  std::optional<std::int64_t> id;
  bool own = false;
};

// What the line took out of stock.
struct EntryStock {
  std::optional<std::int64_t> productId;
  Money taken;
};

namespace entry_sql {
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id);
// A work order's lines in the order they were made.
std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId);
// A vehicle's lines: all of them (its history), or only those on no work order nor invoice
// (`suspended`), and of those only the open ones (`unresolved`); newest first.
std::vector<db::Row> ofVehicle(db::Conn& c, std::int64_t accountId, std::int64_t mechId, bool suspended, bool unresolved);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const EntryOwner& owner, const EntryFields& f,
                    const EntryPrice& price);
void update(db::Conn& c, std::int64_t id, const EntryFields& f);
void setPrice(db::Conn& c, std::int64_t id, const EntryPrice& price);
void setStock(db::Conn& c, std::int64_t id, const EntryStock& stock);
void setResolved(db::Conn& c, std::int64_t id, std::optional<std::int64_t> at);
void remove(db::Conn& c, std::int64_t id);
// Some line of the work order is on an invoice.
bool worksheetHasInvoiced(db::Conn& c, std::int64_t worksheetId);
}  // namespace entry_sql

// The answer form of a line (a row of byId, ofWorksheet or ofVehicle).
json::object entryJson(const db::Row& r);
// The line's own figures from its row.
EntryFields entryFields(const db::Row& r);
EntryPrice entryPrice(const db::Row& r);
EntryStock entryStock(const db::Row& r);

}  // namespace fx::workorders
